#include "platform/VideoFrameTimes.h"

#include "platform/MpvSupport.h"

#include <algorithm>
#include <cmath>

VideoFrameTimes VideoFrameTimes::evenlySpaced(double firstStart, double frameDuration, qint64 count)
{
    VideoFrameTimes times;
    if (!std::isfinite(firstStart) || !std::isfinite(frameDuration) || frameDuration <= 0.0 || count <= 0)
        return times;
    times.mFirst = firstStart;
    times.mDuration = frameDuration;
    times.mCount = count;
    return times;
}

VideoFrameTimes VideoFrameTimes::listed(std::vector<double> starts, double lastDuration)
{
    VideoFrameTimes times;
    if (starts.empty() || !std::isfinite(lastDuration) || lastDuration <= 0.0 ||
        !std::is_sorted(starts.begin(), starts.end()))
        return times;
    times.mFirst = starts.front();
    times.mDuration = lastDuration;
    times.mCount = qint64(starts.size());
    times.mStarts = std::move(starts);
    return times;
}

std::optional<double> VideoFrameTimes::startOfFrameAt(double seconds) const
{
    if (mCount == 0 || !std::isfinite(seconds))
        return std::nullopt;
    const double reach = seconds + MpvSupport::kFrameStartTolerance;
    if (reach < mFirst)
        return std::nullopt;
    if (mStarts.empty()) {
        const qint64 frame = qint64(std::floor((reach - mFirst) / mDuration));
        if (frame >= mCount)
            return std::nullopt;
        return mFirst + double(frame) * mDuration;
    }
    if (seconds >= mStarts.back() + mDuration)
        return std::nullopt;
    // The first start past the reach; the frame before it holds the time.
    const auto after = std::upper_bound(mStarts.begin(), mStarts.end(), reach);
    return *(after - 1);
}

std::optional<double> VideoFrameTimes::endOfFrameAt(double seconds) const
{
    const std::optional<double> start = startOfFrameAt(seconds);
    if (!start)
        return std::nullopt;
    if (mStarts.empty())
        return *start + mDuration;
    const auto after = std::upper_bound(mStarts.begin(), mStarts.end(), *start);
    return after == mStarts.end() ? *start + mDuration : *after;
}
