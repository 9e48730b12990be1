/*
 * Tests TimeCode, a whole number of units over a base of units per second, against worked numbers.
 * Tables of cases feed the setters, getters and static rate functions, and loops compare units,
 * base, fields and text. A rate code such as 25 or 2398 selects a frame grid on which frame n lies
 * at n * fpsFrameSize units of base fpsFrameBase; the codes -29 and -5994 number the same frames
 * with drop-frame labels. Conversions are also run backwards, so that setFields and setTime must
 * return to the frame that getFields or toString named.
 */
#include "timecode/TimeCode.h"
#include "TimeCodePrinting.h"
#include "core/RuntimeException.h"
#include "timecode/MediaTimeCodeRecord.h"
#include "timecode/TimeCodeFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const qint64 kAllRates[] = {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994};

TimeCode units(qint64 time, qint64 base)
{
    return TimeCode(time, base);
}

TEST(TimeCode, NewValueIsZeroAtBase600)
{
    const TimeCode value;
    EXPECT_EQ(value.units(), 0);
    EXPECT_EQ(value.base(), 600);
    EXPECT_EQ(value.getSource(), QString());
    EXPECT_EQ(value.getSeconds(), 0.0);
    for (qint64 rate : kAllRates) {
        EXPECT_EQ(value.getFields(rate), TimeCodeFields{}) << rate;
    }
    EXPECT_EQ(value.getFields(7), TimeCodeFields{});
}

// Seconds are stored at base 6000, rounded to the nearest unit. 0.00025 s is 1.5 units and becomes
// 2, and -0.00025 s becomes -2, so a time and its negative stay mirror images.
TEST(TimeCode, SetFromSecondsRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double seconds;
        qint64 units;
    };
    const Case cases[] = {{1.5, 9000}, {0.00025, 2},  {-0.00025, -2},
                          {0.0, 0},    {-1.5, -9000}, {3600.0, 21600000}};
    for (const Case& c : cases) {
        TimeCode value;
        value.setTime(c.seconds);
        EXPECT_EQ(value.units(), c.units) << c.seconds;
        EXPECT_EQ(value.base(), 6000);
        const TimeCode made = TimeCode::fromSeconds(c.seconds);
        EXPECT_EQ(made.units(), c.units);
        EXPECT_EQ(made.base(), 6000);
    }
}

// setTime must throw before it changes anything: after each bad base the value is still 123 at 25.
// The constructor refuses a zero base with the same exception type.
TEST(TimeCode, NonPositiveBaseFailsTheAssertionAndKeepsTheValue)
{
    TimeCode value(123, 25);
    value.setSource(QStringLiteral("reel"));
    for (qint64 base : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()}) {
        try {
            value.setTime(10, base);
            FAIL() << "no exception for base " << base;
        } catch (const RuntimeException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("assertion failure"));
        }
        EXPECT_EQ(value.units(), 123);
        EXPECT_EQ(value.base(), 25);
    }
    EXPECT_THROW(TimeCode(1, 0), RuntimeException);
}

// getTime scales the units to the asked base: 900 / 600 = 1.5 s, which is 9000 at base 6000 and 45
// at base 30. A base of zero or less is no error here, unlike in setTime; it yields the stored 900
// units.
TEST(TimeCode, GetTimeConvertsBasesAndReturnsUnitsForNoBase)
{
    const TimeCode value(900, 600); // 1.5 s
    EXPECT_EQ(value.getTime(6000), 9000.0);
    EXPECT_EQ(value.getTime(30), 45.0);
    EXPECT_EQ(value.getTime(0), 900.0);
    EXPECT_EQ(value.getTime(-5), 900.0);
    EXPECT_EQ(value.getSeconds(), 1.5);
}

// Field splits of single times at every rate code.
struct SplitCase
{
    qint64 time;
    qint64 base;
    qint64 rate;
    TimeCodeFields fields;
};

