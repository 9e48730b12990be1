#pragma once

#include "controls/Canvas.h"
#include "media/MediaListener.h"
#include "timecode/TimeCode.h"

#include <QColor>
#include <QImage>

#include <functional>

class TranscriptDocument;

// The ruler under the media player: the whole length of the media as a dark band with ticks
// spaced by the time per pixel, the start and end times, a green marker with a wedge at the
// current position and, while the pointer rests on it, a blue marker with the time under the
// pointer. A press seeks there, a drag scrubs, the wheel steps one frame. The ruler is drawn into
// a cached bitmap that only the idle tick, the mouse and configure() mark for redrawing.
class TimelineCanvas : public Canvas, public MediaListener
{
    Q_OBJECT
public:
    static inline const QColor kCurrentColor = QColor(152, 230, 6);
    static inline const QColor kMouseoverColor = QColor(71, 154, 255);
    static inline const QColor kTickColor = QColor(83, 83, 83);
    static inline const QColor kBandColor = QColor(71, 71, 71);

    // Sixtieths of a second; the program's tick clock unless a test sets another.
    using TickSource = std::function<qint64()>;

    explicit TimelineCanvas(QWidget* parent = nullptr);
    ~TimelineCanvas() override;

    // Both may be absent; neither is owned (the pane's window keeps the document, the pane the
    // provider, and both outlive the ruler).
    void configure(TranscriptDocument* document, MediaProvider* provider);
    void requestUpdate();
    void setEnabledAndRedraw(bool enabled);
    void providerEvent(MediaProvider& provider, qint64 code) override;
    void setTickSource(TickSource ticks) { mTicks = std::move(ticks); }

    // Redraws the bitmap now (at the widget's size, created when missing) and returns it.
    const QImage& renderNow();
    const QImage& offscreen() const { return mOffscreen; }
    bool needsUpdate() const { return mNeedsUpdate; }
    QString timecodeToString(const TimeCode& time) const;
    // The text height the ruler's font gives, fraction dropped (the band's top).
    int textHeight() const;

    static const QImage& getCurrentWedge();
    static const QImage& getMouseoverWedge();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void update();
    qint64 getTimePosition(const TimeCode& time) const;
    void mouseToTime(qint64 x);
    int drawTime(QPainter& painter, const TimeCode& time, bool drawLine, bool drawLabel, bool clearBehind,
                 int y, const QColor& color);
    qint64 ticksNow() const;

    TranscriptDocument* mDocument = nullptr;
    MediaProvider* mProvider = nullptr;
    TimeCode mStartTime;
    TimeCode mEndTime;
    TimeCode mMouseTime{0, 600};
    qint64 mMouseDragX = 0;
    qint64 mMouseEntryTime = 0;
    bool mFollowMouse = false;
    bool mMousePressed = false;
    QImage mOffscreen;
    bool mNeedsUpdate = true;
    int mWheelRemainder = 0;
    TickSource mTicks;
};
