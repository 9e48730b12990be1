#pragma once

#include "platform/VideoFrameTimes.h"

#include <QString>

#include <memory>

// The frame starts of one video stream of a file whose container indexes only its key frames
// (Matroska, WebM) or nothing at all (MPEG transport streams), read with libavformat from the
// packets around each time asked for: its demuxer goes to a key frame before the time, and the
// packets from there are read, never decoded, until every frame that can start at or just after
// the time has been seen. The packets carry the times the player shows the frames at, so an exact
// seek can go straight to the frame on screen at a time, as it does where an index lists every
// frame.
//
// Nothing is read until the first question; the file is then opened once and kept open. What was
// read last is kept, so that the times of nearby seeks (a scan, a skip back and forth) are answered
// without reading again. Each answer gives up after a fraction of a second (a slow disk, a damaged
// file), and the caller then does without.
class DemuxedFrameStarts : public FrameStartReader
{
public:
    enum class Seeking {
        // The demuxer goes to the key frame at or before a time (from the container's index of
        // key frames).
        ToKeyFrame,
        // The demuxer goes to a packet stamped near the time, often after the key frame before it:
        // the reader looks further back until it finds one.
        NearTime,
    };

    // streamId: the container's own number of the stream (a Matroska track, a transport stream's
    // packet identifier); streamStart: the time of its first frame.
    DemuxedFrameStarts(const QString& absolutePath, int streamId, double streamStart, Seeking seeking);
    ~DemuxedFrameStarts() override;
    DemuxedFrameStarts(const DemuxedFrameStarts&) = delete;
    DemuxedFrameStarts& operator=(const DemuxedFrameStarts&) = delete;

    std::optional<Stretch> stretchAround(double seconds) override;

    // How many answers needed the file read (rather than what was read before).
    int fileReads() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};
