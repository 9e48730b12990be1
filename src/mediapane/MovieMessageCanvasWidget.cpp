/*
 * Paints a message and an optional icon over a gradient that fills the widget. Both come in
 * through the setters or are fetched from the provider when its load state changes, and each
 * change asks for a repaint. doPaint works out the whole layout on each call, fitting the content
 * to the current size, and keeps only the gradient between paints.
 */
#include "mediapane/MovieMessageCanvasWidget.h"

#include "media/MediaProvider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

MovieMessageCanvasWidget::MovieMessageCanvasWidget(QWidget* parent) : Canvas(parent)
{
    // Qt then skips erasing the background, so doPaint must cover every pixel, which the gradient
    // does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MovieMessageCanvasWidget::~MovieMessageCanvasWidget() = default;

void MovieMessageCanvasWidget::setMessage(const QString& message)
{
    mMessage = message;
    update();
}

void MovieMessageCanvasWidget::setIcon(const QImage& icon)
{
    mIcon = icon;
    update();
}

void MovieMessageCanvasWidget::providerEvent(MediaProvider& provider, qint64 code)
{
    if (code == MediaProvider::ProviderEventLoadChanged)
        updateMessage(provider);
}

void MovieMessageCanvasWidget::updateMessage(MediaProvider& provider)
{
    mMessage = provider.getDisplayMessage();
    // The repaint setIcon asks for covers the new message too.
    setIcon(provider.getDisplayIcon());
}

QImage MovieMessageCanvasWidget::makeGradient(int height)
{
    // At least one row, so a canvas of zero height still gets a valid image.
    QImage strip(1, std::max(1, height), QImage::Format_ARGB32);
    const double start[3] = {37, 56, 221};
    const double end[3] = {41, 62, 255};
    for (int i = 0; i < strip.height(); ++i) {
        // Stays below 1, so the end colour is approached but not reached. Row 50 of 100 gives (39,
        // 59, 238).
        const double x = double(i) / double(strip.height());
        int channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] = int(std::trunc(start[c] * (1.0 - x) + end[c] * x));
        strip.setPixel(0, i, qRgb(channel[0], channel[1], channel[2]));
    }
    return strip;
}

const QImage& MovieMessageCanvasWidget::getGradient()
{
    // The width does not matter, as the strip is stretched across when drawn.
    if (mGradient.isNull() || mGradient.height() != height())
        mGradient = makeGradient(height());
    return mGradient;
}

void MovieMessageCanvasWidget::doPaint(QPainter& painter)
{
    const int w = width();
    const int h = height();
    painter.drawImage(QRect(0, 0, w, h), getGradient());

    FontInfo font;
    font.mName = QStringLiteral("System");
    font.mSize = 14;
    font.mColor = QColor(121, 142, 255);
    mBox.setGraphics(&painter);
    mBox.mLeading = 3;
    mBox.setText(mMessage);
    mBox.setAlign(1);
    int margin = sideMargin(w);
    QSize iconSize = mIcon.size();
    // Reads the current margin and type size, so it must run again after either changes for
    // textHeight to be right.
    const auto layOut = [&] {
        mBox.setFontInfo(font);
        mBox.setWidth(std::max(32, w - 2 * margin));
        return mMessage.isEmpty() ? qint64(0) : mBox.getHeight();
    };
    qint64 textHeight = layOut();
    const auto blockHeight = [&] { return textHeight + (iconSize.isEmpty() ? 0 : iconSize.height() + 4); };
    // The designed margins, type and icon hold a short message; a longer one in a narrow pane
    // takes the margins' room first, then smaller type, and the icon shrinks last, so the icon and
    // every line of the text stay in view.
    if (blockHeight() > h && margin > kNarrowMargin) {
        margin = kNarrowMargin;
        textHeight = layOut();
    }
    while (blockHeight() > h && font.mSize > kSmallestTextSize) {
        --font.mSize;
        textHeight = layOut();
    }
    // An icon of 64 x 64 over 60 pixels of text in a height of 100 shrinks to 36 x 36. With no
    // room left its size becomes empty and only the text is drawn.
    if (blockHeight() > h && !iconSize.isEmpty())
        iconSize =
            mIcon.size().scaled(QSize(w, std::max<int>(0, int(h - textHeight - 4))), Qt::KeepAspectRatio);

    if (!iconSize.isEmpty()) {
        // Never negative, so content that is still too tall loses its bottom and not its top.
        const int top = std::max(0, int((h - blockHeight()) / 2));
        painter.drawImage(QRect(QPoint((w - iconSize.width()) / 2, top), iconSize), mIcon);
        if (!mMessage.isEmpty())
            mBox.drawText(top + iconSize.height() + 4, margin);
    } else if (!mMessage.isEmpty()) {
        mBox.drawText(std::max(0, int((h - textHeight) / 2)), margin);
    }
    // The box outlives the painter and must not keep a pointer to it.
    mBox.setGraphics(nullptr);
}

void MovieMessageCanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    doPaint(painter);
}

void MovieMessageCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT pressed();
    event->accept();
}