// Fields name the nearest frame. 3723900 / 600 is 6206.5 s; at code 29 that is 186008.8, so frame
// 186009, or 6200 groups of 30 and 9 more: 1:43:20.09. At -29 the same frame is 1:43:26;15,
// because 186 labels were skipped before it. A negative time is split by magnitude, with its sign
// in the last field.
const SplitCase kSplits[] = {
    {24855, 600, 30, {0, 0, 41, 13, false}},
    {3723900, 600, 30, {1, 43, 26, 15, false}},
    {3723900, 600, 1000, {1, 43, 26, 500, false}},
    {3723900, 600, 24, {1, 43, 26, 12, false}},
    {3723900, 600, 25, {1, 43, 26, 13, false}},
    {3723900, 600, -29, {1, 43, 26, 15, false}},
    {3723900, 600, 29, {1, 43, 20, 9, false}},
    {3723900, 600, 2398, {1, 43, 20, 7, false}},
    {3723900, 600, 5994, {1, 43, 20, 18, false}},
    {3723900, 600, 48, {1, 43, 26, 24, false}},
    {3723900, 600, 50, {1, 43, 26, 25, false}},
    {3723900, 600, 60, {1, 43, 26, 30, false}},
    {3723900, 600, 77, {1, 43, 26, 15, false}}, // unknown codes count as 30 fps
    {3723900, 600, 0, {1, 43, 26, 15, false}},
    {-358200, 600, 30, {0, 9, 57, 0, true}},
    {-24855, 600, 30, {0, 0, 41, 13, true}},
    {30 * 3600 * 30, 30, 30, {30, 0, 0, 0, false}}, // hours are not wrapped at 24
};

TEST(TimeCode, GetFieldsAtEveryRate)
{
    for (const SplitCase& c : kSplits) {
        EXPECT_EQ(units(c.time, c.base).getFields(c.rate), c.fields)
            << c.time << "@" << c.base << " rate " << c.rate;
        // No field can be -1, so an output that the call leaves unset shows up as a mismatch.
        qint64 h = -1, m = -1, s = -1, f = -1;
        bool negative = false;
        units(c.time, c.base).getFields(c.rate, h, m, s, f, negative);
        EXPECT_EQ((TimeCodeFields{h, m, s, f, negative}), c.fields);
    }
}

// getFrames cuts toward zero, for negative times too, while getFields takes the nearest frame:
// 24855 / 600 s is 1242.75 frames at 30 fps, so getFrames gives 1242 and the fields 41 s 13 name
// frame 1243. Code that mixes the two can be one frame off.
TEST(TimeCode, GetFramesTruncatesWhileFieldsRound)
{
    EXPECT_EQ(units(24855, 600).getFrames(30), 1242);
    EXPECT_EQ(units(-358200, 600).getFrames(30), -17910);
    EXPECT_EQ(units(-24855, 600).getFrames(30), -1242);
    EXPECT_EQ(units(10789200, 2997).getFrames(-29), 107892);
    EXPECT_EQ(units(10789200, 2997).getFrames(29), 107892);
    EXPECT_EQ(units(6000, 6000).getFrames(1000), 1000);
    EXPECT_EQ(units(6000, 6000).getFrames(2398), 23); // 23.976 frames
    // A value on a rate's own frame grid counts its frames exactly.
    for (qint64 rate : {29, -29, 2398, 5994, 24, 1000}) {
        // Truncation makes this check strict: a result of n less a tiny rounding error would come
        // out as n - 1.
        for (qint64 n = 0; n < 100000; n += 7) {
            ASSERT_EQ(units(n * TimeCode::fpsFrameSize(rate), TimeCode::fpsFrameBase(rate)).getFrames(rate),
                      n)
                << rate;
            ASSERT_EQ(units(-n * TimeCode::fpsFrameSize(rate), TimeCode::fpsFrameBase(rate)).getFrames(rate),
                      -n);
        }
    }
    // -2^63 s times 1000 does not fit in 64 bits. The result is clamped to -max and not to min, so
    // it can still be negated.
    EXPECT_EQ(units(std::numeric_limits<qint64>::min(), 1).getFrames(1000),
              -std::numeric_limits<qint64>::max());
}

TEST(TimeCode, ToggleNegativeFlipsTheSign)
{
    TimeCode value(42, 25);
    value.toggleNegative();
    EXPECT_EQ(value.units(), -42);
    value.toggleNegative();
    EXPECT_EQ(value.units(), 42);
    EXPECT_EQ(value.base(), 25);
}

// setFields: units and base from fields, carry included.
struct FieldsCase
{
    qint64 rate;
    TimeCodeFields fields;
    qint64 units;
    qint64 base;
};

