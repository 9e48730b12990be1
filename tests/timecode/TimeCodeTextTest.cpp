/*
 * Tests how timecodes are written as text, read from text and found inside longer text. setTime
 * and parseTimeCodeString take an optional source name, a sign and the fields out of a string;
 * toString and toFormattedString write them, and the written text must read back to the same
 * frame. TextTimeCode reads a range of a text counted in characters, and the TimeCodePatterns
 * expressions find whole timecodes in running text.
 */
#include "TimeCodePrinting.h"
#include "timecode/MediaTimeCodeRecord.h"
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodePatterns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

const qint64 kTableRates[] = {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994};

// Reads into a new value, so base 600 and an empty source remain when the text holds no time.
TimeCode read(const QString& text, qint64 rate)
{
    TimeCode value;
    value.setTime(text, rate);
    return value;
}

// The rate decides how labels are counted, not the separator: "1:00:00.00" and "1:00:00;00" are
// both frame 107892 at -29, and the first is 108000 at 29. 01:00:00;02 is frame 107894, since
// minute 60 is a tenth minute and keeps its labels 00 and 01.
TEST(TimeCodeText, ReadingAtDropFrame)
{
    EXPECT_EQ(read(QStringLiteral("01:00:36.03"), -29).toString(-29, false, false, QStringLiteral(".")),
              QStringLiteral("01:00:36;03"));
    EXPECT_EQ(read(QStringLiteral("1:00:00;00"), -29).getFrames(-29), 107892);
    EXPECT_EQ(read(QStringLiteral("1:00:00.00"), -29).getFrames(-29), 107892);
    EXPECT_EQ(read(QStringLiteral("1:00:00.00"), 29).getFrames(29), 108000);
    EXPECT_EQ(read(QStringLiteral("01:00:00;02"), -29).getFrames(-29), 107894);
    EXPECT_EQ(read(QStringLiteral("08:39:21;02"), -29).toString(-29), QStringLiteral("08:39:21;02"));
    EXPECT_EQ(read(QStringLiteral("01:00:00;02"), -29).base(), 2997);
}

// 60 s is 1798.2 frames, so frame 1798 is written, 59 * 30 + 28; read back it is 59.9933 s, within
// one frame of 60. 600 s is exactly 17982 frames, so 00:09:59.12 reads as 600 with no error.
TEST(TimeCodeText, ReadingAt2997NonDrop)
{
    const TimeCode a = read(QStringLiteral("00:00:59.28"), 29);
    EXPECT_NEAR(a.getSeconds(), 59.9933, 0.0001);
    EXPECT_LE(std::fabs(a.getSeconds() - 60.0), TimeCode::fpsErrorTolerance(29));
    EXPECT_EQ(TimeCode::fromSeconds(60.0).toString(29), QStringLiteral("00:00:59.28"));

    EXPECT_EQ(read(QStringLiteral("00:09:59.12"), 29).getSeconds(), 600.0);
    EXPECT_EQ(TimeCode::fromSeconds(600.0).toString(29), QStringLiteral("00:09:59.12"));

    EXPECT_NEAR(read(QStringLiteral("10:11:08.13"), 29).getSeconds(), 36705.1385, 0.0001);
    EXPECT_EQ(TimeCode::fromSeconds(36705.14).toString(29), QStringLiteral("10:11:08.13"));
}

// Writing snaps a time to a frame, so the first trip may move it within the tolerance. After that
// the text must not change, or repeated writing and reading would drift. The 1e-12 absorbs
// floating-point noise.
TEST(TimeCodeText, WrittenThenReadComesBackWithinTolerance)
{
    const qint64 times[] = {0, 358200, -358200, 2160000, 3723900, 24855, 4721300};
    for (qint64 rate : kTableRates) {
        for (qint64 time : times) {
            const TimeCode value(time, 600);
            const QString text = value.toString(rate);
            const TimeCode back = read(text, rate);
            EXPECT_LE(std::fabs(back.getSeconds() - value.getSeconds()),
                      TimeCode::fpsErrorTolerance(rate) + 1e-12)
                << time << " at " << rate << " as " << text.toStdString();
            EXPECT_EQ(back.base(), TimeCode::fpsFrameBase(rate));
            // And the text is stable: the same frame writes the same label again.
            EXPECT_EQ(back.toString(rate), text) << rate;
        }
    }
}

