#pragma once

#include <chrono>
#include <ctime>

// The CPU time of the calling thread (user and system), as a clock: on a machine that other work
// keeps busy, a step's CPU time varies far less than its wall time, which also counts the time the
// thread waited for a core.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<rep>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};
