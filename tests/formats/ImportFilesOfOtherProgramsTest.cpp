#include "FormatsTestSupport.h"

#include "formats/TabDelimitedFormat.h"
#include "formats/TextEncoding.h"
#include "formats/TranscriptImporter.h"
#include "formats/XMLFormat.h"

using verbexa::test::ImporterTest;
using verbexa::test::runTool;
using verbexa::test::ToolResult;
using verbexa::test::writeBytes;

namespace {

// Imports real files, in the forms other programs write them, through the whole import: the file
// read from a temporary folder, the format chosen by its id, the text put into a transcript field.
class ImportFilesOfOtherProgramsTest : public ImporterTest
{
protected:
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

    // Has Python's own codecs write the text into a file of the temporary folder, in the encoding
    // (a Python codec name: "cp1252", "utf-16", "utf-16-be", "utf-8-sig"); a byte-order mark is
    // written when one is given (in the byte order of the encoding).
    QString writeEncoded(const QString& name, const QString& text, const char* codec,
                         const QByteArray& mark = {})
    {
        const QString path = tmp.file(name);
        const ToolResult written = runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\n"
                            "with open(sys.argv[1], 'wb') as f:\n"
                            "    f.write(bytes.fromhex(sys.argv[4]) + sys.argv[2].encode(sys.argv[3]))\n"),
             path, text, QString::fromLatin1(codec), QString::fromLatin1(mark.toHex())});
        EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
        return path;
    }

    bool importFile(const QString& path, const char* format, const char* encoding)
    {
        importer.setFile(FileUtilities::Item(path));
        importer.setFormatID(QString::fromLatin1(format));
        importer.setEncoding(&TextEncoding::byInternetName(QString::fromLatin1(encoding)));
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
    ASSERT_TRUE(import("at 00:00:01.000 and [00:00:02.500] or [00:00:03.500 open", "text"));
    EXPECT_EQ(field.text, "at 00:00:01.000 and [00:00:02.15] or [00:00:03.500 open");
}

TEST_F(ImportFilesOfOtherProgramsTest, TimesThatCannotBeReadAreToldWithTheirFirstLine)
{
    ASSERT_TRUE(import("00:00:01.00\tone\nsoon\ttwo\nlater\t00:00:03.00\tthree\n", "tabbed"));
    EXPECT_EQ(field.text, "[00:00:01.00] one\n\n[00:00:00.00] two\n\n[00:00:00.00] three [00:00:03.00]\n\n");
    EXPECT_EQ(
        messages(),
        QStringList{"Import Warning: 2 times in the import file could not be read; they came in as zero."});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(explanations().first().startsWith(QStringLiteral("The first is \u201csoon\u201d on line 2.")))
        << explanations().first().toStdString();

    mResponder->clear();
    ASSERT_TRUE(import("<?xml version=\"1.0\"?>\n<transcript>\n<scene in=\"00:00:01.000\">a</scene>\n"
                       "<scene in=\"at once\">b</scene>\n</transcript>\n",
                       "xml"));
    EXPECT_EQ(
        messages(),
        QStringList{"Import Warning: One time in the import file could not be read; it came in as zero."});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(
        explanations().first().startsWith(QStringLiteral("The first is \u201cat once\u201d on line 4.")))
        << explanations().first().toStdString();

    // A clean import afterwards tells nothing.
    mResponder->clear();
    ASSERT_TRUE(import("00:00:01.00\tone\n", "tabbed"));
    EXPECT_EQ(messages(), QStringList());
}

