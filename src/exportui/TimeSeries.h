#pragma once

#include "timecode/TimeCode.h"

#include <vector>

// Runs of times at a fixed interval, shared by the timecode series and the still-frame series:
// each time is the previous one plus the interval (repeated addition), from the start while not
// after the end.
namespace TimeSeries {

// Larger runs are confirmed by the user before they are made.
constexpr qsizetype kConfirmAbove = 10000;

// The interval of a count of frames (unit 0), seconds (1) or minutes (2) at the rate, as a timecode
// label of that count at the rate gives it.
TimeCode interval(qint64 rate, qint64 count, int unit);

// The times from start to end. A step that does not move the time forward (an interval too short
// for the start's base) ends the run there. At most limit times are made; *truncated tells whether
// more would have followed.
std::vector<TimeCode> run(const TimeCode& start, const TimeCode& end, const TimeCode& step, qsizetype limit,
                          bool* truncated = nullptr);

// The text read as a number, truncated toward zero; 0 for text that is not a number.
qint64 wholeNumber(const QString& text);

} // namespace TimeSeries
