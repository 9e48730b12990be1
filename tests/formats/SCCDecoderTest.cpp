/*
 * Feeds SCC text to SCCDecoder at three levels: a single hex word through decodeSCC(), a line
 * through importLine(), and a whole file through importSCC(). Each level has its own table of
 * cases run by a parameterized test. decoder() builds a new object for each call, so no state
 * passes between cases. Words without a reading are expected back in braces with their digits
 * kept, while a file without an accepted header gives no result at all.
 */
#include "FormatsTestSupport.h"

#include "formats/SCCDecoder.h"

#include <gtest/gtest.h>

namespace {

// Times written as a document at 30 frames would write them, in brackets.
SCCDecoder decoder()
{
    // The decoder gets its time layout from this function, so the brackets and the 30 frame count
    // in the expected texts come from here.
    return SCCDecoder(
        [](const TimeCode& time) { return time.toFormattedString(QStringLiteral("[x]"), 30, false, false); });
}

TEST(SCCDecoder, WorkedExampleComesBackAsItsEntities)
{
    // c845 is H and E with parity, 4c4c is LL, and 4f80 is O with a padding byte that adds no
    // text.
    EXPECT_EQ(decoder().importLine(QStringLiteral("00:00:01:00\t9420 94ae 9470 c845 4c4c 4f80")),
              "[00:00:01.00] {RCL}{ENM}{1500}HELLO");
}

struct WordCase
{
    const char* word;
    const char16_t* text;
};

class SCCDecoderWords : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(SCCDecoderWords, WordDecodes)
{
    EXPECT_EQ(SCCDecoder::decodeSCC(QString::fromLatin1(GetParam().word)),
              QString::fromUtf16(GetParam().text));
}

// A four-character word with no reading comes back as {#...}; the unread words of other lengths
// get plain braces, the empty one {}. The padding byte 80 is dropped only in second place: c880 is
// H, while 80c8 stays unread. 1520 is {RCL} on CC3, which has no entry for reading.
INSTANTIATE_TEST_SUITE_P(Cases, SCCDecoderWords,
                         ::testing::Values(WordCase{"9420", u"{RCL}"}, WordCase{"942F", u"{EOC}"},
                                           WordCase{"1c2c", u"{EDM}"}, WordCase{"c880", u"H"},
                                           WordCase{"80c8", u"{#80c8}"}, WordCase{"1520", u"{#1520}"},
                                           WordCase{"9d2c", u"{#9d2c}"}, WordCase{"c1c2", u"AB"},
                                           WordCase{"C1C2", u"AB"}, WordCase{"abcdef", u"{abcdef}"},
                                           WordCase{"", u"{}"}, WordCase{"61", u"a"}, WordCase{"9", u"{9}"},
                                           WordCase{"91b0", u"{reg}"}, WordCase{"19b6", u"£"},
                                           WordCase{"92a8", u"*"}, WordCase{"1aa8", u"*"},
                                           WordCase{"947f", u"{1528U}"}, WordCase{"zzzz", u"{#zzzz}"},
                                           WordCase{"2a7c", u"á{div}"}, WordCase{"8080", u"{#8080}"}));

struct LineCase
{
    // Becomes the end of the test's name, so it has to be unique in the list and made of letters
    // and digits.
    const char* name;
    const char16_t* line;
    const char16_t* text;
};

class SCCDecoderLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(SCCDecoderLines, LineDecodes)
{
    EXPECT_EQ(decoder().importLine(QString::fromUtf16(GetParam().line)), QString::fromUtf16(GetParam().text));
}

// 00:01:00:00 is frame 1800, which at 30000/1001 frames a second is 60.06 seconds; 0.06 times 30
// is 1.8, so it is written as frame 02. 00:01:00;02 is frame 1800 too. In f820 92a8 the first word
// is x and a space, and only the space gives way to the *. A code such as {RCL} stays, while
// {block} from 7f80 counts as one character and goes whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SCCDecoderLines,
    ::testing::Values(
        LineCase{"DoubledCode", u"00:00:02:00\t9420 9420 942f 942f", u"[00:00:02.00] {RCL}{RCL}{EOC}{EOC}"},
        // Caption tools end many lines with a space; an empty word is no word.
        LineCase{"TwoSpaces", u"00:00:02:00\t9420  9420", u"[00:00:02.00] {RCL}{RCL}"},
        LineCase{"TrailingSpace", u"00:00:02:00\t9420 ", u"[00:00:02.00] {RCL}"},
        LineCase{"NullPaddingAndTrailingSpace", u"00:00:01:12\t942c 942c 8080 8080 942f 942f ",
                 u"[00:00:01.12] {EDM}{EDM}{#8080}{#8080}{EOC}{EOC}"},
        LineCase{"SecondTabEndsWords", u"00:00:02:00\t9420\tc1c2", u"[00:00:02.00] {RCL}"},
        LineCase{"NothingAfterTab", u"00:00:02:00\t", u"[00:00:02.00] "},
        // The timecode is the first field; whatever follows it is read as words.
        LineCase{"NoteWithoutTab", u"Note: checked", u"[00:00:00.00] {checked}"},
        LineCase{"SpaceAfterTimecode", u"00:00:02:00 9420 942f", u"[00:00:02.00] {RCL}{EOC}"},
        LineCase{"SpacesAfterTimecode", u"00:00:02:00   9420", u"[00:00:02.00] {RCL}"},
        LineCase{"TabsAfterTimecode", u"00:00:02:00\t \t9420", u"[00:00:02.00] {RCL}"},
        LineCase{"IndentedLine", u" \t00:00:02:00 9420", u"[00:00:02.00] {RCL}"},
        LineCase{"OnlyBlanksAfterTimecode", u"00:00:02:00  ", u"[00:00:02.00] "},
        // 00:00:01;00 is frame 30 of drop-frame numbering, 00:00:01:00 frame 30 of non-drop; both
        // 1.001 seconds, which a 30 frame document writes as 1 second and its nearest frame.
        LineCase{"DropFrame", u"00:01:00;02\t9420", u"[00:01:00.02] {RCL}"},
        LineCase{"NonDrop", u"00:01:00:00\t9420", u"[00:01:00.02] {RCL}"},
        LineCase{"NonDropDotted", u"00:01:00.00\t9420", u"[00:01:00.02] {RCL}"},
        LineCase{"Unreadable", u"xx:yy\t9420", u"[00:00:00.00] {RCL}"},
        // An extended character replaces the stand-in sent before it.
        LineCase{"ExtendedAfterStandIn", u"00:00:00:00\tf820 92a8", u"[00:00:00.00] x*"},
        LineCase{"ExtendedAfterPaddedStandIn", u"00:00:00:00\tc180 9220", u"[00:00:00.00] Á"},
        LineCase{"ExtendedAfterCode", u"00:00:00:00\t9420 92a8", u"[00:00:00.00] {RCL}*"},
        LineCase{"ExtendedAfterNamedBasic", u"00:00:00:00\t7f80 92a8", u"[00:00:00.00] *"},
        LineCase{"SpecialCharacterReplacesNothing", u"00:00:00:00\tc180 9137", u"[00:00:00.00] A{note}"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct FileCase
{
    const char* name;
    const char16_t* content;
    // nullopt means the content was not accepted as SCC; an empty QString means the header was
    // there but no line with a timecode followed.
    std::optional<QString> text;
};

class SCCDecoderFiles : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(SCCDecoderFiles, FileDecodes)
{
    EXPECT_EQ(decoder().importSCC(QString::fromUtf16(GetParam().content)), GetParam().text);
}

// The header may differ in letter case but not by a trailing space, and it must be the first line.
// Stray lines are dropped at this level, although importLine() reads a line such as "Note:
// checked" at time zero. Output lines are joined by a single line break, with none at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SCCDecoderFiles,
    ::testing::Values(
        FileCase{"Export", u"Scenarist_SCC V1.0\n\n00:00:01:00\t9420 c845\n\n00:00:03:00\t942f\n\n",
                 QStringLiteral("[00:00:01.00] {RCL}HE\n[00:00:03.00] {EOC}")},
        FileCase{"LowerCaseHeaderAndCRLF", u"scenarist_scc v1.0\r\n\r\n00:00:01:00\t9420\r\n",
                 QStringLiteral("[00:00:01.00] {RCL}")},
        FileCase{"CarriageReturns", u"Scenarist_SCC V1.0\r00:00:01:00\t9420\r00:00:02:00\t61",
                 QStringLiteral("[00:00:01.00] {RCL}\n[00:00:02.00] a")},
        FileCase{"OnlyHeader", u"Scenarist_SCC V1.0", QString()},
        FileCase{"StrayLinesSkipped", u"Scenarist_SCC V1.0\nhello\n\n00:00:01:00\t9420\nworld",
                 QStringLiteral("[00:00:01.00] {RCL}")},
        FileCase{"HeaderWithTrailingSpace", u"Scenarist_SCC V1.0 \n\n00:00:01:00\t9420", std::nullopt},
        FileCase{"EmptyFirstLine", u"\nScenarist_SCC V1.0\n00:00:01:00\t9420", std::nullopt},
        FileCase{"Empty", u"", std::nullopt},
        FileCase{"OtherFormat", u"WEBVTT\n\n00:01.000 --> 00:02.000\nhi", std::nullopt}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Editors that save UTF-8 with a byte-order mark put it before the header.
TEST(SCCDecoder, AByteOrderMarkBeforeTheHeaderIsSkipped)
{
    const QString content = QChar(0xFEFF) + QStringLiteral("Scenarist_SCC V1.0\n\n00:00:01:00\t9420");
    EXPECT_EQ(decoder().importSCC(content), QStringLiteral("[00:00:01.00] {RCL}"));
    // With the mark skipped nothing is left, so there is no header to accept.
    EXPECT_EQ(decoder().importSCC(QString(QChar(0xFEFF))), std::nullopt);
}

} // namespace
