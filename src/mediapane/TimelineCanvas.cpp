/*
 * Keeps a bitmap of the ruler and turns mouse and wheel input into seeks, scrubs and frame steps
 * on the provider. Input handlers change the mouse state and call requestUpdate(), which marks the
 * bitmap stale and schedules a paint; paintEvent() then runs update() to redraw it and copies it
 * to the screen. update() also refreshes the start and end times, and the conversions between time
 * and x use those stored values until the next redraw. Times are converted to units of 1/600 s for
 * the scale.
 */
#include "mediapane/TimelineCanvas.h"

#include "controls/Graphic_Utilities.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "media/MediaProvider.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/TimelineScale.h"
#include "system/TickClock.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

QFont rulerFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(13);
    font.setBold(false);
    return font;
}

} // namespace

TimelineCanvas::TimelineCanvas(QWidget* parent) : Canvas(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TimelineCanvas::~TimelineCanvas() = default;

void TimelineCanvas::configure(TranscriptDocument* document, MediaProvider* provider)
{
    mDocument = document;
    mProvider = provider;
    requestUpdate();
}

// The call is qualified because this class's own update() hides the widget's: that one redraws the
// bitmap at once, while this one only schedules a paint.
void TimelineCanvas::requestUpdate()
{
    mNeedsUpdate = true;
    QWidget::update();
}

void TimelineCanvas::setEnabledAndRedraw(bool enabled)
{
    setEnabled(enabled);
    update();
}

void TimelineCanvas::providerEvent(MediaProvider&, qint64) {}

qint64 TimelineCanvas::ticksNow() const
{
    return mTicks ? mTicks() : TickClock::sixtieths();
}

// Built on the first call and then shared by all rulers.
const QImage& TimelineCanvas::getCurrentWedge()
{
    static const QImage wedge = TimelineScale::createWedge(kCurrentColor);
    return wedge;
}

const QImage& TimelineCanvas::getMouseoverWedge()
{
    static const QImage wedge = TimelineScale::createWedge(kMouseoverColor);
    return wedge;
}

int TimelineCanvas::textHeight() const
{
    return int(QFontMetricsF(rulerFont()).height());
}

// Without a document the time is still formatted, with milliseconds, after the error is logged.
QString TimelineCanvas::timecodeToString(const TimeCode& time) const
{
    if (mDocument)
        return mDocument->formatRawTimeCode(&time);
    Logger::error(QStringLiteral("timeline"), QStringLiteral("timeline doesn't have a document"));
    return time.toString(TimeCode::kRateMilliseconds, false, false, QStringLiteral("."));
}

qint64 TimelineCanvas::getTimePosition(const TimeCode& time) const
{
    const TimelineScale scale(qint64(mStartTime.getTime(600)), qint64(mEndTime.getTime(600)), width());
    return scale.position(qint64(std::llround(time.getTime(600))));
}

// The result is not clamped: during a drag beyond either edge the time lies before the start or
// after the end of the media.
void TimelineCanvas::mouseToTime(qint64 x)
{
    const TimelineScale scale(qint64(mStartTime.getTime(600)), qint64(mEndTime.getTime(600)), width());
    mMouseTime = TimeCode(scale.unitsAt(x), 600);
}

// Returns the marker's x. The label goes to the right of x in the left half and to the left of it
// otherwise, which keeps the start and end labels inside. With a width of 400 and a label 60 wide,
// x = 1 puts the text at 4 and x = 399 puts it at 336.
int TimelineCanvas::drawTime(QPainter& painter, const TimeCode& time, bool drawLine, bool drawLabel,
                             bool clearBehind, int y, const QColor& color)
{
    const int th = textHeight();
    const int x = int(getTimePosition(time));
    painter.setPen(color);
    if (drawLine) {
        // The wedge is 9 pixels wide with its tip in column 4, so starting at x - 4 puts the tip
        // on the line; its five rows end level with the line at th + 15.
        painter.drawLine(x, th, x, th + 15);
        if (color == kCurrentColor)
            painter.drawImage(QPoint(x - 4, th + 11), getCurrentWedge());
        else if (color == kMouseoverColor)
            painter.drawImage(QPoint(x - 4, th + 11), getMouseoverWedge());
    }
    if (drawLabel) {
        const QString text = timecodeToString(time);
        const int w = int(QFontMetricsF(painter.font()).horizontalAdvance(text));
        const int lx = x < width() / 2.0 ? x + 3 : x - 3 - w;
        // Erases whatever label lies beneath to transparency, so that the time under the pointer
        // does not mix with the start or end time. The restore brings back normal composition
        // before the text is drawn.
        if (clearBehind) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(QRect(lx - 3, y, w + 3, th + y), Qt::transparent);
            painter.restore();
        }
        // drawText() takes the baseline, so the descent is subtracted to make the text's line end
        // at y + th.
        painter.drawText(QPoint(lx, y + th - int(QFontMetricsF(painter.font()).descent())), text);
    }
    return x;
}

