#include "timecode/FrameLabel.h"
#include "TimeCodePrinting.h"
#include "timecode/TimeCode.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A document rate with the length of its media's frames: the real 1000/1001 rates, whose frames
// the 29.97 and 59.94 codes count on a grid of 2997 and 5994 units that drifts from them by a
// millionth.
struct Rate
{
    const char* name;
    qint64 code;
    double frameSeconds;
};

const Rate kRates[] = {
    {"23.976", TimeCode::kRate23976, 1001.0 / 24000.0},
    {"24", TimeCode::kRate24, 1.0 / 24.0},
    {"25", TimeCode::kRate25, 1.0 / 25.0},
    {"29.97", TimeCode::kRate2997, 1001.0 / 30000.0},
    {"29.97 drop-frame", TimeCode::kRate2997Drop, 1001.0 / 30000.0},
    {"30", TimeCode::kRate30, 1.0 / 30.0},
    {"59.94", TimeCode::kRate5994, 1001.0 / 60000.0},
    {"59.94 drop-frame", TimeCode::kRate5994Drop, 1001.0 / 60000.0},
};

// Frames around the places where labels carry or skip numbers, up to two hours in.
const qint64 kFrames[] = {0,    1,     12,    13,     805,    806,    1798,  1799,
                          1800, 17981, 17982, 107891, 107892, 215784, 431568};

// The time of frame k at the rate's own grid, as a label written at the rate.
QString labelOf(qint64 frame, qint64 rate)
{
    return TimeCode(frame * TimeCode::fpsFrameSize(rate), TimeCode::fpsFrameBase(rate)).toString(rate);
}

// The media clock keeps 1/6000 s.
double onTheClock(double seconds)
{
    return std::round(seconds * 6000.0) / 6000.0;
}

} // namespace

TEST(FrameLabel, TheFrameOnScreenIsNamedWhereverTheClockStandsInIt)
{
    for (const Rate& rate : kRates) {
        for (const qint64 frame : kFrames) {
            SCOPED_TRACE(std::string(rate.name) + " frame " + std::to_string(frame));
            const double start = double(frame) * rate.frameSeconds;
            const double end = start + rate.frameSeconds;
            const QString expected = labelOf(frame, rate.code);
            // The frame's own start as the player reads it, a microsecond either side of it, and on
            // the media clock's grid.
            for (const double at : {start, start - 1e-6, start + 1e-6, onTheClock(start)}) {
                EXPECT_EQ(FrameLabel::ofShownFrame(at, at - start + end, rate.code).toString(rate.code),
                          expected);
                EXPECT_EQ(FrameLabel::ofShownFrame(at, std::nullopt, rate.code).toString(rate.code),
                          expected);
            }
            // Without a frame's start (sound, or pictures whose starts are not known) the clock
            // itself, anywhere in the label's own frame: its start, just short of it, its later half.
            const double labelStart =
                TimeCode(frame * TimeCode::fpsFrameSize(rate.code), TimeCode::fpsFrameBase(rate.code))
                    .getSeconds();
            const double labelSeconds = TimeCode::fpsFrameDuration(rate.code);
            for (const double part : {0.0, 0.4, 0.5, 0.6, 0.95}) {
                const double at = labelStart + part * labelSeconds;
                EXPECT_EQ(FrameLabel::ofMoment(at, rate.code).toString(rate.code), expected) << part;
                EXPECT_EQ(FrameLabel::ofMoment(onTheClock(at), rate.code).toString(rate.code), expected)
                    << part;
            }
            EXPECT_EQ(FrameLabel::ofMoment(labelStart - 1e-6, rate.code).toString(rate.code), expected);
        }
    }
}

TEST(FrameLabel, OneFrameStepIsOneLabelStepWhenTheRatesAgree)
{
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        for (qint64 frame = 17970; frame < 18000; ++frame) {
            const double start = double(frame) * rate.frameSeconds;
            const TimeCode here = FrameLabel::ofShownFrame(start, start + rate.frameSeconds, rate.code);
            const TimeCode next = FrameLabel::ofShownFrame(start + rate.frameSeconds,
                                                           start + 2.0 * rate.frameSeconds, rate.code);
            EXPECT_EQ(next.getFrames(rate.code) - here.getFrames(rate.code), 1) << frame;
        }
    }
}

TEST(FrameLabel, FramesOffTheGridAreNamedByALabelThatShowsThemAgain)
{
    // Media at one rate under a document at another: the label is the first that starts inside
    // the frame on screen, so that going to it shows that frame; where frames are shorter than
    // labels and none starts inside one, the label during which it began.
    struct Case
    {
        const char* what;
        double frameSeconds;
        qint64 rate;
    };
    const Case cases[] = {
        {"29.97 under 30", 1001.0 / 30000.0, TimeCode::kRate30},
        {"23.976 under 25", 1001.0 / 24000.0, TimeCode::kRate25},
        {"23.976 under 24", 1001.0 / 24000.0, TimeCode::kRate24},
        {"25 under 30", 1.0 / 25.0, TimeCode::kRate30},
        {"30 under 25", 1.0 / 30.0, TimeCode::kRate25},
        {"29.97 under 25", 1001.0 / 30000.0, TimeCode::kRate25},
        {"59.94 under 30", 1001.0 / 60000.0, TimeCode::kRate30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double labelSeconds = TimeCode::fpsFrameDuration(c.rate);
        for (qint64 frame = 0; frame < 3000; ++frame) {
            const double start = double(frame) * c.frameSeconds;
            const double end = start + c.frameSeconds;
            const double at = FrameLabel::ofShownFrame(start, end, c.rate).getSeconds();
            if (c.frameSeconds >= labelSeconds) {
                EXPECT_GE(at, start - FrameLabel::kStartTolerance) << frame;
                EXPECT_LT(at, end) << frame;
            } else {
                // Within the frame when a label starts there, else the label that holds its start.
                EXPECT_LT(at, end) << frame;
                EXPECT_GT(at + labelSeconds, start) << frame;
            }
        }
    }
}

TEST(FrameLabel, LabelsAreOnTheRatesGridWithTheDropFrameNumbers)
{
    // 00:01:00;02 is the first label of the second minute at 29.97 drop-frame: frame 1,800.
    const TimeCode minute = FrameLabel::ofMoment(1800.0 * 1001.0 / 30000.0 + 0.02, TimeCode::kRate2997Drop);
    EXPECT_EQ(minute.base(), 2997);
    EXPECT_EQ(minute.units(), 180000);
    EXPECT_EQ(minute.toString(TimeCode::kRate2997Drop), QStringLiteral("00:01:00;02"));
    EXPECT_EQ(FrameLabel::ofMoment(1.0036, TimeCode::kRateMilliseconds).toString(TimeCode::kRateMilliseconds),
              QStringLiteral("00:00:01.003"));
    // Before the start of the media clock, and times that are no number.
    EXPECT_EQ(FrameLabel::ofMoment(-0.01, TimeCode::kRate25).toString(TimeCode::kRate25),
              QStringLiteral("-00:00:00.01"));
    EXPECT_EQ(FrameLabel::ofMoment(std::nan(""), TimeCode::kRate25).units(), 0);
    EXPECT_EQ(FrameLabel::ofShownFrame(INFINITY, std::nullopt, TimeCode::kRate25).units(), 0);
}
