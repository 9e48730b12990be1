/*
 * Records a splitter's geometry in an offscreen picture and a matching mask, and lays both over
 * the window's content. The first show fits the overlay to the content root and starts following
 * its size. The first paint with debug on creates the picture through clearP; before that the
 * marking calls do nothing. Marks are given in content root coordinates, which are also the
 * picture's, because the overlay's corner sits on the root's corner. Each change of the overlay's
 * size wipes the marks, so they have to be drawn again afterwards.
 */
#include "controls/CanvasSmartSplitterDebugger.h"

#include "controls/Graphic_Utilities.h"

#include "controls/ControlKind.h"
#include "controls/ControlLocks.h"
#include "controls/DialogUtilities.h"
#include "controls/SmartSplitter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kGreen = qRgb(0, 150, 0);
constexpr QRgb kBlue = qRgb(0, 0, 150);
constexpr QRgb kRed = qRgb(200, 0, 0);
// Opacity is 255 minus the grey when painting: shapes at 68 come out at 187, label boxes at 34 are
// denser at 221, and clear white gives 0.
constexpr QRgb kMaskShape = qRgb(68, 68, 68);
constexpr QRgb kMaskLabel = qRgb(34, 34, 34);
constexpr QRgb kMaskClear = qRgb(255, 255, 255);

// The picture draws with a 2 x 2 pen, its mask with the default 1 x 1 pen.
constexpr qint64 kPicturePen = 2;
constexpr qint64 kMaskPen = 1;

// Drops the fraction. The limits keep the cast defined, since converting a double outside the
// integer's range is undefined behaviour, and NaN becomes 0.
qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<qint64>(std::clamp(value, -4.0e15, 4.0e15));
}

} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget* parent) : QWidget(parent)
{
    // Controls under the overlay keep their mouse; it only shows marks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

QFont CanvasSmartSplitterDebugger::labelFont()
{
    QFont font(QStringLiteral("Geneva"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}

void CanvasSmartSplitterDebugger::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mOpened)
        handleOpen();
}

void CanvasSmartSplitterDebugger::handleOpen()
{
    mOpened = true;
    ControlLocks::setLocks(this, true, true, true, true);
    QWidget* root = ControlKinds::contentRoot(this);
    if (root != nullptr && root != this) {
        // Fitted once by hand, because the filter installed next reports only later resizes.
        fitToWindow();
        // Follow the window's size without relying on the window's own resize handling.
        root->installEventFilter(this);
    }
    // Labels use this height, so it has to be set before any are drawn; a 9-pixel font fits into
    // it.
    boxHeight = 11;
    raise();
}

void CanvasSmartSplitterDebugger::fitToWindow()
{
    QWidget* root = ControlKinds::contentRoot(this);
    if (root == nullptr || root == this)
        return;
    QWidget* parent = parentWidget();
    // The geometry is relative to the parent, so the parent's offset inside the root is taken
    // back: a parent at (30, 40) puts the overlay at (-30, -40).
    const QPoint origin =
        parent != nullptr && parent != root ? parent->mapTo(root, QPoint(0, 0)) : QPoint(0, 0);
    setGeometry(QRect(-origin, root->size()));
}

bool CanvasSmartSplitterDebugger::eventFilter(QObject* watched, QEvent* event)
{
    // The root is looked up anew, so a resize of a widget that is no longer this overlay's content
    // root is ignored. The event itself goes on to its receiver.
    if (event->type() == QEvent::Resize && mOpened && watched == ControlKinds::contentRoot(this))
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

// An empty size, as when there is no screen, gives the null image that createP treats as failure.
QImage CanvasSmartSplitterDebugger::makePicture(QSize size)
{
    if (size.isEmpty())
        return QImage();
    return QImage(size, QImage::Format_RGB32);
}

void CanvasSmartSplitterDebugger::showMessage(const QString& text)
{
    DialogUtilities::dlgDisplayMessage(text, QString(), QString());
}

// Returns true when there is no picture to draw into, false when one is ready. An existing picture
// stays usable after debug is switched off, but none is created while it is off.
bool CanvasSmartSplitterDebugger::createP()
{
    if (!debug || p.has_value())
        return !p.has_value();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize();
    QImage picture = makePicture(size);
    if (picture.isNull()) {
        // Each later size change tries again through clearP, so the flag keeps the message from
        // coming up every time.
        if (!alreadyWarned) {
            alreadyWarned = true;
            showMessage(
                QStringLiteral("CanvasSmartSplitterDebugger can not be initialized.   Not enough available "
                               "memory."));
        }
        return true;
    }
    // makePicture can be overridden and may return another format; stamp writes whole QRgb values
    // into the rows and needs 32 bits per pixel.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    picture.fill(Qt::white);
    p = picture;
    mask = QImage(picture.size(), QImage::Format_RGB32);
    mask.fill(kMaskClear);
    return false;
}

void CanvasSmartSplitterDebugger::stamp(QImage& image, qint64 x, qint64 y, qint64 w, qint64 h, QRgb value)
{
    // Clips the block to the image. In an image 100 wide, x = 98 with w = 5 fills columns 98 and
    // 99; x = -3 with w = 2 gives x0 = 0 and x1 = -1, and the max in the fill turns that into an
    // empty run.
    const qint64 x0 = std::max<qint64>(0, x);
    const qint64 y0 = std::max<qint64>(0, y);
    const qint64 x1 = std::min<qint64>(image.width(), x + w);
    const qint64 y1 = std::min<qint64>(image.height(), y + h);
    for (qint64 row = y0; row < y1; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row)));
        std::fill(line + x0, line + std::max(x0, x1), value);
    }
}

