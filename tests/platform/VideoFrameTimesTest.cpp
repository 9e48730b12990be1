/*
 * Pins down which video frame counts as on screen at a time, and where that frame, its end and the
 * frame before it lie. The starts come from an even spacing, a complete list or a reader that
 * supplies stretches of them on demand, and one rule has to hold for the three. The tables put
 * times just before and just after each limit: half a millisecond ahead of a start, and the end of
 * the last frame. Everything is computed from numbers, without a medium.
 */
#include "platform/VideoFrameTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

TEST(VideoFrameTimesTest, TheFrameOnScreenAtATimeIsTheLastThatStartsByThen)
{
    // About 33.37 ms, a length that binary fractions cannot hold exactly, so starts far into the
    // row show up rounding errors.
    const double ntsc = 1001.0 / 30000.0;
    const VideoFrameTimes even = VideoFrameTimes::evenlySpaced(10.0, ntsc, 100);
    // The last argument is the length of the last frame, which no following start limits: it lasts
    // from 0.14 to 0.16.
    const VideoFrameTimes listed = VideoFrameTimes::listed({0.0, 0.06, 0.063, 0.14}, 0.02);
    struct Case
    {
        const VideoFrameTimes* times;
        double at;
        std::optional<double> start;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At 11.0 s, 29.97 frame lengths have passed, so frame 29 is on screen. In the list, 0.0599 is
    // 0.1 ms short of 0.06 and counts as on it, while 0.062 is a whole millisecond short of 0.063
    // and stays with 0.06.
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
        // From here on both are present or both are absent, so testing one is enough before
        // reading the two.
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

struct FrameCase
{
    double at;
    std::optional<double> start;
};

// Compares the answers for a row of times. A failed ASSERT leaves this function but not the test
// that called it, so the other source of frame times is still checked.
void expectStarts(const VideoFrameTimes& times, const std::vector<FrameCase>& cases)
{
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.at);
        const std::optional<double> start = times.startOfFrameAt(c.at);
        ASSERT_EQ(start.has_value(), c.start.has_value());
        if (start) {
            EXPECT_NEAR(*start, *c.start, 1e-9);
        }
    }
}

// The tolerance works at starts and not at the end. 0.0396 is 0.4 ms short of 0.04 and already
// gives that frame, but 0.1598, only 0.2 ms short of the end at 0.16, still gives the last frame,
// as no other follows. Before the first frame, -0.0004 gives frame 0 and -0.0006 none.
TEST(VideoFrameTimesTest, EvenlySpacedAndListedFramesGiveOneAnswer)
{
    // The same four frames of 40 ms either way: within the last one, even a moment before its
    // end, it is on screen; from its end on no frame is.
    const std::vector<FrameCase> cases = {
        {-0.0006, std::nullopt}, {-0.0004, 0.0},  {0.0, 0.0},           {0.0394, 0.0},
        {0.0396, 0.04},          {0.1198, 0.12},  {0.15, 0.12},         {0.1596, 0.12},
        {0.1598, 0.12},          {0.15999, 0.12}, {0.16, std::nullopt}, {0.1604, std::nullopt},
    };
    {
        SCOPED_TRACE("evenly spaced");
        expectStarts(VideoFrameTimes::evenlySpaced(0.0, 0.04, 4), cases);
    }
    {
        SCOPED_TRACE("listed");
        expectStarts(VideoFrameTimes::listed({0.0, 0.04, 0.08, 0.12}, 0.04), cases);
    }
}

TEST(VideoFrameTimesTest, FramesCloserThanTheRoundingOfTimesAreEachTheirOwn)
{
    // A frame that starts a moment after the time counts as on it only when it is nearer than
    // the start of the frame that holds the time: frames 10 microseconds or 0.1 ms apart are not
    // passed over.
    {
        SCOPED_TRACE("listed");
        // 0.000004 is 4 microseconds past the first start and 6 short of the second, so it stays
        // with the first; 0.000007 is 3 short of the second and goes to it. Likewise 0.08004 stays
        // with 0.08 and 0.08007 goes to 0.0801.
        expectStarts(VideoFrameTimes::listed({0.0, 0.00001, 0.08, 0.0801, 0.16}, 0.08), {{0.0, 0.0},
                                                                                         {0.000004, 0.0},
                                                                                         {0.000007, 0.00001},
                                                                                         {0.00001, 0.00001},
                                                                                         {0.0799, 0.08},
                                                                                         {0.08, 0.08},
                                                                                         {0.08004, 0.08},
                                                                                         {0.08007, 0.0801},
                                                                                         {0.0801, 0.0801},
                                                                                         {0.1, 0.0801},
                                                                                         {0.16, 0.16}});
    }
    {
        SCOPED_TRACE("evenly spaced");
        // Frames of 0.1 ms: 0.00052 is nearer to 0.0005 and 0.00058 nearer to 0.0006.
        expectStarts(VideoFrameTimes::evenlySpaced(0.0, 0.0001, 1000),
                     {{0.0, 0.0}, {0.00052, 0.0005}, {0.00058, 0.0006}, {0.0999, 0.0999}});
    }
}

