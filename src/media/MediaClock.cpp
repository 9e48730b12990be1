#include "media/MediaClock.h"

#include <chrono>
#include <cmath>

double MediaClock::microseconds() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000.0;
}

qint64 MediaClock::ticks() const
{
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