// Units are the frame count times the frame size. One hour at -29 is 108000 labels less 108
// skipped, 107892 frames of 100 units. Oversized fields are carried before skipped labels are
// taken off: 1801 frames become 0:01:00 and 1 frame, then 1801 - 2 = 1799 frames, or 179900 units.
const FieldsCase kFieldCases[] = {
    {-29, {1, 0, 0, 0, false}, 10789200, 2997},
    {29, {1, 0, 0, 0, false}, 10800000, 2997},
    {-29, {0, 0, 59, 30, false}, 180000, 2997},  // 1,800 frames
    {-29, {0, 0, 0, 1800, false}, 180000, 2997}, // carried to 59 s and 30 frames
    {-29, {0, 0, 0, 1801, false}, 179900, 2997}, // carried to 0:01:00 and 1
    {-29, {0, 1, 0, 0, false}, 179800, 2997},    // 1,798 frames
    {-29, {0, 0, 60, 0, false}, 179800, 2997},   // carried into minute 1
    {-29, {0, 10, 0, 0, false}, 1798200, 2997},  // 17,982 frames
    {29, {0, 0, 0, 30, false}, 3000, 2997},      // 30 frames and 1 second alike
    {29, {0, 0, 1, 0, false}, 3000, 2997},
    {2398, {0, 0, 0, 24, false}, 24000, 23976},
    {2398, {0, 0, 1, 0, false}, 24000, 23976},
    {5994, {0, 0, 0, 60, false}, 6000, 5994},
    {5994, {0, 0, 1, 0, false}, 6000, 5994},
    {30, {0, 0, 0, 30, false}, 30, 30}, // 30 frames at 30 stay 30 frames
    {30, {0, 0, 0, 90, false}, 90, 30},
    {30, {1, 2, 3, 4, true}, -111694, 30},
    {25, {1, 2, 3, 4, true}, -93079, 25},
    {1000, {0, 0, 1, 5, false}, 1005, 1000},
    {24, {0, 0, 0, 0, false}, 0, 24},
    {12345, {0, 1, 0, 0, false}, 1800, 30}, // unknown code: 30 fps
};

TEST(TimeCode, SetFieldsConvertsAndCarries)
{
    for (const FieldsCase& c : kFieldCases) {
        TimeCode value;
        value.setSource(QStringLiteral("keep"));
        value.setFields(c.rate, c.fields);
        EXPECT_EQ(value.units(), c.units)
            << "rate " << c.rate << " " << c.fields.hours << ":" << c.fields.minutes << ":"
            << c.fields.seconds << "." << c.fields.frames;
        EXPECT_EQ(value.base(), c.base);
        EXPECT_EQ(value.getSource(), QStringLiteral("keep"));
    }
}

// No label is skipped at these rates and frames have size 1, so splitting and rebuilding must
// return the exact frame. The step 997 is prime, which keeps the samples moving through different
// frame, second and minute values.
TEST(TimeCode, FieldsSurviveASplitAtTheLinearRates)
{
    for (qint64 rate : {24, 25, 30, 48, 50, 60, 1000}) {
        for (qint64 frame = 0; frame < 5 * 3600 * TimeCode::fpsMaxFrame(rate); frame += 997) {
            TimeCode value(frame, TimeCode::fpsFrameBase(rate));
            TimeCode again;
            again.setFields(rate, value.getFields(rate));
            ASSERT_EQ(again.units(), frame) << rate;
        }
    }
}

// The fields become a time at the given rate, negated by the flag, and are added: 30 + 45 = 75
// units, then 75 - 10 = 65. The empty value starts at base 600 and ends at the fields' base, 2997.
TEST(TimeCode, AddFieldsAddsTheFieldTime)
{
    TimeCode value(30, 30);
    value.addFields(30, 0, 0, 1, 15, false);
    EXPECT_EQ(value.units(), 75);
    value.addFields(30, 0, 0, 0, 10, true);
    EXPECT_EQ(value.units(), 65);
    TimeCode empty;
    empty.addFields(-29, 1, 0, 0, 0, false);
    EXPECT_EQ(empty.units(), 10789200);
    EXPECT_EQ(empty.base(), 2997);
}

// The other value is converted into this value's base, and 45 at 30 becomes 900 at 600. The
// exception, in a and f, is add on a new zero value, which takes the other's base but not its
// source name. Subtract on such a value, as in b, stays at 600 and holds -3600 * 600 units.
TEST(TimeCode, AddAndSubtractConvertIntoThisBase)
{
    const TimeCode hourDrop(10789200, 2997);
    TimeCode a;
    a.add(hourDrop);
    EXPECT_EQ(a.units(), 10789200);
    EXPECT_EQ(a.base(), 2997);

    TimeCode b;
    b.subtract(hourDrop);
    EXPECT_EQ(b.units(), -2160000);
    EXPECT_EQ(b.base(), 600);

    TimeCode c(1, 600);
    c.add(TimeCode(1, 6000)); // a tenth of a unit is truncated away
    EXPECT_EQ(c.units(), 1);
    EXPECT_EQ(c.base(), 600);

    TimeCode d(600, 600);
    d.subtract(TimeCode(45, 30));
    EXPECT_EQ(d.units(), -300);

    TimeCode e(10, 25);
    // A plain number counts as units of the current base.
    e.add(5);
    e.subtract(20);
    EXPECT_EQ(e.units(), -5);
    EXPECT_EQ(e.base(), 25);

    TimeCode f;
    f.setSource(QStringLiteral("mine"));
    TimeCode other(7, 30);
    other.setSource(QStringLiteral("theirs"));
    f.add(other);
    EXPECT_EQ(f.getSource(), QStringLiteral("mine"));
    EXPECT_EQ(f.base(), 30);
}

