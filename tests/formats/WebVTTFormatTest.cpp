#include "FormatsTestSupport.h"

#include "formats/WebVTTFormat.h"

using verbexa::test::ffmpegToSubrip;
using verbexa::test::FormatsTest;
using verbexa::test::withoutUtf8Mark;

namespace {

class WebVTTFormatTest : public FormatsTest
{
};

TEST_F(WebVTTFormatTest, TheWorkedExample)
{
    WebVTTFormat format;
    const QString text = withoutUtf8Mark(exportTo(
        format, QStringLiteral("[00:00:01.00] Hello there.\n[00:00:04.15] How are you?\nFine. [00:00:07.00]"),
        QStringLiteral("out.vtt")));
    EXPECT_EQ(text, "WEBVTT\n\n1\n00:00:01.000 --> 00:00:04.499\nHello there.\n\n"
                    "2\n00:00:04.500 --> 00:00:07.000\nHow are you?\nFine.\n");
    EXPECT_EQ(format.getFileType()->name(), "WebVTT Files");
}

TEST_F(WebVTTFormatTest, MarkupCharactersAreEscapedAndFfmpegReadsTheCaption)
{
    WebVTTFormat format;
    const QString text = withoutUtf8Mark(
        exportTo(format, QStringLiteral("[00:00:01.00] a --> b & <i>c</i>\n\nd [00:00:02.00]"),
                 QStringLiteral("out.vtt")));
    EXPECT_EQ(text, "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.000\na --&gt; b &amp; &lt;i&gt;c&lt;/i&gt;\nd\n");
    const auto read = ffmpegToSubrip(tmp.file("out.vtt"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:02,000\na --> b & <i>c</i>\nd\n\n");
}

TEST_F(WebVTTFormatTest, FfmpegReadsEveryCueToTheMillisecond)
{
    WebVTTFormat format;
    exportTo(format, QStringLiteral("[00:00:01.00] one [00:00:02.15] two\nlines [01:02:03.04] three"),
             QStringLiteral("out.vtt"), 30, 4000);
    const auto read = ffmpegToSubrip(tmp.file("out.vtt"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:02,499\none\n\n"
                        "2\n00:00:02,500 --> 01:02:03,132\ntwo\nlines\n\n"
                        "3\n01:02:03,133 --> 01:06:40,000\nthree\n\n");
}

TEST_F(WebVTTFormatTest, TextWithoutTimecodesGivesTheSignatureAlone)
{
    WebVTTFormat format;
    EXPECT_EQ(exportTo(format, QStringLiteral("nothing"), QStringLiteral("out.vtt")), "\xEF\xBB\xBF"
                                                                                      "WEBVTT\n");
}

TEST_F(WebVTTFormatTest, ANegativeTimeRefusesTheExport)
{
    WebVTTFormat format;
    const auto document = makeDocument(QStringLiteral("[-00:00:01.00] early"));
    format.setExportFIle(FileUtilities::Item(tmp.file("out.vtt")));
    format.exportDocument(*document, TimeCode::fromSeconds(5));
    ASSERT_TRUE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "Caption 1 starts at a negative time (-00:00:01.000).");
}

} // namespace
