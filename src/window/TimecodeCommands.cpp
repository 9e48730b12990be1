/*
 * Turns the window's timecode commands into insertions, selections and seeks. A TimecodeNavigator,
 * built afresh for each search, finds the timecode or the time; the commands here hand it the
 * selection or the clock, then seek, select or beep on its answer. The text cursor counts UTF-16
 * units while the index counts characters, so a found place carries its unit along until the field
 * is told which mode to select in. The index is brought up to date through the colouring before it
 * is read, and without a colouring it is read as it stands.
 */
#include "window/TimecodeCommands.h"

#include "colouring/TranscriptColouring.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "media/SystemBeep.h"
#include "transcript/TranscriptDOM.h"
#include "window/TranscriptWindowContext.h"

#include <QClipboard>
#include <QGuiApplication>

void TimecodeCommands::updateDOM()
{
    if (mContext.colouring)
        mContext.colouring->updateDOM();
}

TranscriptTimeSpanRef TimecodeCommands::findTimeCodeSpanContainingSelection()
{
    const qint64 start = mContext.field->getSelectionStart(ModeAwareTextArea::ModeCharacters);
    const qint64 length = mContext.field->getSelectionLength(ModeAwareTextArea::ModeCharacters);
    // The refresh has to come before the index is fetched, or the selection's offsets would be
    // looked up in an index of older text.
    updateDOM();
    return mContext.timecodeIndex()->timespanContainingSelection(start, length);
}

std::optional<std::pair<qint64, qint64>> TimecodeCommands::timecodeAtSelectionInLine() const
{
    const QTextCursor cursor = mContext.field->textCursor();
    return navigator().timecodeHoldingSelection(cursor.selectionStart(), cursor.selectionEnd());
}

TimecodeNavigator TimecodeCommands::navigator() const
{
    TranscriptField* field = mContext.field;
    // The rate and the bracket setting are read here for each navigator, so a changed setting
    // holds from the next command on. The navigator keeps a reference to the field's text and is
    // therefore used at once and not stored.
    return TimecodeNavigator(
        *field->document(), mContext.document->timecodeFPS(), mContext.document->timecodeAllowUnbracketed(),
        [this] {
            if (mContext.colouring)
                mContext.colouring->updateDOM();
            return mContext.timecodeIndex();
        },
        [field](qint64 points) {
            return field->convertInternalIndexTo(points, ModeAwareTextArea::ModeCharacters);
        });
}

void TimecodeCommands::insertCurrentTime()
{
    if (!mContext.mediaPane)
        return;
    // Media that cannot tell where they are get no made-up time.
    const std::optional<TimeCode> now = mContext.labelTime();
    if (!now)
        return;
    const QString text = mContext.document->formatTimeCode(&*now);
    // Selecting the surrounding timecode first makes the insertion replace all of it; with a caret
    // in its middle, the new time would otherwise be written inside the old one.
    if (const auto timecode = timecodeAtSelectionInLine())
        mContext.field->setSelection(timecode->first, timecode->second, ModeAwareTextArea::ModePoints);
    // The colouring paints the new timecode with the next parse; colours are never edits, so
    // nothing of them enters the undo step.
    mContext.field->insert(text);
}

void TimecodeCommands::copyTimeToClipboard()
{
    const std::optional<TimeCode> now = mContext.labelTime();
    if (!now)
        return;
    QGuiApplication::clipboard()->setText(mContext.document->formatTimeCode(&*now));
}

void TimecodeCommands::selectTarget(const TimecodeNavigator::Target& target)
{
    // The unit must follow the target: each character that takes two UTF-16 units earlier in the
    // text puts the two counts one further apart, and the wrong mode would select a shifted
    // stretch.
    mContext.field->setSelection(target.start, target.length,
                                 target.unit == TimecodeNavigator::Unit::Characters
                                     ? ModeAwareTextArea::ModeCharacters
                                     : ModeAwareTextArea::ModePoints);
    mContext.field->scrollToSelection();
}

void TimecodeCommands::selectNextPrevTime(bool next)
{
    const QTextCursor cursor = mContext.field->textCursor();
    const std::optional<TimecodeNavigator::Target> target =
        navigator().stepFromSelection(next, cursor.selectionStart(), cursor.selectionEnd());
    if (!target) {
        SystemBeep::beep();
        return;
    }
    mContext.seek(target->time);
    selectTarget(*target);
}

void TimecodeCommands::goNextPrevTime(bool next)
{
    const std::optional<TimeCode> time = navigator().stepFromTime(next, mContext.currentTime);
    if (!time) {
        SystemBeep::beep();
        return;
    }
    mContext.seek(*time);
}

void TimecodeCommands::scrollFieldTo(const TimeCode& time)
{
    // In a text without timecodes the selection and the view stay as they are, and unlike the
    // stepping commands this one does not beep.
    if (const std::optional<TimecodeNavigator::Target> target = navigator().closestTo(time))
        selectTarget(*target);
}
