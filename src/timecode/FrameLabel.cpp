#include "timecode/FrameLabel.h"

#include "timecode/SaturatingMath.h"

#include <algorithm>
#include <cmath>

using namespace SaturatingMath;

double FrameLabel::tolerance(qint64 rate)
{
    return std::min(kStartTolerance, TimeCode::fpsFrameDuration(rate) / 4.0);
}

TimeCode FrameLabel::label(double frames, qint64 rate)
{
    // A frame count beyond the 64-bit range (or none at all) saturates as every other time does.
    const qint64 frame = std::isfinite(frames) ? truncToInt64(frames) : 0;
    return TimeCode(satMul(frame, TimeCode::fpsFrameSize(rate)), TimeCode::fpsFrameBase(rate));
}

TimeCode FrameLabel::ofShownFrame(double start, std::optional<double> end, qint64 rate)
{
    const double perSecond = TimeCode::fpsFramesPerSecond(rate);
    const double slack = tolerance(rate);
    // Labels are counted in real frames at the rate (drop-frame labels skip numbers, not frames),
    // so the grid is the same for every code of one rate.
    const double first = std::ceil((start - slack) * perSecond);
    if (!end || first / perSecond < *end - slack)
        return label(first, rate);
    return label(std::floor((start + slack) * perSecond), rate);
}

TimeCode FrameLabel::ofMoment(double seconds, qint64 rate)
{
    return label(std::floor((seconds + tolerance(rate)) * TimeCode::fpsFramesPerSecond(rate)), rate);
}