void CanvasSmartSplitterDebugger::lineInto(QImage& image, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                                           qint64 pen, QRgb value)
{
    // Long lines far outside the picture are cut to it first, so each step stamps a visible pixel
    // or ends soon; both end points belong to the line.
    if (std::abs(x2 - x1) > 100000 || std::abs(y2 - y1) > 100000)
        return;
    // Each line point is the top-left corner of the pen's square, so a pen of 2 also covers one
    // column to the right and one row below.
    Graphic_Utilities::forEachLinePixel(x1, y1, x2, y2,
                                        [&](qint64 x, qint64 y) { stamp(image, x, y, pen, pen, value); });
}

void CanvasSmartSplitterDebugger::rectInto(QImage& image, qint64 x, qint64 y, qint64 w, qint64 h, qint64 pen,
                                           QRgb value)
{
    if (w <= 0 || h <= 0)
        return;
    // Limits the border to the rectangle's own size. With a pen of 2 and a height of 1 the band is
    // 1, so top and bottom fall on the same row and nothing spills outside.
    const qint64 band = std::min({pen, w, h});
    stamp(image, x, y, w, band, value);
    stamp(image, x, y + h - band, w, band, value);
    stamp(image, x, y, band, h, value);
    stamp(image, x + w - band, y, band, h, value);
}

void CanvasSmartSplitterDebugger::clearP()
{
    if (createP())
        return;
    stamp(*p, 0, 0, width(), height(), qRgb(255, 255, 255));
    stamp(mask, 0, 0, width(), height(), kMaskClear);
    // The extent starts inside out so that the first rectangle sets it: on an overlay 800 wide, a
    // rectangle at x = 100 with width 50 gives 100 to 150. With nothing drawn, the width 0 - 800
    // is clamped to 0 in handlePaint and nothing is copied.
    minXdrawn = width();
    minYdrawn = height();
    maxXdrawn = 0;
    maxYdrawn = 0;
}