// Results beyond 64 bits stop at the largest value instead of wrapping to the other sign. Negating
// min needs this too, since its exact result would be max + 1. setFields must hold with max in all
// four fields, and toString must still produce text from the result.
TEST(TimeCode, ArithmeticSaturatesInsteadOfOverflowing)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    TimeCode value(max - 1, 600);
    value.add(10);
    EXPECT_EQ(value.units(), max);
    value.setTime(std::numeric_limits<qint64>::min(), 600);
    value.toggleNegative();
    EXPECT_EQ(value.units(), max);
    value.setTime(1, 1);
    value.add(TimeCode(max, 1));
    EXPECT_EQ(value.units(), max);
    TimeCode huge;
    huge.setFields(30, max, max, max, max, false);
    EXPECT_EQ(huge.units(), max);
    EXPECT_FALSE(huge.toString(30).isEmpty());
}

// Order goes by time, whatever the bases: 600 at 600, 6000 at 6000 and 30 at 30 are all one second
// and equal. A null pointer ranks below a zero value.
TEST(TimeCode, CompareAndEquals)
{
    EXPECT_EQ(units(600, 600).compare(units(6000, 6000)), 0);
    EXPECT_TRUE(units(600, 600).equals(units(6000, 6000)));
    EXPECT_TRUE(units(600, 600) == units(30, 30));
    EXPECT_EQ(units(601, 600).compare(units(6000, 6000)), 1);
    EXPECT_EQ(units(599, 600).compare(units(6000, 6000)), -1);
    EXPECT_EQ(units(-1, 600).compare(units(0, 600)), -1);
    EXPECT_EQ(units(-600, 600).compare(units(-30, 30)), 0);
    EXPECT_TRUE(units(1, 600) < units(1, 30));
    const TimeCode* none = nullptr;
    EXPECT_EQ(units(0, 600).compare(none), 1);
    EXPECT_FALSE(units(0, 600).equals(none));
    // No tolerance: one unit at a fine base differs.
    EXPECT_EQ(units(6001, 6000).compare(units(600, 600)), 1);
}

TEST(TimeCode, CompareAtRateComparesWholeFrames)
{
    EXPECT_EQ(TimeCode::fromSeconds(0.01).compareAtRate(TimeCode::fromSeconds(0.02), 30), -1);
    EXPECT_EQ(TimeCode::fromSeconds(0.02).compareAtRate(TimeCode::fromSeconds(0.01), 30), 1);
    EXPECT_EQ(TimeCode::fromSeconds(0.01).compareAtRate(TimeCode::fromSeconds(0.012), 30), 0);
    EXPECT_EQ(TimeCode::fromSeconds(1.0).compareAtRate(units(30, 30), 30), 0);
    EXPECT_EQ(TimeCode::fromSeconds(0.001).compareAtRate(TimeCode::fromSeconds(0.002), 1000), -1);
}

// clone, copyTo and copyFrom must each carry units, base and source. setSource has already turned
// the name into reel_7, so the copies receive the converted form.
TEST(TimeCode, CopiesCarryTimeBaseAndSource)
{
    TimeCode value(1234, 25);
    value.setSource(QStringLiteral("reel 7"));
    const TimeCode copy = value.clone();
    EXPECT_EQ(copy.units(), 1234);
    EXPECT_EQ(copy.base(), 25);
    EXPECT_EQ(copy.getSource(), QStringLiteral("reel_7"));

    TimeCode target(1, 30);
    value.copyTo(target);
    EXPECT_EQ(target.units(), 1234);
    EXPECT_EQ(target.base(), 25);
    EXPECT_EQ(target.getSource(), QStringLiteral("reel_7"));

    TimeCode from;
    from.copyFrom(value);
    EXPECT_EQ(from.units(), 1234);
    EXPECT_EQ(from.base(), 25);
    EXPECT_EQ(from.getSource(), QStringLiteral("reel_7"));

    value.add(1);
    EXPECT_EQ(copy.units(), 1234); // copies do not see later changes
}

