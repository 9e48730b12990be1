#include "platform/VideoFrameTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

TEST(VideoFrameTimesTest, TheFrameOnScreenAtATimeIsTheLastThatStartsByThen)
{
    const double ntsc = 1001.0 / 30000.0;
    const VideoFrameTimes even = VideoFrameTimes::evenlySpaced(10.0, ntsc, 100);
    const VideoFrameTimes listed = VideoFrameTimes::listed({0.0, 0.06, 0.063, 0.14}, 0.02);
    struct Case
    {
        const VideoFrameTimes* times;
        double at;
        std::optional<double> start;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {&even, 10.0, 10.0},
        {&even, 11.0, 10.0 + 29 * ntsc},
        // A start less than half a millisecond later counts as on the time.
        {&even, 10.0 + 30 * ntsc - 0.0004, 10.0 + 30 * ntsc},
        {&even, 10.0 + 30 * ntsc - 0.0006, 10.0 + 29 * ntsc},
        {&even, 10.0 + 99.5 * ntsc, 10.0 + 99 * ntsc},
        {&even, 10.0 + 100 * ntsc, std::nullopt},
        {&even, 9.99, std::nullopt},
        {&even, nan, std::nullopt},
        {&listed, 0.0, 0.0},
        {&listed, 0.0599, 0.06},
        {&listed, 0.062, 0.06},
        {&listed, 0.1, 0.063},
        {&listed, 0.159, 0.14},
        {&listed, 0.16, std::nullopt},
        {&listed, -0.01, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const std::optional<double> start = c.times->startOfFrameAt(c.at);
        ASSERT_EQ(start.has_value(), c.start.has_value());
        if (start) {
            EXPECT_NEAR(*start, *c.start, 1e-9);
        }
    }
    EXPECT_TRUE(even.isEvenlySpaced());
    EXPECT_EQ(even.frameCount(), 100);
    EXPECT_FALSE(listed.isEvenlySpaced());
    EXPECT_EQ(listed.frameCount(), 4);
}

TEST(VideoFrameTimesTest, UnusableTimesTellNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const VideoFrameTimes unusable[] = {
        VideoFrameTimes(),
        VideoFrameTimes::evenlySpaced(0.0, 0.0, 10),
        VideoFrameTimes::evenlySpaced(0.0, 0.04, 0),
        VideoFrameTimes::evenlySpaced(nan, 0.04, 10),
        VideoFrameTimes::listed({}, 0.04),
        VideoFrameTimes::listed({0.0, 0.2, 0.1}, 0.04),
        VideoFrameTimes::listed({0.0, 0.04}, 0.0),
    };
    for (const VideoFrameTimes& times : unusable) {
        EXPECT_EQ(times.frameCount(), 0);
        EXPECT_FALSE(times.startOfFrameAt(0.0).has_value());
    }
}

TEST(VideoFrameTimesTest, AFrameEndsWhereTheNextStarts)
{
    const double ntsc = 1001.0 / 30000.0;
    const VideoFrameTimes even = VideoFrameTimes::evenlySpaced(10.0, ntsc, 100);
    const VideoFrameTimes listed = VideoFrameTimes::listed({0.0, 0.06, 0.063, 0.14}, 0.02);
    struct Case
    {
        const VideoFrameTimes* times;
        double at;
        std::optional<double> end;
    };
    const Case cases[] = {
        {&even, 10.0, 10.0 + ntsc},
        {&even, 10.0 + 30.5 * ntsc, 10.0 + 31 * ntsc},
        {&even, 10.0 + 99.5 * ntsc, 10.0 + 100 * ntsc},
        {&even, 10.0 + 100 * ntsc, std::nullopt},
        {&listed, 0.0, 0.06},
        {&listed, 0.0599, 0.063},
        {&listed, 0.1, 0.14},
        {&listed, 0.15, 0.16},
        {&listed, -0.01, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const std::optional<double> end = c.times->endOfFrameAt(c.at);
        ASSERT_EQ(end.has_value(), c.end.has_value());
        if (end) {
            EXPECT_NEAR(*end, *c.end, 1e-9);
        }
    }
}

} // namespace