// Leaves the drawn extent alone, so a line shows only where it lies within the span of the
// rectangles.
void CanvasSmartSplitterDebugger::drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    if (!p.has_value())
        return;
    lineInto(*p, x1, y1, x2, y2, kPicturePen, mForeColor.rgb());
    lineInto(mask, x1, y1, x2, y2, kMaskPen, kMaskShape);
}

void CanvasSmartSplitterDebugger::drawRect(qint64 x, qint64 y, qint64 w, qint64 h)
{
    if (!p.has_value())
        return;
    rectInto(*p, x, y, w, h, kPicturePen, mForeColor.rgb());
    rectInto(mask, x, y, w, h, kMaskPen, kMaskShape);
    minXdrawn = std::min(minXdrawn, x);
    minYdrawn = std::min(minYdrawn, y);
    maxXdrawn = std::max(maxXdrawn, x + w);
    maxYdrawn = std::max(maxYdrawn, y + h);
}

void CanvasSmartSplitterDebugger::drawBox(const QWidget* control)
{
    const QRect r = ControlKinds::windowRect(control);
    drawRect(r.x(), r.y(), r.width(), r.height());
    if (!ControlKinds::isControlVisible(control))
        drawX(control);
}

void CanvasSmartSplitterDebugger::drawX(const QWidget* control)
{
    const QRect r = ControlKinds::windowRect(control);
    const qint64 l = r.x();
    const qint64 t = r.y();
    const qint64 w = r.width();
    const qint64 h = r.height();
    // Ends 2 short of the far edge because the pen adds a pixel: from l = 10 with w = 50 the last
    // point is 58, and the pen fills 58 and 59, the control's last column.
    drawLine(l, t, l + w - 2, t + h - 2);
    drawLine(l, t + h - 2, l + w - 2, t);
}

// Alignment 0 takes x as the label's left edge, 1 as its centre and 2 as its right edge. A label
// 61 wide at x = 200 starts at 200, 169 or 139.
void CanvasSmartSplitterDebugger::drawBoxedString(const QString& text, qint64 x, qint64 y, qint64 alignment)
{
    if (!p.has_value())
        return;
    const QFont font = labelFont();
    // Measured against the picture, the device the text is drawn on. The extra 2 leaves a pixel on
    // either side, as the text starts at x + 1.
    const qint64 w = truncated(QFontMetricsF(font, &*p).horizontalAdvance(text) + 2.0);
    if (alignment == 1)
        x = truncated(static_cast<double>(x) - static_cast<double>(w) / 2.0);
    else if (alignment == 2)
        x = x - w;
    stamp(*p, x, y, w, boxHeight, mForeColor.rgb());
    stamp(mask, x, y, w, boxHeight, kMaskLabel);
    // Text goes into the picture only; the mask already gives the whole box one opacity.
    QPainter g(&*p);
    g.setFont(font);
    g.setPen(QColor::fromHsvF(0.0f, 0.0f, 0.94f));
    g.drawText(QPointF(static_cast<double>(x + 1), static_cast<double>(y + 9)), text);
}

void CanvasSmartSplitterDebugger::markControl(const QWidget* control)
{
    if (!p.has_value() || control == nullptr)
        return;
    mForeColor = QColor(kRed);
    drawBox(control);
}