// The program's own tab-delimited and XML exports read back with the same times at every rate:
// milliseconds (three digits after the dot), drop-frame labels, the 29.97 and 23.976 labels.
TEST_F(ImportFilesOfOtherProgramsTest, TheProgramsOwnExportsReadBackAtEveryRate)
{
    for (const qint64 rate : {24, 25, 29, -29, 30, 50, 60, 1000, 2398, 5994, -5994}) {
        SCOPED_TRACE(rate);
        TimeCode first(24855, 600);
        TimeCode second(3723900, 600);
        const QString transcript =
            first.toFormattedString(QStringLiteral("[x]"), rate, false, false) + QStringLiteral(" one ") +
            second.toFormattedString(QStringLiteral("[x]"), rate, false, false) + QStringLiteral(" two");
        const QString end =
            TimeCode(3724500, 600).toFormattedString(QStringLiteral("[x]"), rate, false, false);
        document->setTimecodeFPS(rate);
        TabDelimitedFormat tabbed;
        XMLFormat xml;
        (void)exportTo(tabbed, transcript, QStringLiteral("out.txt"), rate, 6207.5);
        (void)exportTo(xml, transcript, QStringLiteral("out.xml"), rate, 6207.5);
        for (const char* format : {"tabbed", "xml"}) {
            mResponder->clear();
            importer.setFile(
                FileUtilities::Item(tmp.file(format == QLatin1String("xml") ? "out.xml" : "out.txt")));
            importer.setFormatID(QString::fromLatin1(format));
            importer.setImportedFrameRate(rate);
            importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
            ASSERT_TRUE(importer.doImport()) << format;
            EXPECT_TRUE(
                field.text.contains(transcript.left(transcript.indexOf(u']') + 1) + QStringLiteral(" one")))
                << format << ": " << field.text.toStdString();
            EXPECT_TRUE(
                field.text.contains(second.toFormattedString(QStringLiteral("[x]"), rate, false, false) +
                                    QStringLiteral(" two ") + end))
                << format << ": " << field.text.toStdString();
            EXPECT_EQ(messages(), QStringList());
        }
    }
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

struct EncodedRow
{
    const char* what;
    const char* codec;
    QByteArray mark;
    const char* chosen;
};

// A text as the file's writer meant it, whatever encoding the file came in: by its byte-order mark,
// or by the encoding chosen for it.
TEST_F(ImportFilesOfOtherProgramsTest, ByteOrderMarksAndTheChosenEncodingAreRead)
{
    const QString text =
        QStringLiteral("[00:00:01.00] Caf\u00e9 \u201cna\u00efve\u201d \u2013 d\u00e9j\u00e0 vu\r\n");
    const EncodedRow rows[] = {
        {"Windows Latin 1, chosen", "cp1252", {}, "windows-1252"},
        {"UTF-16 little-endian with its mark, UTF-8 chosen", "utf-16-le", "\xFF\xFE", "UTF-8"},
        {"UTF-16 big-endian with its mark, UTF-8 chosen", "utf-16-be", "\xFE\xFF", "UTF-8"},
        {"UTF-16 big-endian with its mark, Latin 1 chosen", "utf-16-be", "\xFE\xFF", "ISO-8859-1"},
        {"UTF-8 with its mark, Windows Latin 1 chosen", "utf-8", "\xEF\xBB\xBF", "windows-1252"},
        {"UTF-16 little-endian without a mark, UTF-16 chosen", "utf-16-le", {}, "UTF-16"},
        {"UTF-16 big-endian without a mark, UTF-16 chosen", "utf-16-be", {}, "UTF-16"},
    };
    for (const EncodedRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(importFile(writeEncoded(QStringLiteral("in.txt"), text, row.codec, row.mark), "text",
                               row.chosen));
        EXPECT_EQ(field.text, text);
        EXPECT_EQ(messages(), QStringList());
    }
}

struct WrongEncodingRow
{
    const char* what;
    const char* codec;
    QByteArray mark;
    const char* chosen;
    const char* message;
    const char* explanation;
};

// A file that is not text in the chosen encoding is refused with the encoding's name and the
// choices, and the transcript stays as it was: nothing comes in changed.
TEST_F(ImportFilesOfOtherProgramsTest, TextThatIsNotInTheChosenEncodingIsToldAndChangesNothing)
{
    const QString text =
        QStringLiteral("00:00:01.00\tfirst line\n00:00:02.00\tCaf\u00e9 \u201cna\u00efve\u201d\n");
    const WrongEncodingRow rows[] = {
        {"Windows Latin 1 read as UTF-8",
         "cp1252",
         {},
         "UTF-8",
         "The import file is not Unicode\u2122 (UTF-8) text.",
         "Line 2 holds bytes that are no characters of that encoding."},
        {"UTF-16 without a mark read as UTF-8",
         "utf-16-le",
         {},
         "UTF-8",
         "The import file is not Unicode\u2122 (UTF-8) text.",
         "Line 1 holds NUL characters, as a UTF-16 file read in another encoding does."},
        {"Windows Latin 1 read as Shift JIS",
         "cp1252",
         {},
         "Shift_JIS",
         "The import file is not Japanese (Shift JIS) text.",
         "Line 2 holds bytes that are no characters of that encoding."},
    };
    for (const WrongEncodingRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("the transcript");
        EXPECT_FALSE(importFile(writeEncoded(QStringLiteral("in.txt"), text, row.codec, row.mark), "tabbed",
                                row.chosen));
        EXPECT_EQ(field.text, "the transcript");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Import Error: ") + QString::fromUtf8(row.message)});
        ASSERT_EQ(explanations().size(), 1);
        const QString explanation = explanations().first();
        EXPECT_TRUE(explanation.startsWith(QString::fromUtf8(row.explanation))) << explanation.toStdString();
        for (const TextEncoding& choice : TextEncoding::exportEncodings())
            EXPECT_TRUE(explanation.contains(choice.displayName())) << choice.displayName().toStdString();
    }
}

} // namespace