// Space, tab, line feed and carriage return each become an underscore, so the name stays one word
// when it is written before the time. The no-break space U+00A0 is left alone: the conversion
// covers less than Unicode's whitespace.
TEST(TimeCode, SetSourceConvertsWhitespace)
{
    TimeCode value;
    value.setSource(QStringLiteral("Reel A\t1"));
    EXPECT_EQ(value.getSource(), QStringLiteral("Reel_A_1"));
    EXPECT_EQ(TimeCode::convertWhitespace(QStringLiteral(" a\nb\rc\u00a0d")),
              QStringLiteral("_a_b_c\u00a0d"));
    EXPECT_EQ(TimeCode::convertWhitespace(QString()), QString());
}

// One frame lasts size / base seconds, such as 100 / 2997 at code 29. maxFrame is the number of
// labels in a second, so the largest frame number is one less. Codes outside the table use the 30
// fps grid with tolerance 0; -30 is one of them, as a minus sign alone does not make a code
// drop-frame.
TEST(TimeCode, RateTable)
{
    struct Row
    {
        qint64 rate;
        const char* name;
        qint64 base;
        qint64 size;
        qint64 maxFrame;
        double tolerance;
        double framesPerSecond;
    };
    const Row rows[] = {
        {24, "24 fps", 24, 1, 24, 1.0 / 24, 24},
        {25, "25 fps", 25, 1, 25, 0.04, 25},
        {29, "29.97 fps NDF", 2997, 100, 30, 1.0 / 29.97, 29.97},
        {-29, "29.97 fps DF", 2997, 100, 30, 1.0 / 29.97, 29.97},
        {30, "30 fps", 30, 1, 30, 1.0 / 30, 30},
        {48, "48 fps", 48, 1, 48, 1.0 / 48, 48},
        {50, "50 fps", 50, 1, 50, 0.02, 50},
        {60, "60 fps", 60, 1, 60, 1.0 / 60, 60},
        {1000, "Milliseconds", 1000, 1, 1000, 0.001, 1000},
        {2398, "23.98 fps", 23976, 1000, 24, 1.0 / 23.98, 23.976},
        {5994, "59.94 fps", 5994, 100, 60, 1.0 / 59.94, 59.94},
        {-5994, "59.94 fps DF", 5994, 100, 60, 1.0 / 59.94, 59.94},
        {0, "undefined", 30, 1, 30, 0.0, 30},
        {31, "unknown", 30, 1, 30, 0.0, 30},
        {-30, "unknown", 30, 1, 30, 0.0, 30},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TimeCode::frameRateAsString(r.rate), QString::fromLatin1(r.name)) << r.rate;
        EXPECT_EQ(TimeCode::fpsFrameBase(r.rate), r.base) << r.rate;
        EXPECT_EQ(TimeCode::fpsFrameSize(r.rate), r.size) << r.rate;
        EXPECT_EQ(TimeCode::fpsMaxFrame(r.rate), r.maxFrame) << r.rate;
        EXPECT_DOUBLE_EQ(TimeCode::fpsErrorTolerance(r.rate), r.tolerance) << r.rate;
        EXPECT_DOUBLE_EQ(TimeCode::fpsFramesPerSecond(r.rate), r.framesPerSecond) << r.rate;
        EXPECT_DOUBLE_EQ(TimeCode::fpsFrameDuration(r.rate), double(r.size) / double(r.base)) << r.rate;
    }
    // The 23.976 tolerance is 1/23.98 s, slightly less than one frame.
    EXPECT_LT(TimeCode::fpsErrorTolerance(2398), TimeCode::fpsFrameDuration(2398));
    EXPECT_TRUE(TimeCode::isDropFrameRate(-29));
    EXPECT_TRUE(TimeCode::isDropFrameRate(-5994));
    EXPECT_FALSE(TimeCode::isDropFrameRate(29));
    EXPECT_FALSE(TimeCode::isDropFrameRate(5994));
}

// Here 2398 and 5994 give 30, so their exact rates must come from fpsFramesPerSecond.
TEST(TimeCode, RateEnumToFrameRate)
{
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(24), 24.0);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(1000), 1000.0);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(29), 29.97);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(-29), 29.97);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(2398), 30.0);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(5994), 30.0);
    EXPECT_EQ(TimeCode::rateEnumToFrameRate(0), 30.0);
}

