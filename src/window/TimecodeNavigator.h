#pragma once

#include "timecode/TimeCode.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTextDocument;
class TranscriptDOM;

// Finds where the commands that step between timecodes land, over a transcript's text and its
// timecode index, without a widget: the window turns each answer into a seek and a selection.
//
// Timecodes never cross a line end, so the lines from the selection on answer a step from the
// selection exactly as the index of the whole text would, without parsing a long transcript again
// after every edit; only a long stretch without any timecode is left to the index. The index is
// asked for (and so brought up to date) only by the answers that need it.
//
// Positions in the text count UTF-16 units; those in the index count characters (code points).
class TimecodeNavigator
{
public:
    // The index of the whole text, brought up to date.
    using IndexSource = std::function<std::shared_ptr<const TranscriptDOM>()>;
    // A position of the text in UTF-16 units, as a character position.
    using CharacterPosition = std::function<qint64(qint64 points)>;
    // The media time to step from, read once the index is up to date.
    using TimeSource = std::function<TimeCode()>;

    enum class Unit { Points, Characters };
    // A timecode: its time and the stretch of the text that writes it.
    struct Target
    {
        TimeCode time;
        qint64 start = 0;
        qint64 length = 0;
        Unit unit = Unit::Points;
    };

    TimecodeNavigator(const QTextDocument& text, qint64 frameRate, bool allowUnbracketed, IndexSource index,
                      CharacterPosition toCharacters);

    // The first timecode after the selection (next) or the last one before it; none past either
    // end.
    std::optional<Target> stepFromSelection(bool next, qint64 selectionStart, qint64 selectionEnd) const;
    // The time of the first timecode later than the media time (next) or of the last earlier one.
    std::optional<TimeCode> stepFromTime(bool next, const TimeSource& now) const;
    // The timecode whose time is closest to the time; none in a text without timecodes.
    std::optional<Target> closestTo(const TimeCode& time) const;
    // The timecode (start and length in UTF-16 units) whose text holds the selection, found in
    // the selection's line alone; none when the selection is in no timecode.
    std::optional<std::pair<qint64, qint64>> timecodeHoldingSelection(qint64 selectionStart,
                                                                      qint64 selectionEnd) const;

private:
    const QTextDocument& mText;
    qint64 mFrameRate = 0;
    bool mAllowUnbracketed = false;
    IndexSource mIndex;
    CharacterPosition mToCharacters;
};
