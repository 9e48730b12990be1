#include "window/TimecodePointer.h"

#include "editing/TranscriptField.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptDOM.h"
#include "window/MediaSourceCommands.h"
#include "window/TranscriptWindowContext.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QUrl>

#include <memory>
#include <optional>

TimecodePointer::TimecodePointer(TranscriptWindowContext& context) : mContext(context), mField(*context.field)
{
    mField.viewport()->setMouseTracking(true);
    mField.viewport()->installEventFilter(this);
}

qint64 TimecodePointer::characterUnderPoint(const QPoint& point) const
{
    // The gap nearest to the point, then the glyph on the side of it where the point lies: a
    // point in the right half of a character still means that character, and a point beyond the
    // end of a line means none.
    const QTextCursor gap = mField.cursorForPosition(point);
    const QRect gapRect = mField.cursorRect(gap);
    if (point.y() < gapRect.top() || point.y() > gapRect.bottom())
        return -1;
    const QTextBlock block = gap.block();
    const int inBlock = gap.position() - block.position();
    int character = -1;
    if (point.x() >= gapRect.x()) {
        QTextCursor after = gap;
        if (inBlock < block.length() - 1 && after.movePosition(QTextCursor::NextCharacter)) {
            const QRect afterRect = mField.cursorRect(after);
            if (afterRect.y() == gapRect.y() && point.x() < afterRect.x())
                character = gap.position();
        }
    } else if (inBlock > 0) {
        QTextCursor before = gap;
        if (before.movePosition(QTextCursor::PreviousCharacter)) {
            const QRect beforeRect = mField.cursorRect(before);
            if (beforeRect.y() == gapRect.y() && point.x() >= beforeRect.x())
                character = before.position();
        }
    }
    if (character < 0)
        return -1;
    return mField.convertInternalIndexTo(character, ModeAwareTextArea::ModeCharacters);
}

void TimecodePointer::setHandCursor(bool on)
{
    if (on == mHandShown)
        return;
    mHandShown = on;
    if (on)
        mField.viewport()->setCursor(Qt::PointingHandCursor);
    else
        mField.viewport()->unsetCursor();
}

void TimecodePointer::pointerMoved(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    const qint64 position = characterUnderPoint(point);
    // The index as last built: the pointer never waits for a parse.
    const bool overTimecode =
        position >= 0 && mContext.timecodeIndex()->timecodeAtCharPos(position).has_value();
    setHandCursor(overTimecode && !(modifiers & Qt::AltModifier));
}

void TimecodePointer::seekToTimecodeAt(qint64 position)
{
    const std::shared_ptr<const TranscriptDOM> index = mContext.timecodeIndex();
    const std::optional<TimeCode> time =
        position >= 0 ? index->timecodeAtCharPos(position) : std::optional<TimeCode>();
    if (!time) {
        SystemBeep::beep();
        return;
    }
    mContext.seek(*time);
}

void TimecodePointer::resetPointer()
{
    setHandCursor(false);
}

bool TimecodePointer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mField.viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pointerMoved(mouse->position().toPoint(), mouse->modifiers());
            // Without a button held the text view only looks for list markers under the pointer,
            // a plain text has none, and the look walks every line: in a transcript of a million
            // lines each move of the mouse would cost tens of milliseconds.
            if (mouse->buttons() == Qt::NoButton)
                return true;
            break;
        }
        case QEvent::Leave:
            resetPointer();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // A file dropped on the text is meant as media, as on the rest of the window; the
            // field would type its path. Other drops (text) stay the field's.
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (urls.isEmpty() || !urls.first().isLocalFile())
                break;
            if (event->type() == QEvent::Drop && !mContext.mediaSource->dropMedia(*drop->mimeData())) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & Qt::AltModifier))
                break;
            // The same test as the pointer's, made at the click itself.
            pointerMoved(mouse->position().toPoint(), mouse->modifiers());
            if (!mHandShown)
                break;
            seekToTimecodeAt(characterUnderPoint(mouse->position().toPoint()));
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