// Here a and b are the ends of the movement range, x positions when vertical is true and y
// positions otherwise. The stops lie inside them by the splitter's offsets: a = 100, b = 400 with
// offsets 20 and 30 put them at 120 and 370.
void CanvasSmartSplitterDebugger::markSplitter(const SmartSplitter* splitter, qint64 a, qint64 b,
                                               bool vertical)
{
    if (!p.has_value() || splitter == nullptr)
        return;
    const QRect r = ControlKinds::windowRect(splitter);
    const qint64 L = r.x();
    const qint64 T = r.y();
    const qint64 W = r.width();
    const qint64 H = r.height();
    const qint64 m = splitter->MinLimitOffset;
    const qint64 n = splitter->MaxLimitOffset;
    const QString minOffsetText = QStringLiteral("minLOffset=") + QString::number(m);
    const QString maxOffsetText = QStringLiteral("maxLOffset=") + QString::number(n);

    mForeColor = QColor(kGreen);
    drawBox(splitter);

    mForeColor = QColor(kBlue);
    if (vertical) {
        drawLine(a + m, T, a + m, T + H - 2);
        // One label sits above the middle and the other below it, so they stay apart even when the
        // stops are close together.
        drawBoxedString(minOffsetText, a + m, truncated(H / 2.0 + T - boxHeight), 0);
        drawLine(b - n, T, b - n, T + H - 2);
        drawBoxedString(maxOffsetText, b - n, truncated(H / 2.0 + T), 2);
    } else {
        drawLine(L, a + m, L + W - 2, a + m);
        drawBoxedString(minOffsetText, truncated(W / 2.0 + L), a + m, 1);
        drawLine(L, b - n, L + W - 2, b - n);
        // The 2 lets the box end together with the two-pixel stop line, on row b - n + 1.
        drawBoxedString(maxOffsetText, truncated(W / 2.0 + L), b - n - boxHeight + 2, 1);
    }

    // Drawn after the stops, so the range and its labels lie on top where they overlap.
    mForeColor = QColor(kGreen);
    const QString minText = QStringLiteral("minLimit=") + QString::number(a);
    const QString maxText = QStringLiteral("maxLimit=") + QString::number(b);
    if (vertical) {
        drawRect(a, T, b - a, H);
        // With the two-pixel pen, b - 22 leaves 20 columns free at the right end, as many as a +
        // 20 leaves at the left.
        drawLine(a + 20, T, b - 22, T + H - 2);
        drawBoxedString(minText, a, T, 0);
        drawBoxedString(maxText, b, T + H - boxHeight, 2);
    } else {
        drawRect(L, a, W, b - a);
        drawLine(L + 20, a, L + W - 22, b - 2);
        drawBoxedString(minText, L, a, 0);
        drawBoxedString(maxText, L + W, b - boxHeight, 2);
    }
}

void CanvasSmartSplitterDebugger::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter g(this);
    handlePaint(g);
}

void CanvasSmartSplitterDebugger::handlePaint(QPainter& g)
{
    if (debug && p.has_value()) {
        const QRect box(static_cast<int>(std::clamp<qint64>(minXdrawn, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)),
                        static_cast<int>(std::clamp<qint64>(minYdrawn, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)),
                        static_cast<int>(std::clamp<qint64>(maxXdrawn - minXdrawn, 0, QWIDGETSIZE_MAX)),
                        static_cast<int>(std::clamp<qint64>(maxYdrawn - minYdrawn, 0, QWIDGETSIZE_MAX)));
        // The overlay can be larger than the primary screen whose size the picture has, and marks
        // can lie outside it; rows and columns are read only where the picture exists.
        const QRect visible = box.intersected(p->rect());
        if (!visible.isEmpty()) {
            // Join picture and mask: the mask's grey is how transparent each pixel is.
            QImage shown(visible.size(), QImage::Format_ARGB32);
            for (int y = 0; y < visible.height(); ++y) {
                const auto* colours = reinterpret_cast<const QRgb*>(p->constScanLine(visible.y() + y));
                const auto* greys = reinterpret_cast<const QRgb*>(mask.constScanLine(visible.y() + y));
                auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < visible.width(); ++x) {
                    const QRgb c = colours[visible.x() + x];
                    out[x] = qRgba(qRed(c), qGreen(c), qBlue(c), 255 - qRed(greys[visible.x() + x]));
                }
            }
            g.drawImage(visible.topLeft(), shown);
        }
    }
    // Runs after the copying, so the paint that notices a new size still shows the old marks. The
    // stored size starts at 0, which is how the first paint gets here.
    if (width() != lastWidth || height() != lastHeight)
        clearP();
    lastWidth = width();
    lastHeight = height();
}
