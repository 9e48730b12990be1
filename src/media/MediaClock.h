#pragma once

#include <QTime>
#include <QtGlobal>

#include <memory>

// The clocks a media provider reads: a monotonic microsecond counter (stopwatch, emulated scans,
// seek timing), the tick count in sixtieths of a second (the unmute memory) and the local time of
// day (the time-of-day clock). Providers take the system clock unless a test hands them one it
// can step.
class MediaClock
{
public:
    MediaClock() = default;
    virtual ~MediaClock() = default;
    MediaClock(const MediaClock&) = delete;
    MediaClock& operator=(const MediaClock&) = delete;

    // Microseconds of the program's tick clock (TickClock), which only grows.
    virtual double microseconds() const;
    // Sixtieths of a second of the same counter.
    virtual qint64 ticks() const;
    // The local time of day now.
    virtual QTime timeOfDay() const;

    // The one system clock, shared by every provider that is given no other.
    static std::shared_ptr<MediaClock> system();
};
