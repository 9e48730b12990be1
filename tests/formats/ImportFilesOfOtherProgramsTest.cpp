#include "FormatsTestSupport.h"

#include "formats/TranscriptImporter.h"

using verbexa::test::DocumentWindow;
using verbexa::test::FakeField;
using verbexa::test::FormatsTest;
using verbexa::test::writeBytes;

namespace {

// Imports real files, in the forms other programs write them, through the whole import: the file
// read from a temporary folder, the format chosen by its id, the text put into a transcript field.
class ImportFilesOfOtherProgramsTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        document = makeDocument(QString(), 30);
        window = std::make_unique<DocumentWindow>(*document);
        importer.setWindow(window.get());
        importer.setField(&field);
        importer.setDocument(document.get());
    }

    // Whether the import went in; the field's text is then the transcript.
    bool import(const QByteArray& bytes, const char* format, qint64 importedRate = 30)
    {
        EXPECT_TRUE(writeBytes(tmp.file("in.file"), bytes));
        importer.setFile(FileUtilities::Item(tmp.file("in.file")));
        importer.setFormatID(QString::fromLatin1(format));
        importer.setImportedFrameRate(importedRate);
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        return importer.doImport();
    }

    // The explanations of the dialogs shown.
    QStringList explanations() const
    {
        QStringList shown;
        for (const DialogRequest& request : mResponder->requests())
            shown.append(request.explanation);
        return shown;
    }

    std::unique_ptr<TranscriptDocument> document;
    std::unique_ptr<DocumentWindow> window;
    FakeField field;
    TranscriptImporter importer;
};

struct FileRow
{
    const char* what;
    const char* format;
    qint64 importedRate;
    QByteArray bytes;
    const char* transcript;
};

TEST_F(ImportFilesOfOtherProgramsTest, TimesComeInAsTheirWritersMeantThem)
{
    const FileRow rows[] = {
        {"annotation export, milliseconds after a dot", "tabbed", 30,
         "00:00:01.500\t00:00:03.200\tHello there\r\n00:00:04.000\t00:00:06.500\tGood morning\r\n",
         "[00:00:01.15] Hello there [00:00:03.06]\n\n[00:00:04.00] Good morning [00:00:06.15]\n\n"},
        {"audio editor's label track, seconds, with a frequency line", "tabbed", 30,
         "1.500000\t3.200000\tHello there\n\\\t100.000000\t2000.000000\n4.000000\t6.500000\tGood morning\n",
         "[00:00:01.15] Hello there [00:00:03.06]\n\n[00:00:04.00] Good morning [00:00:06.15]\n\n"},
        {"selection table, one row per view", "tabbed", 30,
         "Selection\tView\tChannel\tBegin Time (s)\tEnd Time (s)\tLow Freq (Hz)\tHigh Freq (Hz)\tAnnotation\n"
         "1\tWaveform 1\t1\t1.500000000\t3.200000000\t0.000\t11025.000\tHello there\n"
         "1\tSpectrogram 1\t1\t1.500000000\t3.200000000\t200.000\t5000.000\tHello there\n"
         "2\tWaveform 1\t1\t4.000000000\t6.500000000\t0.000\t11025.000\tGood morning\n"
         "2\tSpectrogram 1\t1\t4.000000000\t6.500000000\t200.000\t5000.000\tGood morning\n",
         "[00:00:01.15] Hello there [00:00:03.06]\n\n[00:00:04.00] Good morning [00:00:06.15]\n\n"},
        {"editor's timecodes, frames after a colon, at 25 fps", "tabbed", 25,
         "00:00:01:12\t00:00:02:00\tcut one\n", "[00:00:01.14] cut one [00:00:02.00]\n\n"},
        {"milliseconds after a comma", "tabbed", 30, "00:00:08,500\t00:00:09,000\tx\n",
         "[00:00:08.15] x [00:00:09.00]\n\n"},
        {"the program's own export", "tabbed", 30,
         "IN\tOUT\tTRANSCRIPT\n00:00:01.15\t00:00:03.06\tHello there",
         "[00:00:01.15] Hello there [00:00:03.06]\n\n"},
        {"XML with milliseconds", "xml", 30,
         "<transcript><scene in=\"00:00:06.500\" out=\"00:00:08,250\">Hi</scene>"
         "<scene><start>00:00:09:15</start>Yes</scene></transcript>",
         "[00:00:06.15] Hi [00:00:08.08]\n\n[00:00:09.15] Yes\n\n"},
        {"text with cue times", "text", 30, "[00:00:06.500] a [00:00:01:12] b (00:00:08,500) c {00:00:02.03}",
         "[00:00:06.15] a [00:00:01.12] b [00:00:08.15] c [00:00:02.03]"},
        {"text with a negative time and a reel name", "text", 30, "[reel7 -00:00:06.500] a",
         "[reel7 -00:00:06.15] a"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("old");
        ASSERT_TRUE(import(row.bytes, row.format, row.importedRate));
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList());
    }
}

