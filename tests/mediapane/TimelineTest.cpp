/*
 * Tests the timeline from its time text and scale arithmetic to the pixels and wheel handling of
 * the ruler widget. Times are whole units of 1/600 second, while the fake provider works in
 * seconds. The scale tests fix the positions and tick spacing that the canvas test then looks for
 * in a rendered image. The canvas tests set up the provider's state first and then pass it to the
 * ruler through configure.
 */
#include "mediapane/MediaGlobals.h"
#include "mediapane/TimelineCanvas.h"
#include "mediapane/TimelineScale.h"

#include "MediaTestSupport.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>

TEST(SmpteText, CountsFramesAtThirtyPerSecond)
{
    // A frame lasts 600 / 30 = 20 units and a started frame is not rounded up: 19 is still frame
    // 0, and 599 is frame 29. Hours do not wrap at 24 or stop at two digits.
    const struct
    {
        qint64 ticks;
        const char* text;
    } cases[] = {
        {0, "00:00:00.00"},
        {19, "00:00:00.00"},
        {20, "00:00:00.01"},
        {599, "00:00:00.29"},
        {600, "00:00:01.00"},
        {2160000, "01:00:00.00"},
        {100LL * 2160000, "100:00:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaGlobals::toSMPTE(c.ticks), QString::fromLatin1(c.text)) << c.ticks;
}

TEST(TimelineScale, PlacesStartAndEndOneInsideTheEdges)
{
    const TimelineScale scale(0, 36000, 320);
    EXPECT_EQ(scale.position(0), 1);
    EXPECT_EQ(scale.position(36000), 319);
    EXPECT_EQ(scale.unitsAt(1), 0);
    EXPECT_EQ(scale.unitsAt(319), 36000);
    // Positions outside the span are extrapolated, not clamped, so the pixel left of the start
    // gives a negative time.
    EXPECT_LT(scale.unitsAt(0), 0);
    // A span of no length must not be divided by: each position maps to pixel 1, each pixel maps
    // back to the start, and there are no ticks.
    const TimelineScale empty(600, 600, 320);
    EXPECT_EQ(empty.position(5000), 1);
    EXPECT_TRUE(empty.ticks(320).empty());
    EXPECT_EQ(empty.unitsAt(200), 600);
}

TEST(TimelineScale, ChoosesTheStepByPixelsPerTime)
{
    // The scale uses the width less 2, so 162 pixels for 10 s are 160 / 10 = 16 a second. A
    // density exactly on a border takes the coarser step. longEvery counts ticks: 6 steps of 5 s
    // put a long tick at every 30 s.
    const struct
    {
        qint64 seconds;
        qint64 width;
        qint64 step;
        qint64 longEvery;
    } cases[] = {
        {60, 320, 5, 6},
        {600, 320, 60, 5},
        {3600, 320, 300, 6},
        {36000, 320, 1800, 2},
        // Exactly 16 pixels a second is the 2-second row; exactly 8 the 5-second row.
        {10, 162, 2, 5},
        {10, 82, 5, 6},
        {5, 200, 1, 5},
    };
    for (const auto& c : cases) {
        const TimelineScale::Spacing s = TimelineScale(0, c.seconds * 600, c.width).spacing();
        EXPECT_EQ(s.stepSeconds, c.step) << c.seconds << " s on " << c.width;
        EXPECT_EQ(s.longEvery, c.longEvery) << c.seconds << " s on " << c.width;
    }
}

TEST(TimelineScale, TicksOfAMinuteOnThreeHundredTwentyPixels)
{
    std::vector<qint64> xs;
    std::vector<qint64> longs;
    for (const auto& tick : TimelineScale(0, 36000, 320).ticks(320)) {
        xs.push_back(tick.x);
        if (tick.isLong)
            longs.push_back(tick.x);
    }
    // Five seconds are 318 * 5 / 60 = 26.5 pixels, rounded up to 27 and moved by the 1 pixel inset
    // to 28. The start and end of the span get no tick. The sixth tick, at 30 s, is the long one:
    // 159 + 1 = 160.
    EXPECT_EQ(xs, (std::vector<qint64>{28, 54, 81, 107, 134, 160, 187, 213, 240, 266, 293}));
    EXPECT_EQ(longs, (std::vector<qint64>{160}));
}

TEST(TimelineScale, AnAbsurdSpanEndsTheTickLoopAtOnce)
{
    const auto started = std::chrono::steady_clock::now();
    // Even with steps of 1800 s this span would hold about 10^12 ticks, so the loop has to be
    // bounded by something other than the end of the span.
    const auto ticks = TimelineScale(0, qint64(1) << 60, 320).ticks(320);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LE(ticks.size(), 3u);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
}

TEST(TimelineScale, WedgeIsATrianglePointingUp)
{
    const QImage wedge = TimelineScale::createWedge(QColor(152, 230, 6));
    ASSERT_EQ(wedge.size(), QSize(9, 5));
    // Row r is opaque from column 4 - r to 4 + r: only the tip at column 4 in the top row, all
    // nine columns in the bottom row.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(qAlpha(wedge.pixel(c, r)) != 0, c >= 4 - r && c <= 4 + r) << c << "," << r;
}

TEST(TimelineCanvas, DrawsBandTicksAndCurrentMarker)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.checkLoadProgress();
    provider.endSeconds = 60.0;
    provider.setPosition(32.0);
    TimelineCanvas ruler;
    ruler.resize(320, 61);
    ruler.configure(nullptr, &provider);
    const QImage image = ruler.renderNow();
    // Rows are counted from the ruler's own text height, so the checks hold for whatever font the
    // machine has.
    const int th = ruler.textHeight();
    // The band, away from ticks and markers.
    EXPECT_EQ(QColor(image.pixel(20, th + 12)), TimelineCanvas::kBandColor);
    // A short tick at 28 (rows th+1 .. th+4), a long one at 160 (to th+8).
    EXPECT_EQ(QColor(image.pixel(28, th + 3)), TimelineCanvas::kTickColor);
    EXPECT_EQ(QColor(image.pixel(28, th + 6)), TimelineCanvas::kBandColor);
    EXPECT_EQ(QColor(image.pixel(160, th + 7)), TimelineCanvas::kTickColor);
    // The frame around the band.
    EXPECT_EQ(QColor(image.pixel(100, th)), QColor(Qt::black));
    // The current marker at 32 s: x = round(318 * 32 / 60) + 1 = 171, its wedge's base 9 wide below.
    EXPECT_EQ(QColor(image.pixel(171, th + 14)), TimelineCanvas::kCurrentColor);
    EXPECT_EQ(QColor(image.pixel(167, th + 15)), TimelineCanvas::kCurrentColor);
    // The base reaches 4 pixels to each side of 171, from 167 to 175, so 166 is the first pixel
    // outside it.
    EXPECT_NE(QColor(image.pixel(166, th + 15)), TimelineCanvas::kCurrentColor);
    EXPECT_FALSE(ruler.needsUpdate());
}

TEST(TimelineCanvas, WheelSendsOneFrameStepPerEvent)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.checkLoadProgress();
    provider.setPosition(10.0);
    TimelineCanvas ruler;
    ruler.resize(320, 61);
    ruler.configure(nullptr, &provider);
    provider.calls.clear();
    // An angle of 360 is three notches of 120 in one event. It must still move a single frame, or
    // the one notch down below would not bring the position back to 10.0.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&ruler, &up);
    const double afterUp = provider.position();
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&ruler, &down);
    EXPECT_GT(afterUp, 10.0);
    EXPECT_NEAR(provider.position(), 10.0, 1e-6);
}
