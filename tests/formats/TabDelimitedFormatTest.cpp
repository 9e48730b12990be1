#include "FormatsTestSupport.h"

#include "formats/TabDelimitedFormat.h"
#include "formats/TranscriptImporter.h"

using verbexa::test::DocumentWindow;
using verbexa::test::FormatsTest;
using verbexa::test::withoutUtf8Mark;

namespace {

class TabDelimitedFormatTest : public FormatsTest
{
protected:
    QString importTab(const QString& text)
    {
        TabDelimitedFormat format;
        return importWith(format, text);
    }
};

const QString kExample =
    QStringLiteral("[00:00:01.00] Hello there [00:00:04.00] [00:00:05.00] Good morning [00:00:09.00]");

TEST_F(TabDelimitedFormatTest, TheWorkedExample)
{
    TabDelimitedFormat format;
    EXPECT_EQ(
        withoutUtf8Mark(exportTo(format, kExample, QStringLiteral("out.txt"))),
        "IN\tOUT\tTRANSCRIPT\n00:00:01.00\t00:00:04.00\tHello there\n00:00:05.00\t00:00:09.00\tGood morning");
}

struct ColumnRow
{
    bool in, out, duration, speaker;
    const char* expected;
};

TEST_F(TabDelimitedFormatTest, TheOptionsChooseTheColumns)
{
    const ColumnRow rows[] = {
        {false, true, false, false, "OUT\tTRANSCRIPT\n00:00:02.29\tA: a\n00:00:05.00\tb"},
        {true, false, true, false, "IN\tTRANSCRIPT\n00:00:01.00\tA: a\n00:00:03.00\tb"},
        {true, true, true, true,
         "IN\tOUT\tDURATION\tSPEAKER\tTRANSCRIPT\n00:00:01.00\t00:00:02.29\t00:00:01.29\tA\ta\n"
         "00:00:03.00\t00:00:05.00\t00:00:02.00\tA\tb"},
    };
    for (const ColumnRow& row : rows) {
        TabDelimitedFormat format;
        format.setInField(row.in);
        format.setOutField(row.out);
        format.setDurationField(row.duration);
        format.setSpeakerField(row.speaker);
        const QString text = withoutUtf8Mark(exportTo(
            format, QStringLiteral("[00:00:01.00] A: a [00:00:03.00] b"), QStringLiteral("out.txt"), 30, 5));
        EXPECT_EQ(text, QString::fromUtf8(row.expected));
    }
}

TEST_F(TabDelimitedFormatTest, LineBreaksBecomeVerticalTabsAndTabsSpaces)
{
    TabDelimitedFormat format;
    format.setOutField(false);
    EXPECT_EQ(withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00]\n one\ttwo\r\nthree\n"),
                                       QStringLiteral("out.txt"))),
              "IN\tTRANSCRIPT\n00:00:01.00\tone two\x0Bthree");
    EXPECT_EQ(withoutUtf8Mark(exportTo(format, QString(), QStringLiteral("empty.txt"))), "IN\tTRANSCRIPT");
}

TEST_F(TabDelimitedFormatTest, TheProgramsOwnExportReadsBackWithoutAHeaderRecord)
{
    TabDelimitedFormat format;
    format.setDurationField(true);
    format.setSpeakerField(true);
    const QString written = withoutUtf8Mark(
        exportTo(format, QStringLiteral("[00:00:01.00] Ann: Hi\nthere [00:00:03.00] Bob: Yes"),
                 QStringLiteral("out.txt"), 30, 5));
    EXPECT_EQ(importTab(written),
              "[00:00:01.00] Ann: Hi\nthere [00:00:02.29]\n\n[00:00:03.00] Bob: Yes [00:00:05.00]\n\n");
    format.setInField(false);
    format.setSpeakerField(false);
    const QString withoutIn =
        withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00] a"), QStringLiteral("b.txt"), 30, 5));
    EXPECT_EQ(importTab(withoutIn), "a [00:00:05.00]\n\n");
}

struct ImportRow
{
    QString file;
    QString expected;
};

TEST_F(TabDelimitedFormatTest, RowsWithoutAHeaderAreReadByTheirFieldCount)
{
    const ImportRow rows[] = {
        {QStringLiteral("00:00:01.00\ttwo fields"), QStringLiteral("[00:00:01.00] two fields\n\n")},
        {QStringLiteral("00:00:01.00\t00:00:02.00\tthree"),
         QStringLiteral("[00:00:01.00] three [00:00:02.00]\n\n")},
        {QStringLiteral("00:00:01.00\t00:00:02.00\tSam\tfour\r\n"),
         QStringLiteral("[00:00:01.00] Sam: four [00:00:02.00]\n\n")},
        {QStringLiteral("00:00:01.00\t00:00:02.00\tSam\tx\tlast\rnext\tv\x0Bt"),
         QStringLiteral("[00:00:01.00] Sam: last [00:00:02.00]\n\n[00:00:00.00] v\nt\n\n")},
        {QStringLiteral("00:00:01.00 one field\n\nno tab"), QString()},
    };
    for (const ImportRow& row : rows)
        EXPECT_EQ(importTab(row.file), row.expected) << row.file.toStdString();
}

} // namespace