TEST_F(ImportFilesOfOtherProgramsTest, BareCueTimesInTextAreRewrittenOnlyWhereTheDocumentReadsBareTimes)
{
    document->setTimecodeAllowUnbracketed(true);
    ASSERT_TRUE(import("00:00:01.000 --> 00:00:04.000\nHello", "text"));
    EXPECT_EQ(field.text, "[00:00:01.00] --> [00:00:04.00]\nHello");
    document->setTimecodeAllowUnbracketed(false);
    ASSERT_TRUE(import("at 00:00:01.000 and [00:00:02.500]", "text"));
    EXPECT_EQ(field.text, "at 00:00:01.000 and [00:00:02.15]");
}

TEST_F(ImportFilesOfOtherProgramsTest, TimesThatCannotBeReadAreToldWithTheirFirstLine)
{
    ASSERT_TRUE(import("00:00:01.00\tone\nsoon\ttwo\nlater\t00:00:03.00\tthree\n", "tabbed"));
    EXPECT_EQ(field.text, "[00:00:01.00] one\n\n[00:00:00.00] two\n\n[00:00:00.00] three [00:00:03.00]\n\n");
    EXPECT_EQ(messages(),
              QStringList{"Import: 2 times in the import file could not be read; they came in as zero."});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(explanations().first().startsWith(QStringLiteral("The first is \u201csoon\u201d on line 2.")))
        << explanations().first().toStdString();

    mResponder->clear();
    ASSERT_TRUE(import("<?xml version=\"1.0\"?>\n<transcript>\n<scene in=\"00:00:01.000\">a</scene>\n"
                       "<scene in=\"at once\">b</scene>\n</transcript>\n",
                       "xml"));
    EXPECT_EQ(messages(),
              QStringList{"Import: One time in the import file could not be read; it came in as zero."});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(
        explanations().first().startsWith(QStringLiteral("The first is \u201cat once\u201d on line 4.")))
        << explanations().first().toStdString();

    // A clean import afterwards tells nothing.
    mResponder->clear();
    ASSERT_TRUE(import("00:00:01.00\tone\n", "tabbed"));
    EXPECT_EQ(messages(), QStringList());
}

struct NothingRow
{
    const char* what;
    const char* format;
    QByteArray bytes;
    const char* message;
    const char* explanation;
};

TEST_F(ImportFilesOfOtherProgramsTest, AnImportThatFindsNothingLeavesTheTranscriptAndSaysWhat)
{
    const NothingRow rows[] = {
        {"timed-text captions as XML", "xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tt xmlns=\"http://www.w3.org/ns/ttml\" "
         "xml:lang=\"en\">\n"
         "  <body><div>\n    <p begin=\"00:00:01.000\" end=\"00:00:02.500\">Hello there</p>\n  "
         "</div></body>\n"
         "</tt>\n",
         "Import Error: The XML file holds no \"scene\" elements.", "Its root element is \"tt\";"},
        {"an exported empty transcript as XML", "xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><transcript><prologue></prologue></transcript>",
         "Import Error: The XML file holds no \"scene\" elements.", "Its root element is \"transcript\";"},
        {"SubRip as tab-delimited text", "tabbed",
         "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there\r\n\r\n2\r\n00:00:03,000 --> "
         "00:00:04,000\r\nYes\r\n",
         "Import Error: The file holds no tab-delimited records.",
         "No line of it holds fields separated by tabs."},
        {"a header line alone", "tabbed", "IN\tOUT\tTRANSCRIPT\n",
         "Import Error: The file holds no tab-delimited records.",
         "It holds no line of fields after its header line."},
        {"an empty text file", "text", "", "Import Error: The import file holds no text.",
         "Nothing was imported"},
        {"blank lines", "text", "\r\n \n\t\n", "Import Error: The import file holds no text.",
         "Nothing was imported"},
    };
    for (const NothingRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("the transcript");
        field.inserts = 0;
        EXPECT_FALSE(import(row.bytes, row.format));
        EXPECT_EQ(field.text, "the transcript");
        EXPECT_EQ(field.inserts, 0);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.message)});
        ASSERT_EQ(explanations().size(), 1);
        EXPECT_TRUE(explanations().first().startsWith(QString::fromUtf8(row.explanation)))
            << explanations().first().toStdString();
        EXPECT_TRUE(explanations().first().endsWith(QStringLiteral("the transcript is as it was.")));
    }
}

} // namespace
