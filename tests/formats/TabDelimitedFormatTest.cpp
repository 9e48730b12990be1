/*
 * Checks tab-delimited transcripts in both directions: what the exporter writes for each choice of
 * columns, and what transcript text the importer makes of such rows. Several tests join the two by
 * importing an export again. Python's csv module stands in for a spreadsheet, writing quoted files
 * for the importer and reading those the exporter wrote, so both sides are held to the same
 * quoting rules.
 */
#include "FormatsTestSupport.h"

#include "formats/TabDelimitedFormat.h"
#include "formats/TranscriptImporter.h"

#include <QJsonArray>
#include <QJsonDocument>

using verbexa::test::DocumentWindow;
using verbexa::test::FormatsTest;
using verbexa::test::runTool;
using verbexa::test::ToolResult;
using verbexa::test::withoutUtf8Mark;

namespace {

class TabDelimitedFormatTest : public FormatsTest
{
protected:
    // Reads the text with a new format each time, so no column options set on an exporting format
    // can help the import.
    QString importTab(const QString& text)
    {
        TabDelimitedFormat format;
        return importWith(format, text);
    }
};

// Each caption has an end time of its own, so the four timecodes make two rows and the gap from 4
// to 5 seconds belongs to neither.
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
    // Whether each optional column is written. The columns keep this order whatever the choice,
    // and TRANSCRIPT comes last in every row below.
    bool in, out, duration, speaker;
    const char* expected;
};

TEST_F(TabDelimitedFormatTest, TheOptionsChooseTheColumns)
{
    // At 30 frames the first caption ends one frame before 3.00, at 2.29, and lasts 1.29; the
    // second runs to the end time of 5 seconds and lasts 2.00. With a speaker column the name
    // leaves the text, and the second caption, which names nobody, keeps speaker A. Without it,
    // the name stays in the text.
    const ColumnRow rows[] = {
        {false, true, false, false, "OUT\tTRANSCRIPT\n00:00:02.29\tA: a\n00:00:05.00\tb"},
        {true, false, true, false, "IN\tTRANSCRIPT\n00:00:01.00\tA: a\n00:00:03.00\tb"},
        {true, true, true, true,
         "IN\tOUT\tDURATION\tSPEAKER\tTRANSCRIPT\n00:00:01.00\t00:00:02.29\t00:00:01.29\tA\ta\n"
         "00:00:03.00\t00:00:05.00\t00:00:02.00\tA\tb"},
    };
    for (const ColumnRow& row : rows) {
        // A new format for each row, so that the options of the row before are not carried over.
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
    // A line break inside a cell would end the row and a tab would start a new cell, so both are
    // replaced. The CR LF pair gives one vertical tab, not two, and the breaks around the caption
    // are dropped with the space.
    EXPECT_EQ(withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00]\n one\ttwo\r\nthree\n"),
                                       QStringLiteral("out.txt"))),
              "IN\tTRANSCRIPT\n00:00:01.00\tone two\x0Bthree");
    // An empty transcript still gives the header line, without a line break after it.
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
    // The header names the columns and is not turned into a caption. The vertical tab in the first
    // caption comes back as a line break, and the end times worked out by the export, 2.29 and
    // 5.00, are now written as timecodes.
    EXPECT_EQ(importTab(written),
              "[00:00:01.00] Ann: Hi\nthere [00:00:02.29]\n\n[00:00:03.00] Bob: Yes [00:00:05.00]\n\n");
    // The export now has the OUT, DURATION and TRANSCRIPT columns: 5.00 less a duration of 4.00
    // gives the start at 1.00.
    format.setInField(false);
    format.setSpeakerField(false);
    const QString withoutIn =
        withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00] a"), QStringLiteral("b.txt"), 30, 5));
    // Without the IN column, the OUT and the duration give it.
    EXPECT_EQ(importTab(withoutIn), "[00:00:01.00] a [00:00:05.00]\n\n");
}

struct ImportRow
{
    QString file;
    QString expected;
};

