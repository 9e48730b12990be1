#pragma once

#include "platform/StillFrameGrabber.h"

#include <optional>

struct mpv_handle;

// Still frames from a second, paused mpv handle of their own ("vo=null", no audio), so the
// player's position and playback are untouched. The medium is opened at the first request and
// kept for the later ones.
//
// The calls are synchronous: each waits on the handle's own event queue (never on the Qt event
// loop, so no other code runs meanwhile) for at most the timeout. The frame for a time is the one
// an exact seek of the player to that time shows: the one on screen at that time, whose interval
// holds it, so a time on a frame's start gives that frame and a time within it as well.
class MpvStillFrameGrabber : public StillFrameGrabber
{
public:
    // source: an absolute file path, or an http(s) URL when isUrl is true.
    explicit MpvStillFrameGrabber(const QString& source, bool isUrl = false, int timeoutMs = 10000);
    ~MpvStillFrameGrabber() override;
    MpvStillFrameGrabber(const MpvStillFrameGrabber&) = delete;
    MpvStillFrameGrabber& operator=(const MpvStillFrameGrabber&) = delete;

    QImage frameAt(double seconds, QString* error = nullptr) override;
    void setVideoFrameTimes(std::shared_ptr<const VideoFrameTimes> times) override
    {
        mFrameTimes = std::move(times);
    }

    // The time of the frame the last successful request gave.
    std::optional<double> lastFrameTime() const { return mLastFrameTime; }
    bool isOpen() const { return mOpen; }

private:
    bool open(QString* error);
    // Waits for an event of that id; false on timeout, an error end of the medium or shutdown.
    bool waitFor(int eventId, int timeoutMs, QString* error);

    QString mSource;
    bool mIsUrl = false;
    int mTimeoutMs = 10000;
    mpv_handle* mHandle = nullptr;
    bool mOpen = false;
    bool mBroken = false;
    QString mOpenError;
    std::optional<double> mStart;
    std::optional<double> mDuration;
    std::optional<double> mLastFrameTime;
    bool mPicture = false;
    bool mTransportStream = false;
    std::shared_ptr<const VideoFrameTimes> mFrameTimes;
};
