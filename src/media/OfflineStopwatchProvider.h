#pragma once

#include "media/MediaProvider.h"
#include "media/MovieMessageCanvas.h"

// A stopwatch as a transcript's time base: it runs from the reference's start for its duration,
// at any rate, forward or backward, and is moved like a medium. Its reading counts 1/6000 s ticks
// of the provider's microsecond clock; each running stretch is folded into the reading when it
// ends, and the reading is then clamped to [0, duration].
class OfflineStopwatchProvider : public MediaProvider
{
public:
    OfflineStopwatchProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas);

    TimeCode rawCurrentTime() override;
    TimeCode rawEndTime() override;
    void setRawCurrentTime(const TimeCode& time) override;
    void updateAttributes() override;

protected:
    double subCurrentRate() override;
    void subPause() override;
    void subPlayAt(double rate) override;
    void subStop() override;

    bool fTiming = false;
    qint64 mAnchorTicks = 0;
    qint64 mElapsedTicks = 0;
    MovieMessageCanvasRef messageCanvas;
    double mTimingRate = 0.0;

private:
    qint64 centiticks() const;
    void endTiming();
    qint64 getCurrentTicks() const;
    qint64 runningTicks() const;
    void setElapsedTicks(qint64 ticks);
    void startTiming();
};