TEST(VideoFrameTimesTest, AFrameKnowsWhereTheOneBeforeItStarts)
{
    const VideoFrameTimes even = VideoFrameTimes::evenlySpaced(1.0, 0.04, 10);
    const VideoFrameTimes listed = VideoFrameTimes::listed({0.0, 0.00001, 0.08}, 0.08);
    EXPECT_FALSE(even.frameAt(1.01)->previousStart.has_value());
    // 1.05 lies in the second frame, from 1.04 to 1.08, so the one before starts at 1.0. The first
    // frame has none before it.
    EXPECT_NEAR(even.frameAt(1.05)->previousStart.value_or(-1), 1.0, 1e-12);
    EXPECT_FALSE(listed.frameAt(0.0)->previousStart.has_value());
    EXPECT_EQ(listed.frameAt(0.00002)->previousStart, 0.0);
    EXPECT_EQ(listed.frameAt(0.1)->previousStart, 0.00001);
    // A list holds starts alone, so it cannot tell a decode time; the reader below supplies one
    // with its stretch.
    EXPECT_FALSE(listed.frameAt(0.1)->keyFrameDecodeTime.has_value());
}

// Hands out stretches of a list of frame starts: the frames within a second either side of the
// time asked for.
class SlicingReader : public FrameStartReader
{
public:
    // The end is that of the last frame, which the starts alone do not tell.
    SlicingReader(std::vector<double> starts, double end) : mStarts(std::move(starts)), mEnd(end) {}

    // Goes through the complete list for each call. The stretch is marked as reaching the first
    // frame only when index 0 is in it, and gets an end only when the last frame is in it;
    // elsewhere its edges are just where the reader stopped. With no start near the time, the
    // stretch comes back without starts rather than as a refusal.
    std::optional<Stretch> stretchAround(double seconds) override
    {
        // Counted before the refusal, so refused calls count too.
        ++calls;
        if (refuse)
            return std::nullopt;
        Stretch stretch;
        for (size_t i = 0; i < mStarts.size(); ++i)
            if (std::abs(mStarts[i] - seconds) <= 1.0) {
                stretch.fromFirstFrame = stretch.fromFirstFrame || i == 0;
                stretch.starts.push_back(mStarts[i]);
                if (i + 1 == mStarts.size())
                    stretch.end = mEnd;
            }
        // The whole second below the time asked for, 2.0 for 2.7, so a test can tell from a frame
        // which call its stretch came from.
        stretch.keyFrameDecodeTime = std::floor(seconds);
        return stretch;
    }

    bool refuse = false;
    int calls = 0;

private:
    std::vector<double> mStarts;
    double mEnd;
};

TEST(VideoFrameTimesTest, FramesReadAsNeededFollowTheSameRule)
{
    std::vector<double> starts;
    // Frames 40 ms apart with some moved later by 0.1 ms, 20 ms or both: frame 7 starts at 0.3001
    // instead of 0.28. The largest shift is smaller than the step, so the starts stay in ascending
    // order.
    for (int i = 0; i < 200; ++i)
        starts.push_back(i * 0.04 + (i % 3 == 1 ? 0.0001 : 0.0) + (i % 5 == 2 ? 0.02 : 0.0));
    const VideoFrameTimes listed = VideoFrameTimes::listed(starts, 0.04);
    // The end matches the length of 0.04 given to the list, or the two would differ after the last
    // start.
    auto reader = std::make_shared<SlicingReader>(starts, starts.back() + 0.04);
    const VideoFrameTimes read = VideoFrameTimes::readAsNeeded(reader);
    EXPECT_TRUE(read.isReadAsNeeded());
    EXPECT_FALSE(read.isEvenlySpaced());
    // The number of frames is not known when they are read in stretches.
    EXPECT_EQ(read.frameCount(), 0);
    // Runs from before the first frame to past the end of the last at 8.0001, with a step that
    // falls on different places within the frames.
    for (double at = -0.01; at < 8.05; at += 0.0037) {
        SCOPED_TRACE(at);
        const std::optional<VideoFrameTimes::Frame> expected = listed.frameAt(at);
        const std::optional<VideoFrameTimes::Frame> got = read.frameAt(at);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (got) {
            // Compared exactly, as both sides give back the same stored numbers.
            EXPECT_EQ(got->start, expected->start);
            EXPECT_EQ(got->previousStart, expected->previousStart);
            // Holds only if the stretch was asked for within the same whole second. A stretch kept
            // from 2.9 and used again for 3.1 would bring 2 instead of 3.
            EXPECT_EQ(got->keyFrameDecodeTime, std::floor(at));
        }
    }
    reader->refuse = true;
    EXPECT_FALSE(read.frameAt(1.0).has_value());
    const int calls = reader->calls;
    // NaN has to be turned away before the reader is asked, which the unchanged number of calls
    // shows.
    EXPECT_FALSE(read.frameAt(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_EQ(reader->calls, calls);
}

TEST(VideoFrameTimesTest, UnusableTimesTellNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Lengths or counts of zero, a start that is NaN, an empty list and one out of order must all
    // behave like an object made without frames.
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

// The end belongs to the frame that the start rule picks: 0.0599 counts as on 0.06, so the answer
// is 0.063 and not 0.06. The last frame has no successor and ends after its own length, the listed
// one at 0.14 + 0.02 = 0.16.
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
