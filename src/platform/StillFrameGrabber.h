#pragma once

#include <QImage>
#include <QString>

#include <memory>

class VideoFrameTimes;

// Pictures of a medium at given times without disturbing its playback (still-frame export, the
// frame under a timecode).
class StillFrameGrabber
{
public:
    virtual ~StillFrameGrabber() = default;

    // The frame at a time in seconds of the medium's own clock, at the video's own size; a null
    // image with *error set when there is none (no video, time outside the medium, engine error).
    virtual QImage frameAt(double seconds, QString* error = nullptr) = 0;

    // Where the medium's frames start (from a probe of the file), so that the frame for a time is
    // found in one seek; null: not known.
    virtual void setVideoFrameTimes(std::shared_ptr<const VideoFrameTimes> times) { Q_UNUSED(times); }
};
