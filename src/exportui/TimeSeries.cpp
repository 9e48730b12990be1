/*
 * Does the arithmetic of a timecode series: reads the interval count, makes a step of it and lists
 * the times.
 */
#include "exportui/TimeSeries.h"

#include <QString>

#include <cmath>
#include <limits>

namespace TimeSeries {

// Any unit other than 0, 1 or 2 gives a zero step.
TimeCode interval(qint64 rate, qint64 count, int unit)
{
    TimeCode step;
    step.setFields(rate, 0, unit == 2 ? count : 0, unit == 1 ? count : 0, unit == 0 ? count : 0, false);
    return step;
}

std::vector<TimeCode> run(const TimeCode& start, const TimeCode& end, const TimeCode& step, qsizetype limit,
                          bool* truncated)
{
    std::vector<TimeCode> times;
    if (truncated != nullptr)
        *truncated = false;
    TimeCode t = start.clone();
    while (t.compare(end) <= 0) {
        // Tested after the end check: with limit 3, exactly three times are not truncated, but a
        // fourth that fits sets the flag.
        if (static_cast<qsizetype>(times.size()) >= limit) {
            if (truncated != nullptr)
                *truncated = true;
            break;
        }
        times.push_back(t.clone());
        TimeCode next = t.clone();
        next.add(step);
        // A zero or negative step would never pass the end, so the run stops after the start time.
        if (next.compare(t) <= 0)
            break;
        t = next;
    }
    return times;
}

qint64 wholeNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double truncatedValue = std::trunc(value);
    // The largest qint64 rounds up to 2^63 as a double, which no longer fits, so equality must be
    // caught before the cast.
    if (truncatedValue >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (truncatedValue <= static_cast<double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(truncatedValue);
}

} // namespace TimeSeries
