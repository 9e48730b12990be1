#include "TimeCodePrinting.h"
#include "timecode/TimeCode.h"

#include <gtest/gtest.h>

namespace {

// An independent drop-frame label counter: steps one label per frame and skips the first
// `dropped` labels of every minute whose number is not a multiple of ten.
class LabelCounter
{
public:
    LabelCounter(qint64 nominal, qint64 dropped) : mNominal(nominal), mDropped(dropped) {}

    TimeCodeFields label() const { return mLabel; }

    void step()
    {
        if (++mLabel.frames < mNominal) {
            return;
        }
        mLabel.frames = 0;
        if (++mLabel.seconds == 60) {
            mLabel.seconds = 0;
            if (++mLabel.minutes == 60) {
                mLabel.minutes = 0;
                ++mLabel.hours;
            }
            if (mLabel.minutes % 10 != 0) {
                mLabel.frames = mDropped;
            }
        }
    }

private:
    qint64 mNominal;
    qint64 mDropped;
    TimeCodeFields mLabel;
};

struct DropRate
{
    qint64 rate;
    qint64 nominal;
    qint64 dropped;
};

const DropRate kDropRates[] = {{-29, 30, 2}, {-5994, 60, 4}};

TimeCode frame(qint64 n, qint64 rate)
{
    return TimeCode(n * TimeCode::fpsFrameSize(rate), TimeCode::fpsFrameBase(rate));
}

TEST(DropFrame, LabelsAt2997AcrossMinuteAndTenMinuteBoundaries)
{
    struct Case
    {
        qint64 frame;
        const char* label;
    };
    const Case cases[] = {
        {0, "00:00:00;00"},      {1, "00:00:00;01"},      {1798, "00:00:59;28"},   {1799, "00:00:59;29"},
        {1800, "00:01:00;02"},   {1801, "00:01:00;03"},   {3596, "00:01:59;28"},   {3597, "00:01:59;29"},
        {3598, "00:02:00;02"},   {5395, "00:02:59;29"},   {5396, "00:03:00;02"},   {7193, "00:03:59;29"},
        {8991, "00:04:59;29"},   {8992, "00:05:00;02"},   {16183, "00:08:59;29"},  {16184, "00:09:00;02"},
        {17981, "00:09:59;29"},  {17982, "00:10:00;00"},  {17983, "00:10:00;01"},  {19781, "00:10:59;29"},
        {19782, "00:11:00;02"},  {107891, "00:59:59;29"}, {107892, "01:00:00;00"}, {107893, "01:00:00;01"},
        {109691, "01:00:59;29"}, {109692, "01:01:00;02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame(c.frame, -29).toString(-29), QString::fromLatin1(c.label)) << c.frame;
        EXPECT_EQ(frame(-c.frame, -29).toString(-29),
                  (c.frame == 0 ? QString() : QStringLiteral("-")) + QString::fromLatin1(c.label));
        TimeCode back;
        back.setTime(QString::fromLatin1(c.label), -29);
        EXPECT_EQ(back.units(), c.frame * 100) << c.label;
    }
}

// 59.94 fps drop-frame skips the labels ;00 to ;03 of every minute but the tenth.
TEST(DropFrame, LabelsAt5994AcrossMinuteAndTenMinuteBoundaries)
{
    struct Case
    {
        qint64 frame;
        const char* label;
    };
    const Case cases[] = {
        {0, "00:00:00;00"},      {3599, "00:00:59;59"},  {3600, "00:01:00;04"},   {3601, "00:01:00;05"},
        {7195, "00:01:59;59"},   {7196, "00:02:00;04"},  {35963, "00:09:59;59"},  {35964, "00:10:00;00"},
        {35965, "00:10:00;01"},  {39564, "00:11:00;04"}, {215783, "00:59:59;59"}, {215784, "01:00:00;00"},
        {222980, "01:02:00;04"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame(c.frame, -5994).toString(-5994), QString::fromLatin1(c.label)) << c.frame;
        TimeCode back;
        back.setTime(QString::fromLatin1(c.label), -5994);
        EXPECT_EQ(back.units(), c.frame * 100) << c.label;
        EXPECT_EQ(back.base(), 5994) << c.label;
    }
    // An hour of labels is an hour of real time, within a frame.
    TimeCode hour;
    hour.setFields(-5994, 1, 0, 0, 0, false);
    EXPECT_NEAR(hour.getSeconds(), 3600.0, 1.0 / 59.94);
}

TEST(DropFrame, EveryFrameOfTwoHoursMatchesTheCounter)
{
    for (const DropRate& r : kDropRates) {
        LabelCounter counter(r.nominal, r.dropped);
        const qint64 frames = 2 * 3600 * r.nominal * 1000 / 1001 + 1000;
        for (qint64 n = 0; n < frames; ++n, counter.step()) {
            ASSERT_EQ(frame(n, r.rate).getFields(r.rate), counter.label())
                << "frame " << n << " at " << r.rate;
        }
    }
}

TEST(DropFrame, LabelFrameLabelRoundTripsForElevenMinutes)
{
    for (const DropRate& r : kDropRates) {
        LabelCounter counter(r.nominal, r.dropped);
        const qint64 frames = 11 * 60 * r.nominal; // past the eleventh minute at either rate
        for (qint64 n = 0; n < frames; ++n, counter.step()) {
            const TimeCodeFields label = counter.label();
            const QString text =
                TimeCode::formatTimeCode(QString(), false, label.hours, label.minutes, label.seconds,
                                         label.frames, r.rate, QStringLiteral("."), false);
            TimeCode read;
            read.setTime(text, r.rate);
            ASSERT_EQ(read.units(), n * 100) << text.toStdString();
            ASSERT_EQ(read.getFrames(r.rate), n);
            ASSERT_EQ(read.toString(r.rate), text);
            TimeCode fromFields;
            fromFields.setFields(r.rate, label);
            ASSERT_EQ(fromFields.units(), n * 100) << text.toStdString();
        }
    }
}

// The labels differ from the rule that counts whole minutes of real time only where that rule gives
// a label that drop-frame counting skips (;00 or ;01 of a minute that is not a tenth minute).
TEST(DropFrame, DiffersFromTheRealMinuteRuleOnlyAtSkippedLabels)
{
    qint64 differences = 0;
    for (qint64 n = 0; n < 2 * 107892; ++n) {
        const qint64 realMinutes = n * 100 / 179820;
        const qint64 other = n + 2 * (realMinutes - realMinutes / 10);
        const qint64 ours = TimeCode::frameToLabelFrames(n, -29);
        if (other == ours) {
            continue;
        }
        ++differences;
        const qint64 otherFrames = other % 30;
        const qint64 otherSeconds = (other / 30) % 60;
        const qint64 otherMinutes = (other / 1800) % 60;
        EXPECT_EQ(otherSeconds, 0) << n;
        EXPECT_LT(otherFrames, 2) << n;
        EXPECT_NE(otherMinutes % 10, 0) << n;
        EXPECT_EQ(ours, other - 2) << n; // the frame before: ;29 of the previous second
    }
    // Label minutes 1 to 5 of every ten-minute block.
    EXPECT_EQ(differences, 5 * 12);
}

TEST(DropFrame, SkippedLabelsStillReadToANeighbouringFrame)
{
    // "00:01:00;00" and ";01" do not exist in drop-frame counting; read anyway, they land on
    // the frames before the first real label of the minute.
    TimeCode value;
    value.setTime(QStringLiteral("00:01:00;01"), -29);
    EXPECT_EQ(value.getFrames(-29), 1799);
    value.setTime(QStringLiteral("00:01:00;00"), -29);
    EXPECT_EQ(value.getFrames(-29), 1798);
    value.setTime(QStringLiteral("00:00:59;29"), -29);
    EXPECT_EQ(value.getFrames(-29), 1799);
}

TEST(DropFrame, FieldRoundingUsesTheNearestFrame)
{
    // Just past half a frame after frame 1,799 rounds to frame 1,800, the label ;02 of minute one.
    EXPECT_EQ(TimeCode(1799 * 200 + 101, 2 * 2997).toString(-29), QStringLiteral("00:01:00;02"));
    EXPECT_EQ(TimeCode(1799 * 200 + 99, 2 * 2997).toString(-29), QStringLiteral("00:00:59;29"));
}

TEST(DropFrame, NonDropCodesAreIdentityForLabels)
{
    for (qint64 rate : {24, 25, 29, 30, 1000, 2398, 5994}) {
        EXPECT_EQ(TimeCode::frameToLabelFrames(1799, rate), 1799) << rate;
    }
    EXPECT_EQ(TimeCode::frameToLabelFrames(-1800, -29), -1802);
}

} // namespace
