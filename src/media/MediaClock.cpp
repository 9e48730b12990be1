/*
 * Serves time from the tick clock and Qt's local time.
 */
#include "media/MediaClock.h"

#include "system/TickClock.h"

#include <cmath>

double MediaClock::microseconds() const
{
    return TickClock::microseconds();
}

qint64 MediaClock::ticks() const
{
    // Calls the virtual microseconds(), so an override moves the ticks too; 50,000 microseconds
    // give 3.
    return qint64(std::floor(microseconds() * 60.0 / 1'000'000.0));
}

QTime MediaClock::timeOfDay() const
{
    return QTime::currentTime();
}

std::shared_ptr<MediaClock> MediaClock::system()
{
    static const std::shared_ptr<MediaClock> clock = std::make_shared<MediaClock>();
    return clock;
}
