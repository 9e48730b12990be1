/*
 * Computes a stopwatch reading on demand from a stored part and, while timing, a running part
 * measured from an anchor on the clock. Starting sets the anchor; ending folds the running part
 * into the stored one. A change of rate or position therefore ends the timing first and starts it
 * again afterwards, so that each stretch is counted once and at its own rate.
 */
#include "media/OfflineStopwatchProvider.h"

#include "document/MediaReference.h"
#include "media/MediaIcons.h"
#include "timecode/SaturatingMath.h"

#include <cmath>

OfflineStopwatchProvider::OfflineStopwatchProvider(std::shared_ptr<MediaReference> media,
                                                   MovieMessageCanvas* canvas)
    : MediaProvider(std::move(media)), messageCanvas(canvas)
{
    if (MovieMessageCanvas* target = messageCanvas.get()) {
        target->setMessage(QStringLiteral("Using stopwatch timer."));
        target->setIcon(MediaIcons::named(QStringLiteral("mediaStopwatchIcon")));
        target->setCanvasVisible(true);
    }
    updateAttributes();
}

qint64 OfflineStopwatchProvider::centiticks() const
{
    // One tick lasts about 166.67 microseconds, so 1'000'000 microseconds give 6000 ticks.
    return SaturatingMath::roundToInt64(clock().microseconds() / (1'000'000.0 / 6000.0));
}

// Rates and durations come from commands and documents: any size saturates instead of overflowing.
qint64 OfflineStopwatchProvider::runningTicks() const
{
    // The sign of the rate gives the direction: at rate -2, 6000 ticks since the anchor count as
    // -12000.
    return SaturatingMath::truncToInt64(mTimingRate *
                                        double(SaturatingMath::satSub(centiticks(), mAnchorTicks)));
}

qint64 OfflineStopwatchProvider::getCurrentTicks() const
{
    if (!fTiming) {
        return mElapsedTicks;
    }
    // This sum is not clamped: while timing, the reading can pass the duration or fall below zero
    // until endTiming folds it in.
    return SaturatingMath::satAdd(mElapsedTicks, runningTicks());
}

void OfflineStopwatchProvider::startTiming()
{
    fTiming = true;
    mAnchorTicks = centiticks();
}

void OfflineStopwatchProvider::endTiming()
{
    if (!fTiming) {
        return;
    }
    // mTimingRate must still hold the rate of the stretch that ends here, since runningTicks
    // multiplies by it.
    setElapsedTicks(SaturatingMath::satAdd(mElapsedTicks, runningTicks()));
    fTiming = false;
}

void OfflineStopwatchProvider::setElapsedTicks(qint64 ticks)
{
    // A duration of 10 s gives a limit of 60000 ticks; a negative duration counts as 0 and holds
    // the reading there.
    const qint64 limit = SaturatingMath::truncToInt64(mMedia->duration * 6000.0);
    mElapsedTicks = ticks < 0 ? 0 : std::min(ticks, std::max<qint64>(limit, 0));
}

TimeCode OfflineStopwatchProvider::rawCurrentTime()
{
    return TimeCode(getCurrentTicks(), 6000);
}

TimeCode OfflineStopwatchProvider::rawEndTime()
{
    return TimeCode::fromSeconds(mMedia->duration);
}

void OfflineStopwatchProvider::setRawCurrentTime(const TimeCode& time)
{
    const qint64 ticks = SaturatingMath::truncToInt64(time.getTime(6000));
    if (fTiming) {
        // The reading folded in here is replaced at once. What counts is the fresh anchor set
        // afterwards: with the old one, the time already run would be added to the new position.
        endTiming();
        mElapsedTicks = ticks;
        startTiming();
    } else {
        mElapsedTicks = ticks;
    }
}

double OfflineStopwatchProvider::subCurrentRate()
{
    return mTimingRate;
}

void OfflineStopwatchProvider::subPause()
{
    subStop();
}

void OfflineStopwatchProvider::subPlayAt(double rate)
{
    // Closes the stretch at the old rate before the rate changes; when nothing is running this
    // does nothing.
    endTiming();
    mTimingRate = rate;
    startTiming();
}

void OfflineStopwatchProvider::subStop()
{
    // Must come before the rate is cleared, or the last stretch would be multiplied by 0 and lost.
    endTiming();
    mTimingRate = 0.0;
}

void OfflineStopwatchProvider::updateAttributes()
{
    MediaAttributes& record = mutableAttrs();
    record.provider = QStringLiteral("Stopwatch");
    record.canGetPosition = true;
    record.canSetPosition = true;
    record.canPlayVariableRate = true;
    record.canFastForward = true;
    record.canPause = true;
    record.canPlay = true;
    record.canPlayBackwards = true;
    record.canRewind = true;
    record.canStep = true;
    record.canStepBack = true;
    record.canStop = true;
    record.stepSize = 0.0;
    setIcons(MediaIcons::named(QStringLiteral("clock_icon")), QImage());
    mStartTime = TimeCode::fromSeconds(mMedia->start);
}
