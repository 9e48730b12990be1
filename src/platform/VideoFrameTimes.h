#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

// Where the frames of a video stream start, in seconds of the medium's own clock, as a container
// that indexes every frame tells them: evenly spaced from the first (a constant rate), or one by
// one where the spacing varies. It answers which frame is on screen at a time, so that an exact
// seek can go straight to that frame's start.
class VideoFrameTimes
{
public:
    // count frames from firstStart on, each lasting frameDuration.
    static VideoFrameTimes evenlySpaced(double firstStart, double frameDuration, qint64 count);
    // Frames at these starts, in ascending order; the last lasts lastDuration.
    static VideoFrameTimes listed(std::vector<double> starts, double lastDuration);

    qint64 frameCount() const { return mCount; }
    bool isEvenlySpaced() const { return mStarts.empty(); }

    // The start of the frame on screen at that time: the last one that starts no later than it
    // (a start less than MpvSupport's tolerance after it counts as on it). Empty before the first
    // frame and once the last has ended.
    std::optional<double> startOfFrameAt(double seconds) const;
    // Where that frame ends: the start of the frame after it, or the end of the last.
    std::optional<double> endOfFrameAt(double seconds) const;

private:
    double mFirst = 0.0;
    double mDuration = 0.0;
    qint64 mCount = 0;
    std::vector<double> mStarts;
};
