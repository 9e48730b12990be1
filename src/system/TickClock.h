#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

// The program's one tick clock. A reading is the time since an origin that is fixed for the whole
// process (on Linux the start of the computer, CLOCK_MONOTONIC: time spent suspended is not
// counted), in ticks of one nanosecond. Readings never go backwards, on any thread; they are for
// measuring and comparing, never for showing a time of day.
//
// Everything that compares times reads this clock, so a test that installs its own source steps
// every reader at once. install() and reset() may come from any thread.
class TickClock
{
public:
    using Ticks = std::chrono::nanoseconds;
    // The readers whose counts go in sixtieths of a second (timers, backup names, button waits).
    using Sixtieths = std::chrono::duration<qint64, std::ratio<1, 60>>;
    using Source = std::function<Ticks()>;

    static Ticks now();
    // The reading in microseconds (fractions kept), and in whole sixtieths of a second (rounded
    // down).
    static double microseconds();
    static qint64 sixtieths();

    // The operating system's clock, whatever is installed.
    static Ticks systemNow();

    // Puts a source in place of the system's; an empty one puts the system's back.
    static void install(Source source);
    static void reset();
    static bool isSystem();
};
