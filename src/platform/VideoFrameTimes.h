#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class FrameStartReader;

// Where the frames of a video stream start, in seconds of the medium's own clock: evenly spaced
// from the first (a constant rate), one by one as a container that indexes every frame lists them,
// or read from the container as they are asked for (one that indexes only its key frames). It
// answers which frame is on screen at a time, so that an exact seek can go straight to that
// frame's start.
class VideoFrameTimes
{
public:
    struct Frame
    {
        double start = 0.0;
        // The start of the frame before it; empty for the first frame and where it is not known.
        std::optional<double> previousStart;
        // The decoding time of a key frame before it from which it can be decoded, where the
        // container's own seeking cannot be relied on to find one (transport streams); empty
        // where the times come from an index.
        std::optional<double> keyFrameDecodeTime;
    };

    // count frames from firstStart on, each lasting frameDuration.
    static VideoFrameTimes evenlySpaced(double firstStart, double frameDuration, qint64 count);
    // Frames at these starts, in ascending order; the last lasts lastDuration.
    static VideoFrameTimes listed(std::vector<double> starts, double lastDuration);
    // Frames the reader finds around each time asked for.
    static VideoFrameTimes readAsNeeded(std::shared_ptr<FrameStartReader> reader);

    // How many frames there are; 0 where they are read as needed.
    qint64 frameCount() const { return mCount; }
    bool isEvenlySpaced() const { return mCount > 0 && mStarts.empty(); }
    bool isReadAsNeeded() const { return mReader != nullptr; }
    const std::shared_ptr<FrameStartReader>& reader() const { return mReader; }

    // The frame on screen at that time, by one rule whatever the form: the last one that starts
    // no later than the time, unless the next one starts less than MpvSupport's tolerance after
    // it and nearer to it than that frame's start (a time rounded from the next frame's start).
    // Empty before the first frame, once the last has ended, and where a reader cannot tell.
    std::optional<Frame> frameAt(double seconds) const;
    std::optional<double> startOfFrameAt(double seconds) const;
    // Where that frame ends: the start of the frame after it, or the end of the last.
    std::optional<double> endOfFrameAt(double seconds) const;

private:
    double mFirst = 0.0;
    double mDuration = 0.0;
    qint64 mCount = 0;
    std::vector<double> mStarts;
    std::shared_ptr<FrameStartReader> mReader;
};

// Reads, from a container that indexes only its key frames, the starts of the frames around a
// time. Called on one thread at a time.
class FrameStartReader
{
public:
    struct Stretch
    {
        // Ascending starts of frames that follow one another, none left out between the first and
        // the last.
        std::vector<double> starts;
        // Whether the first is the stream's first frame.
        bool fromFirstFrame = false;
        // Where the last ends when it is the stream's last frame (infinity when its length is
        // not known); empty when more frames follow.
        std::optional<double> end;
        // A key frame's decoding time from which every frame of the stretch can be decoded.
        std::optional<double> keyFrameDecodeTime;
    };

    virtual ~FrameStartReader() = default;

    // A stretch that holds the last frame starting no later than the time and the one after it
    // (where there are such frames); empty when the container cannot tell.
    virtual std::optional<Stretch> stretchAround(double seconds) = 0;
};