TEST_F(TabDelimitedFormatTest, RowsWithoutAHeaderAreReadByTheirFieldCount)
{
    // Two fields are start and text, three add the end before the text, and four add the speaker.
    // A lone CR ends a row just as LF and CR LF do. In the row after it, "next" is no timecode and
    // counts as zero, which is why that caption starts at 00:00:00.00. Lines without a tab give no
    // caption.
    const ImportRow rows[] = {
        {QStringLiteral("00:00:01.00\ttwo fields"), QStringLiteral("[00:00:01.00] two fields\n\n")},
        {QStringLiteral("00:00:01.00\t00:00:02.00\tthree"),
         QStringLiteral("[00:00:01.00] three [00:00:02.00]\n\n")},
        {QStringLiteral("00:00:01.00\t00:00:02.00\tSam\tfour\r\n"),
         QStringLiteral("[00:00:01.00] Sam: four [00:00:02.00]\n\n")},
        // Cells beyond the four columns stay with the text.
        {QStringLiteral("00:00:01.00\t00:00:02.00\tSam\tx\tlast\rnext\tv\x0Bt"),
         QStringLiteral("[00:00:01.00] Sam: x\tlast [00:00:02.00]\n\n[00:00:00.00] v\nt\n\n")},
        {QStringLiteral("00:00:01.00 one field\n\nno tab"), QString()},
    };
    for (const ImportRow& row : rows)
        EXPECT_EQ(importTab(row.file), row.expected) << row.file.toStdString();
}

// What Python's csv module does with a file in its tab dialect (the quoting spreadsheets use).
ToolResult pythonCsv(const QString& script, const QStringList& arguments)
{
    // Python hands what follows the script to it as sys.argv[1] and on, so the file's path needs
    // no quoting inside the script.
    return runTool(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}

// The rows Python's csv module reads from the file in its tab dialect (empty when it failed).
QJsonArray readWithPythonCsv(const QString& file)
{
    // The utf-8-sig codec drops the byte order mark, which would otherwise stick to the first
    // header cell. The empty newline setting leaves line breaks to the csv module, which needs
    // them untouched inside quoted cells.
    const ToolResult read =
        pythonCsv(QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, dialect='excel-tab'))))\n"),
                  {file});
    // An ASSERT cannot be used in a function that returns a value. After a failure the array is
    // empty, and the callers' check of the row count stops the test before a row is indexed.
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    return QJsonDocument::fromJson(read.out.toUtf8()).array();
}

TEST_F(TabDelimitedFormatTest, SpreadsheetQuotedFieldsReadWhole)
{
    const QString file = tmp.file(QStringLiteral("sheet.txt"));
    // The writer quotes just the cells that need it, those with a line break, a tab or a quote,
    // and doubles the quotes inside them. The plain cells stay bare, so one file mixes both kinds.
    const ToolResult written =
        pythonCsv(QStringLiteral("import csv, sys\n"
                                 "rows = [['IN', 'OUT', 'TRANSCRIPT'],\n"
                                 "        ['00:00:01.00', '00:00:02.00', 'line one\\nline two'],\n"
                                 "        ['00:00:03.00', '00:00:04.00', 'a\\tb'],\n"
                                 "        ['00:00:05.00', '00:00:06.00', 'She said \"yes\"'],\n"
                                 "        ['00:00:07.00', '00:00:08.00', '\"Quoted\" start'],\n"
                                 "        ['00:00:09.00', '00:00:10.00', 'plain']]\n"
                                 "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
                                 "    csv.writer(f, dialect='excel-tab').writerows(rows)\n"),
                  {file});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    QFile read(file);
    // Opened without the text flag, so that the CR LF row ends reach the importer as they were
    // written.
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    // The file really is quoted, with CR LF between rows.
    ASSERT_TRUE(text.contains(QStringLiteral("\"line one\nline two\"\r\n"))) << text.toStdString();
    // Inside quotes a line break or a tab belongs to the cell, and a doubled quote stands for one.
    // The outer quotes are taken off.
    EXPECT_EQ(importTab(text), "[00:00:01.00] line one\nline two [00:00:02.00]\n\n"
                               "[00:00:03.00] a\tb [00:00:04.00]\n\n"
                               "[00:00:05.00] She said \"yes\" [00:00:06.00]\n\n"
                               "[00:00:07.00] \"Quoted\" start [00:00:08.00]\n\n"
                               "[00:00:09.00] plain [00:00:10.00]\n\n");
    // Without quoting, a quote stays where it stands.
    EXPECT_EQ(importTab(QStringLiteral("00:00:01.00\t\"Hi\" she said\n00:00:02.00\t\"open\n")),
              "[00:00:01.00] \"Hi\" she said\n\n[00:00:02.00] \"open\n\n");
}

