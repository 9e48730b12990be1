#include "FormatsTestSupport.h"

#include "formats/SubripFormat.h"

using verbexa::test::ffmpegToSubrip;
using verbexa::test::FormatsTest;
using verbexa::test::pythonToSubrip;
using verbexa::test::ToolResult;
using verbexa::test::withoutUtf8Mark;

namespace {

class SubripFormatTest : public FormatsTest
{
};

const QString kExample =
    QStringLiteral("[00:00:01.00] Hello there.\n[00:00:04.15] How are you?\nFine. [00:00:07.00]");

TEST_F(SubripFormatTest, TheWorkedExample)
{
    SubripFormat format;
    const QString text = withoutUtf8Mark(exportTo(format, kExample, QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:04,499\nHello there.\n\n"
                    "2\n00:00:04,500 --> 00:00:07,000\nHow are you?\nFine.\n");
    EXPECT_EQ(format.getPreferredExtension(), ".srt");
}

TEST_F(SubripFormatTest, FfmpegReadsTheSameCuesToTheMillisecond)
{
    SubripFormat format;
    const QString transcript = QStringLiteral(
        "Before. [00:00:01.00] INTERVIEWER: Hello & welcome\n[00:00:02.10] Second\n\nafter a blank line "
        "[00:01:00.00] Third [00:01:02.00]");
    const QString written = withoutUtf8Mark(exportTo(format, transcript, QStringLiteral("out.srt")));
    const auto read = ffmpegToSubrip(tmp.file("out.srt"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:02,332\nINTERVIEWER: Hello & welcome\n\n"
                        "2\n00:00:02,333 --> 00:00:59,999\nSecond\nafter a blank line\n\n"
                        "3\n00:01:00,000 --> 00:01:02,000\nThird\n\n");
    EXPECT_FALSE(written.contains(QStringLiteral("Before.")));
}

TEST_F(SubripFormatTest, ABlankLineInsideACaptionIsDroppedSoTheCueStaysWhole)
{
    SubripFormat format;
    const QString text = withoutUtf8Mark(exportTo(
        format, QStringLiteral("[00:00:01.00] one\n\n  \ntwo [00:00:03.00]"), QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:03,000\none\ntwo\n");
    const auto read = ffmpegToSubrip(tmp.file("out.srt"));
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:03,000\none\ntwo\n\n");
}

// A caption holding a number and a timing line of its own stays one cue: its arrow is broken, so
// no reader starts a phantom cue there, and a line holding only a number before a line that starts
// like a timing gets an invisible word joiner, since some readers start a cue at that pair alone.
TEST_F(SubripFormatTest, ALineShapedLikeATimingLineStaysInItsCue)
{
    SubripFormat format;
    const QString text =
        withoutUtf8Mark(exportTo(format,
                                 QStringLiteral("[00:00:01.00] a\n2\n00:00:05,000 --> 00:00:06,000\n"
                                                "fake\n[00:00:03.00] Chapter\n12 \n10:30:00 sharp\n"
                                                "[00:00:05.00] Count:\n3\n[00:00:07.00] -1\n2.5\n"
                                                "1.2.3 done\n[00:00:09.00] 2\nnext [00:00:11.00]"),
                                 QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:02,999\na\n2\u2060\n00:00:05,000 -- > 00:00:06,000\nfake\n\n"
                    "2\n00:00:03,000 --> 00:00:04,999\nChapter\n12 \u2060\n10:30:00 sharp\n\n"
                    "3\n00:00:05,000 --> 00:00:06,999\nCount:\n3\n\n"
                    "4\n00:00:07,000 --> 00:00:08,999\n-1\n2.5\u2060\n1.2.3 done\n\n"
                    "5\n00:00:09,000 --> 00:00:11,000\n2\nnext\n");
    // Every reader finds the five cues with their text as written; the Python readers are the
    // strict ones about a number line before a timing.
    const ToolResult reads[] = {ffmpegToSubrip(tmp.file("out.srt")),
                                pythonToSubrip("srt", tmp.file("out.srt")),
                                pythonToSubrip("pysrt", tmp.file("out.srt"))};
    for (const ToolResult& read : reads) {
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(read.out, text + u'\n');
    }
    EXPECT_EQ(SubripFormat::escapeCueText(QStringLiteral("a ---> b -->")), "a --- > b -- >");
}

TEST_F(SubripFormatTest, ANegativeTimeRefusesTheExportNamingTheCaption)
{
    SubripFormat format;
    const auto document = makeDocument(QStringLiteral("[00:00:01.00] fine [-00:00:01.00] before zero"));
    format.setExportFIle(FileUtilities::Item(tmp.file("out.srt")));
    format.exportDocument(*document, TimeCode::fromSeconds(5));
    ASSERT_TRUE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "Caption 2 starts at a negative time (-00:00:01,000).");
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out.srt")));
}

TEST_F(SubripFormatTest, TextWithoutTimecodesGivesTheMarkAlone)
{
    SubripFormat format;
    EXPECT_EQ(exportTo(format, QStringLiteral("no timecodes here"), QStringLiteral("out.srt")),
              "\xEF\xBB\xBF");
}

TEST_F(SubripFormatTest, CrLfReachesEveryBreakAndTheLastCueEndsAtTheEndTime)
{
    SubripFormat format;
    format.setLineEnding(QStringLiteral("\r\n"));
    const QByteArray bytes =
        exportTo(format, QStringLiteral("[99:00:00.00] a\nb"), QStringLiteral("out.srt"), 30, 360001);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "1\r\n99:00:00,000 --> 100:00:01,000\r\na\r\nb\r\n");
}

} // namespace
