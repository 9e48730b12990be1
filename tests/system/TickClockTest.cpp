/*
 * Checks TickClock's readings in nanoseconds, microseconds and sixtieths of a second, first
 * against the C++ steady clock and then against sources the tests install. The source is shared by
 * the whole process, threads included, so a test that installs one changes the time for all
 * readers until the fixture puts the system clock back.
 */
#include "system/TickClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class TickClockTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so an installed source does not reach the next test.
    void TearDown() override { TickClock::reset(); }
};

} // namespace

TEST_F(TickClockTest, TheSystemClockIsTheMonotonicOneAndNeverGoesBack)
{
    EXPECT_TRUE(TickClock::isSystem());
    // The C++ library's steady clock reads the same monotonic clock here, so ours falls between
    // two of its readings: one origin, one unit.
    const auto before = std::chrono::steady_clock::now().time_since_epoch();
    const TickClock::Ticks reading = TickClock::now();
    const auto after = std::chrono::steady_clock::now().time_since_epoch();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);

    TickClock::Ticks last = TickClock::now();
    for (int i = 0; i < 1000; ++i) {
        const TickClock::Ticks next = TickClock::now();
        ASSERT_GE(next, last);
        last = next;
    }
}

TEST_F(TickClockTest, AnInstalledSourceStepsEveryReading)
{
    TickClock::Ticks now = 10s;
    // The source captures by reference, so assigning to now in the loop moves the clock without
    // another install.
    TickClock::install([&now] { return now; });
    EXPECT_FALSE(TickClock::isSystem());

    // Sixtieths round down: 16,666,666 ns times 60 is 999,999,960 ns, short of a second, so the
    // count stays 600; one nanosecond more gives 601.
    const struct
    {
        TickClock::Ticks reading;
        double microseconds;
        qint64 sixtieths;
    } cases[] = {
        {10s, 10'000'000.0, 600},
        {10s + 16'666'666ns, 10'016'666.666, 600}, // just short of the next sixtieth
        {10s + 16'666'667ns, 10'016'666.667, 601},
        {1500ns, 1.5, 0},
        {0ns, 0.0, 0},
    };
    for (const auto& c : cases) {
        now = c.reading;
        EXPECT_EQ(TickClock::now(), c.reading);
        EXPECT_DOUBLE_EQ(TickClock::microseconds(), c.microseconds) << c.reading.count();
        EXPECT_EQ(TickClock::sixtieths(), c.sixtieths) << c.reading.count();
    }

    // Installing an empty function has the same effect as reset().
    TickClock::install({});
    EXPECT_TRUE(TickClock::isSystem());
    TickClock::install([] { return 5s; });
    TickClock::reset();
    EXPECT_TRUE(TickClock::isSystem());
    EXPECT_GT(TickClock::now(), 0ns);
}

TEST_F(TickClockTest, WorkersReadTheInstalledSource)
{
    TickClock::install([] { return 42s; });
    TickClock::Ticks seen{};
    std::thread worker([&seen] { seen = TickClock::now(); });
    // seen may be read only after the join, which orders the worker's write before it.
    worker.join();
    EXPECT_EQ(seen, 42s);
}
