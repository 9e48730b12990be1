/*
 * Checks how one caption becomes one SCC line: a timecode, a tab and four-digit hexadecimal words
 * that carry text bytes and caption codes. Fixed examples compare whole lines, and a parameterised
 * table runs short prefix and text pairs at time zero, matching both the words and the values the
 * encoder could not convert. The last test compares drop-frame and non-drop timecodes with labels
 * computed separately here. The encoder takes channel, prefix and drop-frame choice when it is
 * built; the list of unknown values belongs to the caller and is filled during the export call.
 */
#include "FormatsTestSupport.h"

#include "formats/SCCEncoder.h"
#include "transcript/TimeRecord.h"

#include <gtest/gtest.h>

namespace {

TimeRecord recordAt(double seconds, const QString& text)
{
    TimeRecord record;
    record.timeIN = TimeCode::fromSeconds(seconds);
    record.text = text;
    return record;
}

TEST(SCCEncoder, WorkedExampleGivesTheBytesOfHello)
{
    QStringList unknown;
    const SCCEncoder encoder(1, QStringLiteral("{RCL}{ENM}{1500}"), false);
    // Each character is sent as seven bits plus a top bit that makes the number of ones odd, so H
    // (48) becomes c8 while E (45) stays as it is. HELLO has five bytes, so 80, a null with the
    // same parity, fills the last word.
    EXPECT_EQ(encoder.exportTimeRecord(recordAt(1, QStringLiteral("HELLO")), unknown),
              "00:00:01:00\t9420 94ae 9470 c845 4c4c 4f80");
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_EQ(SCCEncoder::fileHeader(), "Scenarist_SCC V1.0\n\n");
}

struct EncodeCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    int channel;
    const char16_t* prefix;
    const char16_t* text;
    const char* words;
    // Expected unknown values as typed, braces included, with a repeated one listed once.
    QStringList unknown;
};

class SCCEncoderWords : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(SCCEncoderWords, TextGivesTheWordsAndTheUnknownValues)
{
    const EncodeCase& c = GetParam();
    QStringList unknown;
    const SCCEncoder encoder(c.channel, QString::fromUtf16(c.prefix), false);
    // Time zero keeps the label constant, so the table needs to hold only the words. An empty
    // caption still gives the timecode and the tab.
    EXPECT_EQ(encoder.exportTimeRecord(recordAt(0, QString::fromUtf16(c.text)), unknown),
              QStringLiteral("00:00:00:00\t") + QString::fromLatin1(c.words));
    EXPECT_EQ(unknown, c.unknown);
}

// In a{RCL} the byte 61 waits for a partner, so 80 completes it before the code: 6180 9420. {nop}
// sends nothing and lets a and b meet as 6162. Prefix and text are trimmed separately, so a line
// break at the edge vanishes while one between letters is unknown. An unknown value becomes 91b6
// on channel 1 and 19b6 on channel 2, but an unclosed brace is only reported and gets no word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SCCEncoderWords,
    ::testing::Values(EncodeCase{"Empty", 1, u"", u"", "", {}},
                      EncodeCase{"OnlyBlanks", 1, u"", u"  \t\n ", "", {}},
                      EncodeCase{"BlankTextKeepsPrefix", 1, u"{RCL}", u"   ", "9420", {}},
                      EncodeCase{"PrefixTrimmed", 1, u"  {RCL} ", u" a ", "9420 6180", {}},
                      EncodeCase{"NopSuppressesPrefix", 1, u"{RCL}", u"a{nop}b", "6162", {}},
                      EncodeCase{"LoneBytePaddedBeforeCode", 1, u"", u"a{RCL}", "6180 9420", {}},
                      EncodeCase{"BytesPairAcrossPrefix", 1, u"a", u"b", "6162", {}},
                      EncodeCase{"RawWordOnEveryChannel", 3, u"", u"{#9420}", "9420", {}},
                      EncodeCase{"RawWordLowerCased", 2, u"", u"{#94AE}", "94ae", {}},
                      // Empty braces, as older imports of lines ending in a space gave them, hold no code.
                      EncodeCase{"EmptyEntityIsNoWord", 1, u"{RCL}{}", u"a{}b{}", "9420 6162", {}},
                      EncodeCase{"ShortRawIsUnknown", 1, u"", u"{#94}", "91b6", {"{#94}"}},
                      // Only four hexadecimal digits make a raw word; anything else would break the line.
                      EncodeCase{"RawWithSpace", 1, u"", u"{#94 0}", "91b6", {"{#94 0}"}},
                      EncodeCase{"RawWithLetters", 1, u"", u"{#94zz}", "91b6", {"{#94zz}"}},
                      EncodeCase{"RawWithTab", 1, u"", u"{#9\t20}", "91b6", {"{#9\t20}"}},
                      EncodeCase{"RawWithLineBreak", 2, u"", u"{#94\n0}", "19b6", {"{#94\n0}"}},
                      EncodeCase{"LineBreakIsUnknown", 1, u"", u"a\nb", "6180 91b6 6280", {"\n"}},
                      EncodeCase{"SameUnknownListedOnce", 1, u"", u"`a`", "91b6 6180 91b6", {"`"}},
                      EncodeCase{"UnclosedEntity", 1, u"", u"ab{RCL", "6162", {"{RCL"}},
                      EncodeCase{"BraceInsideEntity", 1, u"", u"{RC{EOC}", "91b6", {"{RC{EOC}"}},
                      EncodeCase{"UnknownOnChannelTwo", 2, u"", u"`", "19b6", {"`"}},
                      EncodeCase{"ControlCodeOnChannelFour", 4, u"{RCL}", u"{EOC}", "9d20 9d2f", {}},
                      EncodeCase{"NamesInAnyCase", 1, u"", u"{rcl}{Eoc}", "9420 942f", {}},
                      // Doubled control codes are written as typed, never doubled by the exporter.
                      EncodeCase{"TypedDoubledCode", 1, u"", u"{RCL}{RCL}", "9420 9420", {}},
                      EncodeCase{"SpecialCharacter", 1, u"", u"{note}", "9137", {}},
                      EncodeCase{"SymbolWithoutCode", 1, u"", u"\u00AE", "91b6", {"\u00AE"}},
                      EncodeCase{"CharacterAboveBmp", 1, u"", u"\U0001F600", "91b6", {"\U0001F600"}},
                      // An extended character replaces the character before it: its stand-in goes first.
                      EncodeCase{"ExtendedAfterText", 1, u"", u"x*", "f820 92a8", {}},
                      EncodeCase{"ExtendedAlone", 1, u"", u"Á", "c180 9220", {}},
                      EncodeCase{"ExtendedOnChannelTwo", 2, u"", u"ab\\", "6162 2f80 9bab", {}},
                      EncodeCase{"ExtendedByName", 1, u"", u"{LB}", "a880 1329", {}}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(SCCEncoder, UnknownValuesAreShownByKind)
{
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("\t")), "Tab");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("\n")), "Line break (LF)");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("\r")), "Line break (CR)");
    // Other control characters are shown by their value, without padding to two digits: 1 gives
    // 0x1, not 0x01.
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QString(QChar(27))), "0x1B");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QString(QChar(1))), "0x1");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("{XYZ}")), "{XYZ}");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("`")), "`");
    EXPECT_EQ(SCCEncoder::displayUnknownEntity(QStringLiteral("\U0001F600")), "\U0001F600");
}