// The code follows from frameQuanta, the frames per timecode second, and the drop-frame bit of
// tcFlag. One record is changed step by step, so each check depends on values left by the lines
// before it. With no time scale set, 30 frames mean 29.97 fps and not 30.
TEST(TimeCode, MediaRecordRateCodes)
{
    MediaTimeCodeRecord record;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(nullptr), -1);
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), -1); // quanta 0
    record.frameQuanta = 30;
    record.tcFlag = MediaTimeCodeRecord::kDropFrameFlag;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), -29);
    record.tcFlag = 0;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), 29);
    record.tcFlag = 6; // other flags do not mean drop-frame
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), 29);
    for (qint64 quanta : {24, 25, 48, 50, 60}) {
        record.frameQuanta = quanta;
        EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), quanta);
    }
    // Drop-frame counting exists at 30 and 60 frames a second only.
    record.tcFlag = MediaTimeCodeRecord::kDropFrameFlag;
    record.frameQuanta = 60;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), -5994);
    for (qint64 quanta : {24, 25, 48, 50}) {
        record.frameQuanta = quanta;
        EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), quanta);
    }
    // Nor at 120, whose count without it has a code of its own; a count the table holds no code
    // for is no rate a transcript can take, not a silent 30.
    record.frameQuanta = 120;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), -1);
    EXPECT_EQ(TimeCode::timecodeTrackRateName(&record), QStringLiteral("120 fps DF"));
    record.tcFlag = 0;
    EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), 120);
    for (qint64 quanta : {12, 15, 72, 96, 240}) {
        record.frameQuanta = quanta;
        EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), -1) << quanta;
        EXPECT_EQ(TimeCode::timecodeTrackRateName(&record), QString::number(quanta) + QStringLiteral(" fps"));
    }
    EXPECT_TRUE(TimeCode::timecodeTrackRateName(nullptr).isEmpty());
}

// timeScale / frameDuration settles what the quanta leaves open: 24000 / 1001 is 23.976 and gives
// 2398, while 12288 / 512 is 24. With both at 0 the quanta and flag decide. A label hour at a
// slowed rate lasts 3600 * 1001 / 1000 = 3603.6 s; drop-frame labels bring it back to about 3600
// s.
TEST(TimeCode, AMediaRecordsFrameDurationTellsTheSlowRatesFromTheWholeOnes)
{
    // As timecode tracks give them: the time scale and frame duration of the track, its frames per
    // timecode second, the drop-frame flag; and the start the track's 01:00:00:00 names.
    struct Case
    {
        qint64 timeScale;
        qint64 frameDuration;
        qint64 quanta;
        bool drop;
        qint64 rate;
        double startSeconds;
    };
    const Case cases[] = {
        {24000, 1001, 24, false, 2398, 3603.6},
        {24, 1, 24, false, 24, 3600.0},
        {12288, 512, 24, false, 24, 3600.0},
        {60000, 1001, 60, false, 5994, 3603.6},
        {60, 1, 60, false, 60, 3600.0},
        {15360, 512, 30, false, 30, 3600.0},
        {30000, 1001, 30, false, 29, 3603.6},
        {30000, 1001, 30, true, -29, 3600.0},
        {25, 1, 25, false, 25, 3600.0},
        {0, 0, 24, false, 24, 3600.0},
        {0, 0, 30, false, 29, 3603.6},
        {60000, 1001, 60, true, -5994, 3600.0},
        {0, 0, 60, true, -5994, 3600.0},
        // The high rates, and their 1000/1001 neighbours.
        {120000, 1001, 120, false, 11988, 3603.6},
        {120, 1, 120, false, 120, 3600.0},
        {0, 0, 120, false, 120, 3600.0},
        {48000, 1001, 48, false, 4795, 3603.6},
        {48, 1, 48, false, 48, 3600.0},
        {100, 1, 100, false, 100, 3600.0},
        {50, 1, 50, false, 50, 3600.0},
        // No code counts 72 frames a second: no rate, and the start is still the track's.
        {72, 1, 72, false, -1, 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << "/" << c.frameDuration << " q" << c.quanta);
        MediaTimeCodeRecord record;
        record.timeScale = c.timeScale;
        record.frameDuration = c.frameDuration;
        record.frameQuanta = c.quanta;
        record.tcFlag = c.drop ? MediaTimeCodeRecord::kDropFrameFlag : 0;
        // Frame numbers that reach 100 are written with three digits.
        record.timecode =
            c.drop ? QStringLiteral("01:00:00;00")
                   : QStringLiteral("01:00:00:") + QString(c.quanta > 100 ? 3 : 2, QLatin1Char('0'));
        // Drop-frame counting skips 2 frame numbers a minute at 30, 4 at 60, but not in the tenth
        // minutes: 54 minutes of an hour skip.
        record.frameNumber = 3600 * c.quanta - (c.drop ? c.quanta / 15 * 54 : 0);
        EXPECT_EQ(TimeCode::AVTimeCodeFrameRate(&record), c.rate);
        TimeCode start;
        start.setTime(record);
        // Within a frame: the rate table's 29.97 is 2997/100, a little slower than 30000/1001.
        EXPECT_NEAR(start.getSeconds(), c.startSeconds, 0.01);
        // The start read back at the media's own rate is the track's first timecode.
        EXPECT_EQ(start.toString(c.rate, false, false, QStringLiteral(":")), record.timecode);
    }
}

} // namespace

