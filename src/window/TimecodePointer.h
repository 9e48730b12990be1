#pragma once

#include <QObject>
#include <QPoint>
#include <QtGlobal>

class TranscriptField;
struct TranscriptWindowContext;

// The pointer over a transcript window's text: a hand over a timecode, where a click seeks the
// media to that timecode's time, and a file dropped on the text taken as the window's media (the
// field would type its path). Watches the context's field's viewport from its construction on.
class TimecodePointer : public QObject
{
public:
    explicit TimecodePointer(TranscriptWindowContext& context);

    // The character (mode 1) whose glyph lies under the point of the field's viewport, or -1.
    // The pointer shape and the click both use it, so a hand always means a click seeks.
    qint64 characterUnderPoint(const QPoint& point) const;
    bool handShown() const { return mHandShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerMoved(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void resetPointer();
    void setHandCursor(bool on);
    // Seeks to the time of the timecode that holds the character; a beep when none does.
    void seekToTimecodeAt(qint64 position);

    TranscriptWindowContext& mContext;
    TranscriptField& mField;
    bool mHandShown = false;
};