// Times are at base 600. -358200 is -597 s, which at 29 is 17892 frames, 596 * 30 + 12, hence
// -00:09:56.12. Hours are padded to two digits and grow beyond them when needed.
TEST(TimeCodeText, WrittenForms)
{
    struct Case
    {
        qint64 time;
        qint64 rate;
        const char* text;
    };
    const Case cases[] = {
        {3723900, 30, "01:43:26.15"},
        {3723900, -29, "01:43:26;15"},
        {3723900, 29, "01:43:20.09"},
        {3723900, 2398, "01:43:20.07"},
        {3723900, 1000, "01:43:26.500"},
        {-358200, 30, "-00:09:57.00"},
        {-358200, 29, "-00:09:56.12"},
        {24855, 1000, "00:00:41.425"},
        {24855, 30, "00:00:41.13"},
        {0, 30, "00:00:00.00"},
        {0, 1000, "00:00:00.000"},
        {0, -5994, "00:00:00;00"},
        {0, -60, "00:00:00.00"}, // a code outside the table counts as 30 fps
        {600 * 3600 * 123, 25, "123:00:00.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeCode(c.time, 600).toString(c.rate), QString::fromLatin1(c.text))
            << c.time << "@" << c.rate;
    }
    // The caller's separator, except at the drop-frame codes.
    EXPECT_EQ(TimeCode(3723900, 600).toString(30, false, false, QStringLiteral(":")),
              QStringLiteral("01:43:26:15"));
    EXPECT_EQ(TimeCode(3723900, 600).toString(-29, false, false, QStringLiteral(":")),
              QStringLiteral("01:43:26;15"));
    // The third argument leaves the frames out without rounding: 26.5 s is written as 26.
    EXPECT_EQ(TimeCode(3723900, 600).toString(30, false, true), QStringLiteral("01:43:26"));
}

// Two fields are minutes and seconds. After the seconds, ":04" and ",05" are not read as frames.
// Oversized fields carry: 45 frames at 30 fps are 1 s and 15. The part after "." is a frame
// number, so ".5" at 1000 means 5 ms and not half a second. A lone "5" is no time and leaves 0 at
// base 600.
TEST(TimeCodeText, ReadingForms)
{
    struct Case
    {
        const char* text;
        qint64 rate;
        qint64 units;
        qint64 base;
        const char* writtenBack;
    };
    const Case cases[] = {
        {"12:34", 30, (12 * 60 + 34) * 30, 30, "00:12:34.00"},
        {"1:2:3", 30, 3723 * 30, 30, "01:02:03.00"},
        {"01:02:03:04", 30, 3723 * 30, 30, "01:02:03.00"},
        {"00:00:10,05", 30, 300, 30, "00:00:10.00"},
        {"1:60:00", 30, 216000, 30, "02:00:00.00"},
        {"00:00:00.45", 30, 45, 30, "00:00:01.15"},
        {"5", 30, 0, 600, "00:00:00.00"},
        {"", 30, 0, 600, "00:00:00.00"},
        {"[01:23:45.15]", 30, (5025 * 30 + 15), 30, "01:23:45.15"},
        {"<-00:00:01.00>", 25, -25, 25, "-00:00:01.00"},
        {"00:00:01.5", 1000, 1005, 1000, "00:00:01.005"},
    };
    for (const Case& c : cases) {
        const TimeCode value = read(QString::fromLatin1(c.text), c.rate);
        EXPECT_EQ(value.units(), c.units) << c.text;
        EXPECT_EQ(value.base(), c.base) << c.text;
        EXPECT_EQ(value.toString(c.rate), QString::fromLatin1(c.writtenBack)) << c.text;
    }
}

// A failed read still replaces the time, but leaves the source alone.
TEST(TimeCodeText, NoTimecodeGivesZeroAndKeepsTheSourceName)
{
    TimeCode value(99, 25);
    value.setSource(QStringLiteral("old"));
    value.setTime(QStringLiteral("no time here"), 25);
    EXPECT_EQ(value.units(), 0);
    EXPECT_EQ(value.base(), 600);
    EXPECT_EQ(value.getSource(), QStringLiteral("old"));
}

// The word before the time becomes the source, with or without brackets, even an ordinary word
// such as "at". A minus sign touching the first digit belongs to the time. A time without a name
// clears the old source, unlike a text without a time.
TEST(TimeCodeText, SourceNames)
{
    const TimeCode reel = read(QStringLiteral("reel7 -01:02:03.04"), 25);
    EXPECT_EQ(reel.units(), -93079);
    EXPECT_EQ(reel.base(), 25);
    EXPECT_EQ(reel.getSource(), QStringLiteral("reel7"));
    EXPECT_EQ(reel.toString(25, true, false), QStringLiteral("reel7 -01:02:03.04"));
    EXPECT_EQ(reel.toString(25, true, true), QStringLiteral("reel7 -01:02:03"));
    EXPECT_EQ(reel.toString(25, false, false), QStringLiteral("-01:02:03.04"));

    EXPECT_EQ(read(QStringLiteral("at 5:06"), 30).getSource(), QStringLiteral("at"));

    // A source name may hold "-", like the names the transcript scan finds.
    const TimeCode cam = read(QStringLiteral("[cam-1 01:02:03.04]"), 30);
    EXPECT_EQ(cam.getSource(), QStringLiteral("cam-1"));
    EXPECT_EQ(cam.toFormattedString(QStringLiteral("[x]"), 30, true, false),
              QStringLiteral("[cam-1 01:02:03.04]"));
    EXPECT_EQ(read(QStringLiteral("[Host  00:01:02;03]"), -29).getSource(), QStringLiteral("Host"));
    const TimeCode minus = read(QStringLiteral("x -01:00:00.00"), 30);
    EXPECT_EQ(minus.getSource(), QStringLiteral("x"));
    EXPECT_LT(minus.units(), 0);

    TimeCode cleared;
    cleared.setSource(QStringLiteral("old"));
    cleared.setTime(QStringLiteral("[01:00:00.00]"), 30);
    EXPECT_EQ(cleared.getSource(), QString());
}

// "-" may stand anywhere in a source name, its first place included; a minus sign that belongs to
// the time, or a lone "-" in the text, is never taken for a name.
TEST(TimeCodeText, SourceNamesHoldingMinusSigns)
{
    struct Case
    {
        const char* text;
        const char* source;
        qint64 units; // at 30 fps
    };
    // A name needs a character other than "-", so "-x" is one and "--" is not. "a-00:00:02.00"
    // gives -60 units and no name, because the minus touches the digits; "- 00:00:02.00" has a
    // space between and is positive.
    const Case cases[] = {
        {"[-x 01:02:03]", "-x", 3723 * 30},
        {"-x 01:02:03", "-x", 3723 * 30},
        {"[--cam-1- 00:00:01.05]", "--cam-1-", 35},
        {"[-x -00:00:02.00]", "-x", -60},
        {"[x -00:00:02.00]", "x", -60},
        {"[- 00:00:02.00]", "", 60},
        {"[-- 00:00:02.00]", "", 60},
        {"a - 00:00:02.00", "", 60},
        {"a-00:00:02.00", "", -60},
        {"well -00:00:02.00", "well", -60},
    };
    for (const Case& c : cases) {
        const TimeCode value = read(QString::fromLatin1(c.text), 30);
        EXPECT_EQ(value.getSource(), QString::fromLatin1(c.source)) << c.text;
        EXPECT_EQ(value.units(), c.units) << c.text;
    }
}

// Qt's regular expressions find nothing in a text holding an unpaired surrogate half, which cannot
// be part of a timecode: the time around it is still read, as the transcript parser finds it.
TEST(TimeCodeText, UnpairedSurrogatesDoNotHideTheTime)
{
    // The two halves of one emoji. Only high followed by low forms a character; either half alone,
    // or low followed by high, is unpaired.
    const QString high(QChar(char16_t(0xD83D)));
    const QString low(QChar(char16_t(0xDE00)));
    const QString pair = high + low;
    const QString texts[] = {
        high + QStringLiteral(" [reel 00:00:02.10]"),
        QStringLiteral("[reel 00:00:02.10] ") + low,
        low + high + QStringLiteral("[reel 00:00:02.10]") + pair + high,
        pair + QStringLiteral(" [reel 00:00:02.10]"),
    };
    for (const QString& text : texts) {
        const TimeCode value = read(text, 30);
        // The message gives the text's length, as a lone half has no valid UTF-8 form to print.
        EXPECT_EQ(value.units(), 70) << text.toStdU16String().size();
        EXPECT_EQ(value.getSource(), QStringLiteral("reel"));
    }

    // Read at a location too: the half is one character before the timecode, as in the parser.
    const QString located = QStringLiteral("a") + high + QStringLiteral(" [reel 00:00:02.10] b");
    TextTimeCode value;
    // The bracket is character 4 counting from 1, with the lone half counted as one. Nineteen
    // characters reach the space after the closing bracket.
    value.setTimeFromLocation(located, 4, 19, 30);
    EXPECT_EQ(value.units(), 70);
    EXPECT_EQ(value.getSource(), QStringLiteral("reel"));
    value.setTimeFromLocation(located + high, 1, 1000, 30);
    EXPECT_EQ(value.units(), 70);
}

// Without a match the function returns false and writes no output, so callers keep their old
// values. With a match it writes them all: "12:34" sets hours and frames to 0, clears the source
// and resets the minus flag left by the call before.
TEST(TimeCodeText, ParseTimeCodeStringReportsFieldsAndLeavesOutputsWithoutAMatch)
{
    QString source = QStringLiteral("s");
    bool negative = true;
    qint64 h = 7, m = 7, s = 7, f = 7;
    EXPECT_FALSE(TimeCode::parseTimeCodeString(QStringLiteral("nothing 5"), source, negative, h, m, s, f));
    EXPECT_EQ(source, QStringLiteral("s"));
    EXPECT_TRUE(negative);
    EXPECT_EQ(h + m + s + f, 28);

    EXPECT_TRUE(
        TimeCode::parseTimeCodeString(QStringLiteral("B-roll_2 -10:20:30;40"), source, negative, h, m, s, f));
    EXPECT_EQ(source, QStringLiteral("B-roll_2"));
    EXPECT_TRUE(negative);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(m, 20);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(f, 40);

    EXPECT_TRUE(TimeCode::parseTimeCodeString(QStringLiteral("12:34"), source, negative, h, m, s, f));
    EXPECT_EQ(source, QString());
    EXPECT_FALSE(negative);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(s, 34);
    EXPECT_EQ(f, 0);

    // Digit runs far too long for 64 bits saturate rather than wrap.
    EXPECT_TRUE(TimeCode::parseTimeCodeString(QStringLiteral("99999999999999999999999:00"), source, negative,
                                              h, m, s, f));
    EXPECT_EQ(m, std::numeric_limits<qint64>::max());
    EXPECT_GT(read(QStringLiteral("99999999999999999999999:00:00"), 2398).units(), 0);
}

// The first x or X in the wrapper is replaced by the time, and a second x stays as text. A wrapper
// without x comes back unchanged, with no time in it.
TEST(TimeCodeText, FormattedStringWrappers)
{
    const TimeCode value(3723900, 600);
    EXPECT_EQ(value.toFormattedString(QStringLiteral("[x]"), 30, false, false),
              QStringLiteral("[01:43:26.15]"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("x"), 30, false, false), QStringLiteral("01:43:26.15"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("{X}"), 30, false, false),
              QStringLiteral("{01:43:26.15}"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("(x)"), 30, false, true), QStringLiteral("(01:43:26)"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("<x>"), -29, false, false),
              QStringLiteral("<01:43:26;15>"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("xx"), 30, false, false),
              QStringLiteral("01:43:26.15x"));
    EXPECT_EQ(value.toFormattedString(QStringLiteral("<>"), 30, false, false), QStringLiteral("<>"));
    EXPECT_EQ(value.toFormattedString(QString(), 30, false, false), QString());
}

// The last flag leaves out the frames. Fields are padded to two digits, the frames to three at
// 1000, and 123 hours are written in full. At -29 the given "." gives way to ";".
TEST(TimeCodeText, FormatTimeCode)
{
    EXPECT_EQ(TimeCode::formatTimeCode(QString(), false, 123, 4, 5, 6, 30, QStringLiteral("."), false),
              QStringLiteral("123:04:05.06"));
    EXPECT_EQ(TimeCode::formatTimeCode(QString(), false, 1, 2, 3, 4, 30, QStringLiteral("."), true),
              QStringLiteral("01:02:03"));
    EXPECT_EQ(
        TimeCode::formatTimeCode(QStringLiteral("r"), true, 1, 2, 3, 4, 1000, QStringLiteral("."), false),
        QStringLiteral("r -01:02:03.004"));
    EXPECT_EQ(TimeCode::formatTimeCode(QString(), false, 1, 2, 3, 4, -29, QStringLiteral("."), false),
              QStringLiteral("01:02:03;04"));
}

// 41.425 s is 1242.75 frames at 30 fps; cloneAtRate takes the nearest, 1243, where getFrames would
// cut to 1242. The snapped copy must write the same label as the original.
TEST(TimeCodeText, CloneAtRateSnapsToTheFrameGrid)
{
    TimeCode value(24855, 600);
    value.setSource(QStringLiteral("tape"));
    const TimeCode snapped = value.cloneAtRate(30);
    EXPECT_EQ(snapped.units(), 1243);
    EXPECT_EQ(snapped.base(), 30);
    EXPECT_EQ(snapped.getSource(), QStringLiteral("tape"));
    const TimeCode negative = TimeCode(-24855, 600).cloneAtRate(-29);
    EXPECT_EQ(negative.base(), 2997);
    EXPECT_LT(negative.units(), 0);
    EXPECT_EQ(negative.toString(-29), TimeCode(-24855, 600).toString(-29));
}

// The separator before a fourth field becomes "." and other semicolons become ":". This matters
// before reading a text such as 01:00:00:02, since setTime does not read frames after ":".
TEST(TimeCodeText, SmpteToDottedTime)
{
    EXPECT_EQ(TimeCode::smpteToDottedTime(QStringLiteral("01:00:00;02")), QStringLiteral("01:00:00.02"));
    EXPECT_EQ(TimeCode::smpteToDottedTime(QStringLiteral("01:00:00:02")), QStringLiteral("01:00:00.02"));
    EXPECT_EQ(TimeCode::smpteToDottedTime(QStringLiteral("01:00:00")), QStringLiteral("01:00:00"));
    EXPECT_EQ(TimeCode::smpteToDottedTime(QStringLiteral("10;20")), QStringLiteral("10:20"));
    EXPECT_EQ(TimeCode::smpteToDottedTime(QString()), QString());
}

// The drop-frame record has no frame number set here and is read from its text: 107894 frames of
// 100 units. The 25 fps record has no text and uses its frame number: 90000 / 25 = 3600 s. Setting
// from a record clears the source, and a quanta of zero or less gives 0 at base 600.
TEST(TimeCodeText, MediaRecords)
{
    TimeCode value;
    value.setSource(QStringLiteral("gone"));
    MediaTimeCodeRecord drop;
    drop.frameQuanta = 30;
    drop.tcFlag = MediaTimeCodeRecord::kDropFrameFlag;
    drop.timecode = QStringLiteral("01:00:00;02");
    value.setTime(drop);
    EXPECT_EQ(value.units(), 10789400);
    EXPECT_EQ(value.base(), 2997);
    EXPECT_EQ(value.getSource(), QString());

    MediaTimeCodeRecord pal;
    pal.frameQuanta = 25;
    pal.frameNumber = 90000;
    value.setSource(QStringLiteral("gone"));
    value.setTime(pal);
    EXPECT_EQ(value.units(), 90000);
    EXPECT_EQ(value.base(), 25);
    EXPECT_EQ(value.getSeconds(), 3600.0);
    EXPECT_EQ(value.getSource(), QString());

    // A 29.97 non-drop record is counted at 29.97 fps: frame 108,000 is the label 01:00:00.00 at
    // its rate code, about 3,603.6 s of media (not 3,600 s, which would read 00:59:56.12).
    MediaTimeCodeRecord ntsc;
    ntsc.frameQuanta = 30;
    ntsc.frameNumber = 108000;
    ntsc.timecode = QStringLiteral("01:00:00:00");
    value.setTime(ntsc);
    EXPECT_EQ(value.units(), 10800000);
    EXPECT_EQ(value.base(), 2997);
    EXPECT_EQ(value.toString(TimeCode::AVTimeCodeFrameRate(&ntsc)), QStringLiteral("01:00:00.00"));
    EXPECT_NEAR(value.getSeconds(), 108000.0 / 29.97, 1e-9);

    MediaTimeCodeRecord empty;
    value.setTime(empty);
    EXPECT_EQ(value.units(), 0);
    EXPECT_EQ(value.base(), 600);
    empty.frameQuanta = -5;
    value.setTime(empty);
    EXPECT_EQ(value.base(), 600);
}

// calcFieldValue joins the digits and skips the rest, so 1h30m is 130 and not a duration.
// propertyString gives units/base, then the seconds with three decimals.
TEST(TimeCodeText, CalcFieldValueAndPropertyString)
{
    EXPECT_EQ(TimeCode::calcFieldValue(QStringLiteral("1h30m")), 130);
    EXPECT_EQ(TimeCode::calcFieldValue(QStringLiteral("abc")), 0);
    EXPECT_EQ(TimeCode::calcFieldValue(QString()), 0);
    EXPECT_EQ(TimeCode(300, 600).propertyString(), QStringLiteral("300/600 (0.500)"));
    EXPECT_EQ(TimeCode(-300, 600).propertyString(), QStringLiteral("-300/600 (-0.500)"));
}

TEST(TextTimeCode, NewValueAndAccessors)
{
    TextTimeCode value;
    EXPECT_EQ(value.units(), 0);
    EXPECT_EQ(value.base(), 600);
    EXPECT_EQ(value.getOffset(), 0);
    EXPECT_EQ(value.getLength(), 0);
    EXPECT_EQ(value.getSnippet(), QString());
    value.setOffset(4);
    value.setLength(9);
    value.setSnippet(QStringLiteral("near"));
    EXPECT_EQ(value.getOffset(), 4);
    EXPECT_EQ(value.getLength(), 9);
    EXPECT_EQ(value.getSnippet(), QStringLiteral("near"));
}

// Offset 4 and length 4 span 4 to 8, and a selection touching either edge is not inside: 5 + 2 = 7
// passes, a start at 4 fails, and 5 + 3 = 8 fails.
TEST(TextTimeCode, ContainsSelectionStrictlyInside)
{
    TextTimeCode value;
    value.setOffset(4);
    value.setLength(4);
    EXPECT_TRUE(value.containsSelection(5, 2));
    EXPECT_FALSE(value.containsSelection(4, 2));
    EXPECT_FALSE(value.containsSelection(5, 3));
    // A selection reaching past every position is inside nothing; its end does not wrap around.
    EXPECT_FALSE(value.containsSelection(5, std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(value.containsSelection(std::numeric_limits<qint64>::max(), 1));
}

// QString stores the emoji as two units, so character 5 is index 5 of the QString and not index 4;
// plain indexing would start one place early.
TEST(TextTimeCode, SetTimeFromLocationCountsCodePointsFromOne)
{
    // "😀" is one character (two UTF-16 units) before the timecode.
    const QString text = QStringLiteral("😀 a [reel 00:00:02.10] b");
    TextTimeCode value;
    value.setTimeFromLocation(text, 5, 19, 30);
    EXPECT_EQ(value.getOffset(), 5);
    EXPECT_EQ(value.getLength(), 19);
    EXPECT_EQ(value.units(), 70);
    EXPECT_EQ(value.getSource(), QStringLiteral("reel"));

    // Only the given range is read: the frames lie outside it.
    value.setTimeFromLocation(text, 5, 15, 30);
    // Fifteen characters from the bracket end at the ".", so 2 * 30 = 60 units are read instead of
    // 70.
    EXPECT_EQ(value.units(), 60);

    // Ranges outside the text read nothing.
    value.setTimeFromLocation(text, 100, 5, 30);
    EXPECT_EQ(value.units(), 0);
    value.setTimeFromLocation(text, 5, -3, 30);
    EXPECT_EQ(value.units(), 0);
}

// The shared search patterns that find timecodes in transcript text.
TEST(TimeCodePatterns, TranscriptPatternsFindWholeTimecodes)
{
    struct Case
    {
        const char* text;
        // True picks the pattern that also finds bare times, false the one that needs brackets.
        bool unbracketed;
        const char* firstMatch; // empty: no match
    };
    // The bracketed pattern wants an opening and a closing bracket but not a matching pair, so
    // "[01:02:03)" is found. The other also accepts a single bracket touching the timecode, or
    // none. "{A 1:2}" has too few digits for the seconds, though setTime reads a text as loose as
    // 1:2:3. A word before a bare time is not taken, so "at 1:02" yields 1:02.
    const Case cases[] = {
        {"Speaker [01:23:45.15] hello", true, "[01:23:45.15]"},
        {"Speaker [01:23:45.15] hello", false, "[01:23:45.15]"},
        {"at 1:02 and (REEL2 10:00:00;12) end", true, "1:02"},
        {"at 1:02 and (REEL2 10:00:00;12) end", false, "(REEL2 10:00:00;12)"},
        {"[cam-1 01:02:03.04]", true, "[cam-1 01:02:03.04]"},
        {"[cam-1 01:02:03.04]", false, "[cam-1 01:02:03.04]"},
        {"[01:02:03)", false, "[01:02:03)"},
        {"[01:02:03", true, "[01:02:03"},
        {"[01:02:03", false, ""},
        {"[Host  00:01:02;03]x", false, "[Host  00:01:02;03]"},
        {"<-00:00:01.00>", true, "<-00:00:01.00>"},
        {"<-00:00:01.00>", false, "<-00:00:01.00>"},
        {"{A 1:2}", true, ""},
        {"01:02:03.15.16", true, "01:02:03.15"},
        {"[ 01:02:03 ]", true, "01:02:03"},
        // A bare time after a space stands in running text: a closing bracket after it is the text's.
        {"[two words 01:02:03]", true, "01:02:03"},
        {"01:02:03]", true, "01:02:03]"},
        // A time does not start inside a longer number.
        {"x 123:45 y", true, ""},
        {"x 123:45 y", false, ""},
        {"id 2024:11:05 12:30", true, "12:30"},
        {"10-12:30", true, "12:30"},
        // Nor does it end inside one: "12:345" is no time "12:34" followed by "5".
        {"x 12:345 y", true, ""},
        {"x 12:34:567 y", true, "12:34"},
        {"x 12:34.5 y", true, "12:34.5"},
        {"x 12:34] 5", true, "12:34"},
        {"x(12:34] 5", true, "(12:34]"},
        {"x-12:34] 5", true, "-12:34]"},
        {"x 1:23:45:6 z", true, "1:23:45"},
        {"[12:345]", false, ""},
        // A source name may start with "-"; a "-" of the text before a time joins no name.
        {"[-x 01:02:03]", true, "[-x 01:02:03]"},
        {"[-x 01:02:03]", false, "[-x 01:02:03]"},
        {"a [-cam-1- 01:02:03]", false, "[-cam-1- 01:02:03]"},
        {"(- 01:02:03)", true, "01:02:03"},
        {"(- 01:02:03)", false, ""},
        {"[-- 01:02:03]", true, "01:02:03"},
        {"note -x 01:02:03", true, "01:02:03"},
        {"[note -x 01:02:03]", true, "01:02:03"},
        {"[note -x 01:02:03]", false, ""},
        {"[-01:02:03]", false, "[-01:02:03]"},
        {"x -01:02:03", true, "-01:02:03"},
    };
    for (const Case& c : cases) {
        const QRegularExpression pattern(c.unbracketed ? TimeCodePatterns::unbracketedSearchPattern()
                                                       : TimeCodePatterns::bracketedSearchPattern());
        // An invalid expression matches nothing, which would let the rows with an empty firstMatch
        // pass, so the test stops here first.
        ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
        // Captures are numbered, so an added capturing group could shift those after it; the count
        // makes such a change visible.
        EXPECT_EQ(pattern.captureCount(), 7);
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(c.text));
        EXPECT_EQ(match.hasMatch() ? match.captured(0) : QString(), QString::fromUtf8(c.firstMatch))
            << c.text << (c.unbracketed ? " (unbracketed)" : " (bracketed)");
    }
    const QRegularExpression parse(TimeCodePatterns::parsePattern());
    EXPECT_TRUE(parse.isValid());
    EXPECT_EQ(parse.captureCount(), 9);
}

} // namespace