namespace {

// One time, 1 h 2 min 3.5 s, through every rate code: seconds to whole frames (truncated), to
// timecode fields (nearest frame, labels at the drop-frame codes) and back to a time.
struct RateRow
{
    qint64 rate;
    qint64 frames;
    TimeCodeFields fields;
    const char* text;
};

// The frames column is cut while the fields are rounded. At -5994 the time is frame 223186.59:
// frames holds 223186, but the fields name 223187, which with 224 skipped labels is 223411, or
// 3723 s and 31 frames.
const RateRow kRateRows[] = {
    {24, 89364, {1, 2, 3, 12, false}, "01:02:03.12"},
    {25, 93087, {1, 2, 3, 13, false}, "01:02:03.13"},
    {29, 111593, {1, 1, 59, 23, false}, "01:01:59.23"},
    {-29, 111593, {1, 2, 3, 15, false}, "01:02:03;15"},
    {30, 111705, {1, 2, 3, 15, false}, "01:02:03.15"},
    {48, 178728, {1, 2, 3, 24, false}, "01:02:03.24"},
    {50, 186175, {1, 2, 3, 25, false}, "01:02:03.25"},
    {60, 223410, {1, 2, 3, 30, false}, "01:02:03.30"},
    {1000, 3723500, {1, 2, 3, 500, false}, "01:02:03.500"},
    {2398, 89274, {1, 1, 59, 19, false}, "01:01:59.19"},
    {5994, 223186, {1, 1, 59, 47, false}, "01:01:59.47"},
    {-5994, 223186, {1, 2, 3, 31, false}, "01:02:03;31"},
};

TEST(TimeCodeRates, SecondsFramesAndFieldsAtEveryRate)
{
    for (const RateRow& r : kRateRows) {
        for (const double sign : {1.0, -1.0}) {
            const TimeCode value = TimeCode::fromSeconds(sign * 3723.5);
            EXPECT_EQ(value.getFrames(r.rate), qint64(sign) * r.frames) << r.rate;
            TimeCodeFields expected = r.fields;
            expected.negative = sign < 0;
            EXPECT_EQ(value.getFields(r.rate), expected) << r.rate;
            EXPECT_EQ(value.toString(r.rate),
                      QString::fromLatin1(sign < 0 ? "-" : "") + QString::fromLatin1(r.text));

            TimeCode back;
            back.setFields(r.rate, value.getFields(r.rate));
            EXPECT_EQ(back.base(), TimeCode::fpsFrameBase(r.rate));
            EXPECT_LE(std::fabs(back.getSeconds() - value.getSeconds()), TimeCode::fpsErrorTolerance(r.rate))
                << r.rate;
            EXPECT_EQ(back.getFields(r.rate), expected) << r.rate;
            EXPECT_EQ(back.compareAtRate(value, r.rate), 0) << r.rate;
        }
    }
}

// Labels add like clock times here even at the drop-frame codes, because no label is skipped
// within the first minute.
TEST(TimeCodeRates, ArithmeticOnTimecodesAtEveryRate)
{
    for (const RateRow& r : kRateRows) {
        const qint64 rate = r.rate;
        // toString writes ";" at the drop-frame codes and three frame digits at 1000, so the
        // expected text is built for each rate.
        const QString sep = TimeCode::isDropFrameRate(rate) ? QStringLiteral(";") : QStringLiteral(".");
        const QString zeros = rate == 1000 ? QStringLiteral("000") : QStringLiteral("00");
        TimeCode a;
        a.setTime(QStringLiteral("00:00:01") + sep + zeros, rate);
        TimeCode b;
        b.setTime(QStringLiteral("00:00:02") + sep + zeros, rate);
        TimeCode sum = a.clone();
        sum.add(b);
        EXPECT_EQ(sum.toString(rate), QStringLiteral("00:00:03") + sep + zeros) << rate;
        TimeCode difference = a.clone();
        difference.subtract(b);
        EXPECT_EQ(difference.toString(rate), QStringLiteral("-00:00:01") + sep + zeros) << rate;
        EXPECT_EQ(difference.compare(a), -1);
        EXPECT_EQ(sum.compare(b), 1);
        EXPECT_EQ(a.compareAtRate(a.clone(), rate), 0);

        // One frame later than the last label of a minute.
        TimeCode last;
        last.setFields(rate, 0, 0, 59, TimeCode::fpsMaxFrame(rate) - 1, false);
        // The number is in units of last's base, which setFields has set to fpsFrameBase(rate), so
        // this adds exactly one frame.
        last.add(TimeCode::fpsFrameSize(rate));
        const TimeCodeFields next = last.getFields(rate);
        EXPECT_EQ(next.minutes, 1) << rate;
        EXPECT_EQ(next.seconds, 0) << rate;
        // Minute 1 has no labels 0 and 1 at -29, and none from 0 to 3 at -5994: the frame after
        // 0:00:59;29 is 0:01:00;02.
        EXPECT_EQ(next.frames, rate == -29 ? 2 : rate == -5994 ? 4 : 0) << rate;
    }
}

} // namespace

