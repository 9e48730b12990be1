#pragma once

#include "timecode/TimeCode.h"
#include "transcript/TranscriptTimeSpan.h"
#include "window/TimecodeNavigator.h"

#include <QtGlobal>

#include <optional>
#include <utility>

struct TranscriptWindowContext;

// The commands of a transcript window that put the media time into the text and step between the
// text's timecodes: insert and copy the current time, select the next or previous timecode and
// seek to it, seek to the next or previous timecode after the media time, and select the timecode
// closest to a time.
class TimecodeCommands
{
public:
    // The context belongs to the window and outlives the commands.
    explicit TimecodeCommands(TranscriptWindowContext& context) : mContext(context) {}

    // The current time as a timecode in place of the selection, or of the timecode that holds it;
    // nothing while the window has no media pane.
    void insertCurrentTime();
    void copyTimeToClipboard();
    void selectNextPrevTime(bool next);
    void goNextPrevTime(bool next);
    void scrollFieldTo(const TimeCode& time);
    TranscriptTimeSpanRef findTimeCodeSpanContainingSelection();
    // The timecode (start and length in the field's UTF-16 units) whose text holds the selection,
    // found in the selection's line alone; none when the selection is in no timecode.
    std::optional<std::pair<qint64, qint64>> timecodeAtSelectionInLine() const;

private:
    void selectTarget(const TimecodeNavigator::Target& target);
    // The steps between timecodes over the field's text and the index, at the document's rate.
    TimecodeNavigator navigator() const;
    // Waits for a running parse and parses again when the index is stale.
    void updateDOM();

    TranscriptWindowContext& mContext;
};
