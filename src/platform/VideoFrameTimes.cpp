#include "platform/VideoFrameTimes.h"

#include "platform/MpvSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// The one rule of frameAt over any run of frames: holding is the last one that starts no later
// than the time (-1 when none does), end where the last ends when it is the stream's last. A
// start a moment after the time is taken for it only when it is nearer than the start of the
// frame that holds the time, so that frames closer together than the rounding of times are not
// passed over; the end of the stream is no start, and a time just before it is the last frame's.
template <typename StartOf>
std::optional<qint64> chooseFrame(qint64 count, const StartOf& startOf, qint64 holding, double seconds,
                                  std::optional<double> end)
{
    const qint64 next = holding + 1;
    if (next < count) {
        const double start = startOf(next);
        if (start <= seconds + MpvSupport::kFrameStartTolerance &&
            (holding < 0 || start - seconds < seconds - startOf(holding)))
            return next;
    }
    if (holding < 0)
        return std::nullopt;
    if (holding == count - 1 && end && seconds >= *end)
        return std::nullopt;
    return holding;
}

template <typename StartOf> VideoFrameTimes::Frame frameOf(qint64 index, const StartOf& startOf)
{
    VideoFrameTimes::Frame frame;
    frame.start = startOf(index);
    if (index > 0)
        frame.previousStart = startOf(index - 1);
    return frame;
}

} // namespace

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

VideoFrameTimes VideoFrameTimes::readAsNeeded(std::shared_ptr<FrameStartReader> reader)
{
    VideoFrameTimes times;
    times.mReader = std::move(reader);
    return times;
}

std::optional<VideoFrameTimes::Frame> VideoFrameTimes::frameAt(double seconds) const
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    if (mReader) {
        const std::optional<FrameStartReader::Stretch> stretch = mReader->stretchAround(seconds);
        if (!stretch || stretch->starts.empty() ||
            !std::is_sorted(stretch->starts.begin(), stretch->starts.end()))
            return std::nullopt;
        const std::vector<double>& starts = stretch->starts;
        const auto startOf = [&starts](qint64 i) { return starts[size_t(i)]; };
        const qint64 holding =
            qint64(std::upper_bound(starts.begin(), starts.end(), seconds) - starts.begin()) - 1;
        // Before a stretch that does not begin with the stream, the reader did not look far enough.
        if (holding < 0 && !stretch->fromFirstFrame &&
            starts.front() - seconds > MpvSupport::kFrameStartTolerance)
            return std::nullopt;
        const std::optional<qint64> index =
            chooseFrame(qint64(starts.size()), startOf, holding, seconds, stretch->end);
        if (!index)
            return std::nullopt;
        Frame frame = frameOf(*index, startOf);
        frame.keyFrameDecodeTime = stretch->keyFrameDecodeTime;
        return frame;
    }
    if (mCount == 0)
        return std::nullopt;
    if (mStarts.empty()) {
        const auto startOf = [this](qint64 i) { return mFirst + double(i) * mDuration; };
        const double steps = std::floor((seconds - mFirst) / mDuration);
        qint64 holding = steps < 0.0 ? -1 : steps >= double(mCount) ? mCount - 1 : qint64(steps);
        // The division may round across a start.
        while (holding + 1 < mCount && startOf(holding + 1) <= seconds)
            ++holding;
        while (holding >= 0 && startOf(holding) > seconds)
            --holding;
        const std::optional<qint64> index =
            chooseFrame(mCount, startOf, holding, seconds, mFirst + double(mCount) * mDuration);
        if (!index)
            return std::nullopt;
        return frameOf(*index, startOf);
    }
    const auto startOf = [this](qint64 i) { return mStarts[size_t(i)]; };
    const qint64 holding =
        qint64(std::upper_bound(mStarts.begin(), mStarts.end(), seconds) - mStarts.begin()) - 1;
    const std::optional<qint64> index =
        chooseFrame(mCount, startOf, holding, seconds, mStarts.back() + mDuration);
    if (!index)
        return std::nullopt;
    return frameOf(*index, startOf);
}

std::optional<double> VideoFrameTimes::startOfFrameAt(double seconds) const
{
    const std::optional<Frame> frame = frameAt(seconds);
    if (!frame)
        return std::nullopt;
    return frame->start;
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