TEST_F(TabDelimitedFormatTest, CaptionsStartingWithAQuoteAreQuotedForSpreadsheets)
{
    TabDelimitedFormat format;
    format.setSpeakerField(true);
    const QString transcript =
        QStringLiteral("[00:00:01.00] Ann: \"Stop,\" she said. [00:00:02.00] Bob: Then "
                       "\"what\"? [00:00:03.00] Ann: \"Nothing.\" [00:00:04.00]");
    const QByteArray bytes = exportTo(format, transcript, QStringLiteral("out.txt"), 30, 5);
    // A caption that starts with a quote is wrapped in quotes and its own quotes are doubled, so
    // "Stop," turns into three quotes, Stop, and two quotes. Bob's caption has its quotes further
    // in, where a reader takes them as plain characters, and is left as it is.
    EXPECT_EQ(withoutUtf8Mark(bytes), "IN\tOUT\tSPEAKER\tTRANSCRIPT\n"
                                      "00:00:01.00\t00:00:01.29\tAnn\t\"\"\"Stop,\"\" she said.\"\n"
                                      "00:00:02.00\t00:00:02.29\tBob\tThen \"what\"?\n"
                                      "00:00:03.00\t00:00:04.00\tAnn\t\"\"\"Nothing.\"\"\"");
    const QJsonArray rows = readWithPythonCsv(tmp.file(QStringLiteral("out.txt")));
    // One header and three captions. The check must stop the test, as the lines below index the
    // rows.
    ASSERT_EQ(rows.size(), 4) << QJsonDocument(rows).toJson().toStdString();
    EXPECT_EQ(rows[1].toArray()[3].toString(), "\"Stop,\" she said.");
    EXPECT_EQ(rows[2].toArray()[3].toString(), "Then \"what\"?");
    EXPECT_EQ(rows[3].toArray()[3].toString(), "\"Nothing.\"");
    // A quotation that runs over three captions stays three rows.
    TabDelimitedFormat plain;
    (void)exportTo(plain,
                   QStringLiteral("[00:00:01.00] \"Well, [00:00:02.00] then, [00:00:03.00] fine,\" he said."),
                   QStringLiteral("three.txt"), 30, 5);
    const QJsonArray threeRows = readWithPythonCsv(tmp.file(QStringLiteral("three.txt")));
    // Left unquoted, the opening quote of the first caption would make a reader take everything up
    // to the quote in the third as one cell, and the three rows would merge. There is no speaker
    // column here, so the text is cell 2 instead of 3.
    ASSERT_EQ(threeRows.size(), 4) << QJsonDocument(threeRows).toJson().toStdString();
    EXPECT_EQ(threeRows[1].toArray()[2].toString(), "\"Well,");
    EXPECT_EQ(threeRows[3].toArray()[2].toString(), "fine,\" he said.");
    // And the program reads its own export back as it was.
    EXPECT_EQ(importTab(withoutUtf8Mark(bytes)), "[00:00:01.00] Ann: \"Stop,\" she said. [00:00:01.29]\n\n"
                                                 "[00:00:02.00] Bob: Then \"what\"? [00:00:02.29]\n\n"
                                                 "[00:00:03.00] Ann: \"Nothing.\" [00:00:04.00]\n\n");
}

} // namespace
