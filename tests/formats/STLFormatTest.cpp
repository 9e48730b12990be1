/*
 * Exports transcripts as STL subtitle text and compares the whole file, byte order mark aside,
 * with the expected lines. The worked example is also read back by ffmpeg, which shows that
 * another program finds the same captions. The other tests vary the document's rate and check that
 * a negative time stops the export with an error.
 */
#include "FormatsTestSupport.h"

#include "formats/STLFormat.h"

using verbexa::test::ffmpegToSubrip;
using verbexa::test::FormatsTest;
using verbexa::test::withoutUtf8Mark;

namespace {

class STLFormatTest : public FormatsTest
{
};

const QString kExample =
    QStringLiteral("[00:00:01.00] Hello there.\n[00:00:04.15] How are you?\nFine. [00:00:07.00]");

TEST_F(STLFormatTest, TheWorkedExampleAndFfmpegReadsIt)
{
    STLFormat format;
    format.setVariables(QStringLiteral("$FontName = Arial"));
    // The first caption has no end of its own, so it stops one frame before the next starts: 04:15
    // gives 04:14. The line break inside the second caption becomes a bar.
    EXPECT_EQ(withoutUtf8Mark(exportTo(format, kExample, QStringLiteral("out.stl"))),
              "$FontName = Arial\n00:00:01:00,00:00:04:14,Hello there.\n00:00:04:15,00:00:07:00,How are "
              "you?|Fine.");
    // ffmpeg reads the frame field as hundredths: compare texts and whole seconds.
    const auto read = ffmpegToSubrip(tmp.file("out.stl"), {QStringLiteral("-f"), QStringLiteral("stl")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral("00:00:01,")));
    EXPECT_TRUE(read.out.contains(QStringLiteral("Hello there.")));
    EXPECT_TRUE(read.out.contains(QStringLiteral("00:00:04,")));
    EXPECT_TRUE(read.out.contains(QStringLiteral("How are you?\nFine."))) << read.out.toStdString();
}

struct RateRow
{
    qint64 rate;
    const char* transcript;
    // Starts with the line break that follows the variables, which are empty here; without
    // captions the break is missing too.
    const char* expected;
};

TEST_F(STLFormatTest, TimesFollowTheDocumentsRate)
{
    // The rate sets how the frame field looks: two digits at 25, three at 1000, a semicolon before
    // it at -29. At 25 the frame before 02:00 is 01:24.
    const RateRow rows[] = {
        {25, "[00:00:01.00] a [00:00:02.00] b", "\n00:00:01:00,00:00:01:24,a\n00:00:02:00,00:00:10:00,b"},
        {1000, "[00:00:01.000] a", "\n00:00:01:000,00:00:10:000,a"},
        {-29, "[00:00:01;00] a", "\n00:00:01;00,00:00:10;00,a"},
        {30, "no timecodes", ""},
    };
    for (const RateRow& row : rows) {
        STLFormat format;
        EXPECT_EQ(withoutUtf8Mark(exportTo(format, QString::fromUtf8(row.transcript),
                                           QStringLiteral("out.stl"), row.rate)),
                  QString::fromUtf8(row.expected))
            << row.rate;
    }
}

TEST_F(STLFormatTest, ANegativeTimeRefusesTheExport)
{
    STLFormat format;
    const auto document = makeDocument(QStringLiteral("[-00:00:02.00] x"), 25);
    format.setExportFIle(FileUtilities::Item(tmp.file("out.stl")));
    format.exportDocument(*document, TimeCode::fromSeconds(5));
    // A refused export is reported through the format's error state, so that is checked before the
    // message is read.
    ASSERT_TRUE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "Caption 1 starts at a negative time (-00:00:02:00).");
}

} // namespace