// Without a provider or a bitmap nothing is drawn and the bitmap stays marked stale. The start and
// end times must be read before any drawing, since every x position is computed from them.
void TimelineCanvas::update()
{
    if (!mProvider || mOffscreen.isNull())
        return;
    mStartTime = mProvider->adjustedStartTime();
    mEndTime = mProvider->adjustedEndTime();
    const TimeCode current = mProvider->adjustedCurrentTime();
    const bool canSetPosition = mProvider->attrs().canSetPosition;

    mOffscreen.fill(Qt::transparent);
    QPainter painter(&mOffscreen);
    painter.setFont(rulerFont());
    const int th = textHeight();
    painter.fillRect(QRect(0, th, width() - 1, 16), kBandColor);

    // The ticks hang from the band's top edge.
    painter.setPen(kTickColor);
    const TimelineScale scale(qint64(mStartTime.getTime(600)), qint64(mEndTime.getTime(600)), width());
    for (const TimelineScale::Tick& tick : scale.ticks(width()))
        painter.drawLine(int(tick.x), th + 1, int(tick.x), th + (tick.isLong ? 8 : 4));

    // Later drawing covers earlier: the pointer's marker comes after the fixed labels so that it
    // can clear them. The current position has no label, so its y of 0 is unused.
    drawTime(painter, mStartTime, false, true, false, th + 16, kTickColor);
    drawTime(painter, mEndTime, false, true, false, th + 16, kTickColor);
    drawTime(painter, current, true, false, false, 0, kCurrentColor);
    // The pointer's marker waits until more than 10 ticks, a sixth of a second, have passed since
    // the pointer entered, and is left out when the media cannot be positioned.
    if (canSetPosition && mFollowMouse && ticksNow() - mMouseEntryTime > 10)
        drawTime(painter, mMouseTime, true, true, true, th + 16, kMouseoverColor);

    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, th, width() - 1, 16));
    mNeedsUpdate = false;
}

// Draws without waiting for a paint event, one bitmap pixel per point. On a scaled screen the next
// paintEvent() finds the size different and makes a new bitmap.
const QImage& TimelineCanvas::renderNow()
{
    if (mOffscreen.size() != size()) {
        mOffscreen = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        mOffscreen.fill(Qt::transparent);
    }
    update();
    return mOffscreen;
}

void TimelineCanvas::paintEvent(QPaintEvent*)
{
    // The bitmap is sized in device pixels: 400 x 40 points at a scale of 1.5 need 600 x 60. A new
    // one is blank, so it has to be marked for redrawing.
    const qreal scale = devicePixelRatioF();
    const QSize device(int(width() * scale), int(height() * scale));
    if (mOffscreen.isNull() || mOffscreen.size() != device) {
        // At the screen's backing scale; the ruler draws in points.
        mOffscreen = QImage(device, QImage::Format_ARGB32_Premultiplied);
        mOffscreen.setDevicePixelRatio(scale);
        mOffscreen.fill(Qt::transparent);
        mNeedsUpdate = true;
    }
    if (mNeedsUpdate)
        update();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), mOffscreen);
}

void TimelineCanvas::enterEvent(QEnterEvent*)
{
    mMouseEntryTime = ticksNow();
}

void TimelineCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const qint64 x = qint64(event->position().x());
    if (mMousePressed) {
        // mMouseDragX holds the column of the press, whose time the press has already set, so a
        // move within that column does not scrub.
        if (x != mMouseDragX && mProvider) {
            mouseToTime(x);
            mProvider->scrubTo(mMouseTime);
            requestUpdate();
        }
        return;
    }
    if (!isEnabled())
        return;
    mFollowMouse = true;
    mouseToTime(x);
    requestUpdate();
}

void TimelineCanvas::leaveEvent(QEvent*)
{
    if (!isEnabled())
        return;
    mFollowMouse = false;
    requestUpdate();
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const qint64 x = qint64(event->position().x());
    mMouseDragX = x;
    mFollowMouse = true;
    mMousePressed = true;
    mouseToTime(x);
    if (mProvider)
        mProvider->setAdjustedCurrentTime(mMouseTime);
    requestUpdate();
    event->accept();
}

// A plain click seeks once, at the press. Releasing on another column sets the position again,
// this time directly and not as a scrub.
void TimelineCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mMousePressed)
        return;
    mMousePressed = false;
    const qint64 x = qint64(event->position().x());
    if (x != mMouseDragX && mProvider) {
        mouseToTime(x);
        mProvider->setAdjustedCurrentTime(mMouseTime);
        requestUpdate();
    }
}

void TimelineCanvas::wheelEvent(QWheelEvent* event)
{
    // One command per wheel notch, whatever its size; rolling away from the user steps forward.
    mWheelRemainder += event->angleDelta().y();
    // Deltas of 50, 50 and 50 give no step twice, then one step with 30 carried over.
    const int steps = mWheelRemainder / 120;
    mWheelRemainder -= steps * 120;
    if (steps != 0 && mProvider)
        mProvider->doCommand(
            RemoteCommand(steps > 0 ? RemoteCommandIds::AdvanceOneFrame : RemoteCommandIds::RewindOneFrame));
    event->ignore();
}