// The SMPTE labels of a 29.97 frame count, worked out from the drop-frame rule: frame labels 0
// and 1 are skipped at the start of every minute except each tenth.
QString expectedLabel(qint64 frame, bool dropFrame)
{
    qint64 label = frame;
    if (dropFrame) {
        // Ten minutes have 18000 labels, less two in nine of the minutes, which leaves 17982
        // frames.
        const qint64 tenMinutes = frame / 17982;
        const qint64 rest = frame % 17982;
        // Frame 1800 gives 1800 + 2 * (1798 / 1798) = 1802, which reads 00:01:00;02. Frame 17982
        // opens a new block, gains 18 and becomes 18000, or 00:10:00;00.
        label = frame + 18 * tenMinutes + (rest > 1 ? 2 * ((rest - 2) / 1798) : 0);
    }
    return QString::asprintf("%02lld:%02lld:%02lld%c%02lld", label / 108000, label / 1800 % 60,
                             label / 30 % 60, dropFrame ? ';' : ':', label % 30);
}

TEST(SCCEncoder, TimesAreFramesAtTwentyNineNinetySeven)
{
    const SCCEncoder dropFrame(1, QString(), true);
    const SCCEncoder nonDrop(1, QString(), false);
    // The frames lie on both sides of the places where labels jump: 1799 and 1800 at the first
    // minute, 17981 and 17982 at the tenth, 107891 and 107892 at the hour.
    const qint64 frames[] = {0,     1,     29,     30,     1798,   1799,   1800,
                             1801,  3597,  3598,   17981,  17982,  17983,  17984,
                             19781, 19782, 107891, 107892, 107893, 215784, 1078920 + 1799};
    for (const qint64 frame : frames) {
        // Exactly on the frame: the program's 29.97 frames are 100/2997 of a second each.
        const TimeCode time(frame * 100, 2997);
        EXPECT_EQ(dropFrame.formatTime(time), expectedLabel(frame, true)) << frame;
        EXPECT_EQ(nonDrop.formatTime(time), expectedLabel(frame, false)) << frame;
    }
    // 60 seconds are 1798.2 frames and round to 1798; 60.06 seconds are 1799.998 and round to
    // 1800, where cutting off the fraction would give 1799.
    EXPECT_EQ(dropFrame.formatTime(TimeCode::fromSeconds(60)), "00:00:59;28");
    EXPECT_EQ(dropFrame.formatTime(TimeCode::fromSeconds(60.06)), "00:01:00;02");
    EXPECT_EQ(nonDrop.formatTime(TimeCode::fromSeconds(60.06)), "00:01:00:00");
    EXPECT_EQ(nonDrop.formatTime(TimeCode::fromSeconds(1)), "00:00:01:00");
}

} // namespace
