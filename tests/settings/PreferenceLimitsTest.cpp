/*
 * Checks that out-of-range preferences stay stored as given while the values derived for a timer
 * or a window are clamped.
 */
#include "TestSupport.h"

#include "settings/AppPreferences.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Values a user typed are kept as typed; what a timer or a window is given stays within reach.
TEST(PreferenceLimitsTest, TimerIntervalsAndWindowSizesAreClampedWhereUsed)
{
    struct IntervalCase
    {
        qint64 minutes;
        int milliseconds;
    };
    AppPreferences prefs;
    // 35791 is the largest count of whole minutes whose milliseconds fit an int: 2147483647 /
    // 60000 rounds down to 35791, giving 2147460000. Anything above it yields that value, and zero
    // or less yields one minute.
    for (const IntervalCase& c : {IntervalCase{10, 600000}, IntervalCase{0, 60000}, IntervalCase{-5, 60000},
                                  IntervalCase{35791, 35791 * 60000},
                                  IntervalCase{40000, (std::numeric_limits<int>::max() / 60000) * 60000},
                                  IntervalCase{std::numeric_limits<qint64>::max(),
                                               (std::numeric_limits<int>::max() / 60000) * 60000}}) {
        prefs.setAutosaveInterval(c.minutes);
        EXPECT_EQ(prefs.autosaveTimerInterval(), c.milliseconds) << c.minutes;
        EXPECT_EQ(prefs.autosaveInterval(), c.minutes);
    }

    struct SizeCase
    {
        QSizeF stored;
        QSize shown;
    };
    const QSize screen(1920, 1080);
    // Each dimension is clamped by itself, up to 400 by 200 and down to the screen.
    for (const SizeCase& c :
         {SizeCase{QSizeF(1024, 800), QSize(1024, 800)}, SizeCase{QSizeF(100000, 1e12), QSize(1920, 1080)},
          SizeCase{QSizeF(10, -3), QSize(400, 200)}}) {
        prefs.setNewWindowDimensions(c.stored);
        EXPECT_EQ(prefs.newWindowSizeWithin(screen), c.shown);
    }
}

} // namespace