// A label hour at 119.88 fps holds as many frames as at 120, 432000, but takes 3603.6 s to play.
// The frame field grows to three digits once the largest frame number passes 99, so 100 fps still
// has two.
TEST(TimeCode, TheHighRatesAndTheirSlowerNeighboursCountTheirOwnLabels)
{
    struct Case
    {
        qint64 rate;
        const char* name;
        qint64 maxFrame;
        double hourSeconds;    // the time of the label 01:00:00.00
        const char* lastFrame; // the last label of the first second
    };
    const Case cases[] = {
        {TimeCode::kRate47952, "47.95 fps", 48, 3603.6, "00:00:00.47"},
        {TimeCode::kRate100, "100 fps", 100, 3600.0, "00:00:00.99"},
        {TimeCode::kRate11988, "119.88 fps", 120, 3603.6, "00:00:00.119"},
        {TimeCode::kRate120, "120 fps", 120, 3600.0, "00:00:00.119"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeCode::frameRateAsString(c.rate), QString::fromLatin1(c.name));
        EXPECT_EQ(TimeCode::fpsMaxFrame(c.rate), c.maxFrame);
        TimeCode hour;
        hour.setFields(c.rate, 1, 0, 0, 0, false);
        EXPECT_NEAR(hour.getSeconds(), c.hourSeconds, 0.01);
        const QString zeros(TimeCode::frameDigits(c.rate), QLatin1Char('0'));
        EXPECT_EQ(hour.toString(c.rate), QStringLiteral("01:00:00.") + zeros);
        TimeCode last;
        last.setTime(QString::fromLatin1(c.lastFrame), c.rate);
        EXPECT_EQ(last.getFrames(c.rate), c.maxFrame - 1);
        EXPECT_EQ(last.toString(c.rate), QString::fromLatin1(c.lastFrame));
        // One frame later is the next second's first label.
        last.add(TimeCode::fpsFrameSize(c.rate));
        EXPECT_EQ(last.toString(c.rate), QStringLiteral("00:00:01.") + zeros);
        // Every label of a minute written and read back names the same frame.
        for (qint64 frame = 0; frame < 60 * c.maxFrame; frame += 7) {
            const TimeCode time(frame * TimeCode::fpsFrameSize(c.rate), TimeCode::fpsFrameBase(c.rate));
            TimeCode back;
            back.setTime(time.toString(c.rate), c.rate);
            // getFrames truncates, so the time read back must not fall even slightly short of the
            // frame.
            ASSERT_EQ(back.getFrames(c.rate), frame) << time.toString(c.rate).toStdString();
        }
    }
    // The frame field has the digits of the largest frame number, as a track's own timecode
    // writes it, in the formatter's default template too.
    EXPECT_EQ(TimeCode(5, 120).toString(TimeCode::kRate120), QStringLiteral("00:00:00.005"));
    EXPECT_EQ(TimeCode(5, 100).toString(TimeCode::kRate100), QStringLiteral("00:00:00.05"));
    TimeCodeFormatter formatter(TimeCode::kRate11988, false);
    formatter.defaultTemplate(false);
    // 500 units of base 11988 are 5 frames of 100 units.
    EXPECT_EQ(formatter.format_raw(TimeCode(500, 11988)), QStringLiteral("00:00:00.005"));
}
