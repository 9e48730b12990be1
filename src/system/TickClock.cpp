/*
 * Reads a monotonic time through one process-wide hook: an installed source answers if there is
 * one, otherwise CLOCK_MONOTONIC does. Both microseconds() and sixtieths() convert what now()
 * returns, so an installed source moves them too.
 */
#include "system/TickClock.h"

#include "system/ProcessHook.h"

#include <time.h>

namespace {

ProcessHook<TickClock::Source>& hook()
{
    // Built on the first call, so callers running during static initialisation find it ready.
    static ProcessHook<TickClock::Source> instance;
    return instance;
}

} // namespace

TickClock::Ticks TickClock::now()
{
    const Source source = hook().get();
    return source ? source() : systemNow();
}

double TickClock::microseconds()
{
    return static_cast<double>(now().count()) / 1000.0;
}

qint64 TickClock::sixtieths()
{
    return std::chrono::floor<Sixtieths>(now()).count();
}

TickClock::Ticks TickClock::systemNow()
{
    // Named explicitly rather than through std::chrono::steady_clock, whose origin and suspend
    // behaviour the standard leaves open.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void TickClock::install(Source source)
{
    hook().install(std::move(source));
}

void TickClock::reset()
{
    hook().reset();
}

bool TickClock::isSystem()
{
    return hook().isDefault();
}
