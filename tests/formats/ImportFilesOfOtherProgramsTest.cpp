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

    // Has Python write the bytes of a Python expression ("'a'.encode('utf-16')") into a file of the
    // temporary folder.
    QString writeByPython(const QString& name, const char* bytesExpression)
    {
        const QString path = tmp.file(name);
        const ToolResult written =
            runTool(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                QStringLiteral("import sys\n"
                                                               "with open(sys.argv[1], 'wb') as f:\n"
                                                               "    f.write(eval(sys.argv[2]))\n"),
                                                path, QString::fromLatin1(bytesExpression)});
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
        {"one digit after a dot or a comma: tenths", "tabbed", 30, "00:00:06.5\t00:00:08,5\tx\n",
         "[00:00:06.15] x [00:00:08.15]\n\n"},
        {"one digit at 25 fps and in plain seconds", "tabbed", 25, "00:00:06.5\t9.5\tx\n",
         "[00:00:06.15] x [00:00:09.15]\n\n"},
        {"a text of digits after two times", "tabbed", 30, "00:00:01.00\t00:00:02.00\t42\n",
         "[00:00:01.00] 42 [00:00:02.00]\n\n"},
        {"the program's own export", "tabbed", 30,
         "IN\tOUT\tTRANSCRIPT\n00:00:01.15\t00:00:03.06\tHello there",
         "[00:00:01.15] Hello there [00:00:03.06]\n\n"},
        {"XML with milliseconds", "xml", 30,
         "<transcript><scene in=\"00:00:06.500\" out=\"00:00:08,250\">Hi</scene>"
         "<scene><start>00:00:09:15</start>Yes</scene></transcript>",
         "[00:00:06.15] Hi [00:00:08.08]\n\n[00:00:09.15] Yes\n\n"},
        {"XML with tenths", "xml", 30,
         "<transcript><scene in=\"00:00:06.5\" out=\"00:00:08,5\">Hi</scene></transcript>",
         "[00:00:06.15] Hi [00:00:08.15]\n\n"},
        {"text with cue times", "text", 30, "[00:00:06.500] a [00:00:01:12] b (00:00:08,500) c {00:00:02.03}",
         "[00:00:06.15] a [00:00:01.12] b [00:00:08.15] c [00:00:02.03]"},
        // In a text, a dot with one digit is the transcript's own form (frames); a comma is not.
        {"text with one digit after a comma and after a dot", "text", 30, "[00:00:08,5] c [00:00:06.5] d",
         "[00:00:08.15] c [00:00:06.05] d"},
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

// Tab-delimited exports of annotation and phonetics programs, as they write them: the annotation
// program's tier and participant columns first, each time in two forms (timecode and seconds,
// seconds as one digit where that is all a time needs), a header row or none, one column per tier;
// a phonetics program's table of intervals with its own column names.
TEST_F(ImportFilesOfOtherProgramsTest, OtherProgramsTabExportsComeInByTheirColumns)
{
    const char* const byTier = "[00:00:01.15] Maria: Hello there [00:00:03.06]\n\n[00:00:04.00] Guest: Good "
                               "morning [00:00:06.15]\n\n";
    const char* const plain =
        "[00:00:01.15] Hello there [00:00:03.06]\n\n[00:00:04.00] Good morning [00:00:06.15]\n\n";
    const FileRow rows[] = {
        {"annotation export: tier, participant, begin, end and duration in both forms", "tabbed", 30,
         "Interviewer\tMaria\t00:00:01.500\t1.5\t00:00:03.200\t3.2\t00:00:01.700\t1.7\tHello there\n"
         "Guest\t\t00:00:04.000\t4.0\t00:00:06.500\t6.5\t00:00:02.500\t2.5\tGood morning\n",
         byTier},
        {"annotation export with its header row", "tabbed", 30,
         "Tier\tParticipant\tBegin Time - hh:mm:ss.ms\tBegin Time - ss.msec\tEnd Time - hh:mm:ss.ms\t"
         "End Time - ss.msec\tDuration - hh:mm:ss.ms\tDuration - ss.msec\tAnnotation\n"
         "Interviewer\tMaria\t00:00:01.500\t1.5\t00:00:03.200\t3.2\t00:00:01.700\t1.7\tHello there\n"
         "Guest\t\t00:00:04.000\t4.0\t00:00:06.500\t6.5\t00:00:02.500\t2.5\tGood morning\n",
         byTier},
        {"annotation export with a header row in another language", "tabbed", 30,
         "Piste\tParticipant\tTemps de d\xc3\xa9"
         "but - hh:mm:ss.ms\tTemps de d\xc3\xa9"
         "but - ss.msec\t"
         "Temps de fin - hh:mm:ss.ms\tTemps de fin - ss.msec\tDur\xc3\xa9"
         "e - hh:mm:ss.ms\tDur\xc3\xa9"
         "e - ss.msec\t"
         "Annotation\n"
         "Interviewer\tMaria\t00:00:01.500\t1.5\t00:00:03.200\t3.2\t00:00:01.700\t1.7\tHello there\n"
         "Guest\t\t00:00:04.000\t4.0\t00:00:06.500\t6.5\t00:00:02.500\t2.5\tGood morning\n",
         byTier},
        {"annotation export: tier, begin and end as timecodes", "tabbed", 30,
         "Maria\t00:00:01.500\t00:00:03.200\tHello there\nGuest\t00:00:04.000\t00:00:06.500\tGood morning\n",
         byTier},
        {"annotation export without names: begin, end and duration in seconds", "tabbed", 30,
         "1.5\t3.2\t1.7\tHello there\n4.0\t6.5\t2.5\tGood morning\n", plain},
        {"annotation export without names: begin and end in both forms", "tabbed", 30,
         "00:00:01.500\t1.5\t00:00:03.200\t3.2\tHello there\n00:00:04.000\t4.0\t00:00:06.500\t6.5\tGood "
         "morning\n",
         plain},
        {"annotation export, one column per tier, with its header row", "tabbed", 30,
         "Begin Time - hh:mm:ss.ms\tBegin Time - ss.msec\tEnd Time - hh:mm:ss.ms\tEnd Time - ss.msec\t"
         "Duration - hh:mm:ss.ms\tDuration - ss.msec\tMaria\tGuest\t\n"
         "00:00:01.500\t1.5\t00:00:03.200\t3.2\t00:00:01.700\t1.7\tHello there\t\n"
         "00:00:04.000\t4.0\t00:00:06.500\t6.5\t00:00:02.500\t2.5\t\tGood morning\n",
         byTier},
        {"annotation export with times in milliseconds, with its header row", "tabbed", 30,
         "Tier\tBegin Time - msec\tEnd Time - msec\tAnnotation\nMaria\t1500\t3200\tHello there\n"
         "Guest\t4000\t6500\tGood morning\n",
         byTier},
        {"phonetics program's table of intervals", "tabbed", 30,
         "tmin\ttier\ttext\ttmax\n1.5\tMaria\tHello there\t3.2\n4\tGuest\tGood morning\t6.5\n", byTier},
        {"phonetics program's table with line numbers and six decimals", "tabbed", 30,
         "line\ttmin\ttier\ttext\ttmax\n1\t1.500000\tMaria\tHello there\t3.250000\n"
         "2\t4.000000\tGuest\tGood morning\t6.500000\n",
         "[00:00:01.15] Maria: Hello there [00:00:03.08]\n\n[00:00:04.00] Guest: Good morning "
         "[00:00:06.15]\n\n"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("old");
        ASSERT_TRUE(import(row.bytes, row.format, row.importedRate)) << messages().join(u'\n').toStdString();
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList());
    }
}

// Time columns whose meaning the rows do not show are not guessed at: the import says so and the
// transcript stays as it was.
TEST_F(ImportFilesOfOtherProgramsTest, TabColumnsThatCannotBeToldAreSaidAndChangeNothing)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
    } rows[] = {
        {"timecodes and milliseconds without a header",
         "Maria\t00:00:01.500\t1500\t00:00:03.200\t3200\tHello there\n"
         "Guest\t00:00:04.000\t4000\t00:00:06.500\t6500\tGood morning\n"},
        {"three times that are no begin, end and duration",
         "1.0\t2.0\t5.0\tHello there\n4.0\t6.5\t9.0\tGood\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("the transcript");
        field.inserts = 0;
        EXPECT_FALSE(import(row.bytes, "tabbed"));
        EXPECT_EQ(field.text, "the transcript");
        EXPECT_EQ(field.inserts, 0);
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral(
                      "Import Error: The columns of the tab-delimited file could not be told apart.")});
        ASSERT_EQ(explanations().size(), 1);
        EXPECT_TRUE(explanations().first().contains(QStringLiteral("header line")))
            << explanations().first().toStdString();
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

    // A time of absurd size is one that cannot be read, and the warning shows only its start.
    mResponder->clear();
    const QByteArray digits(3000, '9');
    ASSERT_TRUE(import(digits + ":00:00\t00:00:02.00\tx\n", "tabbed"));
    EXPECT_EQ(field.text, "[00:00:00.00] x [00:00:02.00]\n\n");
    EXPECT_EQ(
        messages(),
        QStringList{"Import Warning: One time in the import file could not be read; it came in as zero."});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(explanations().first().startsWith(
        QStringLiteral("The first is \u201c99999999999999999999\u2026\u201d on line 1.")))
        << explanations().first().left(200).toStdString();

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

struct UnseenRow
{
    const char* what;
    const char* python;
    const char* chosen;
    const char* message;
    const char* explanation;
};

// Bytes that decode without an error into characters no writer meant (invisible control characters,
// replacement characters, halves of character pairs) are told with their line, as bytes that do not
// decode are, and nothing comes in; an encoding that cannot be imported is named as it was seen.
TEST_F(ImportFilesOfOtherProgramsTest, TextThatDecodesIntoCharactersNoWriterMeantIsToldAndChangesNothing)
{
    const UnseenRow rows[] = {
        {"Windows Latin 1 quotes, dashes, euro and ellipsis read as ISO Latin 1",
         "'00:00:01.00\\tfirst line\\n00:00:02.00\\t\\u201cQuoted\\u201d \\u2013 "
         "\\u20ac5\\u2026\\n'.encode('cp1252')",
         "ISO-8859-1", "The import file is not Western (ISO Latin 1) text.",
         "Line 2 holds invisible control characters (U+0080 to U+009F)"},
        {"the five bytes Windows Latin 1 leaves undefined",
         "'00:00:01.00\\tfirst line\\n00:00:02.00\\tbad \\x81\\x8d\\x8f\\x90\\x9d\\n'.encode('latin-1')",
         "windows-1252", "The import file is not Western (Windows Latin 1) text.",
         "Line 2 holds invisible control characters (U+0080 to U+009F)"},
        {"UTF-8 holding control characters",
         "'00:00:01.00\\tok\\n00:00:02.00\\tdouble \\u00e2\\u0080\\u009c\\n'.encode('utf-8')", "UTF-8",
         "The import file is not Unicode\u2122 (UTF-8) text.",
         "Line 2 holds invisible control characters (U+0080 to U+009F)"},
        {"UTF-16 with its mark and an odd last byte",
         "'00:00:01.00\\tfirst line\\n00:00:02.00\\tsecond\\n'.encode('utf-16') + b'x'", "UTF-8",
         "The import file is not Unicode\u2122 (UTF-16) text.", "Line 3 ends in half a character"},
        {"UTF-16 with a lone surrogate",
         "'00:00:01.00\\tfirst line\\n00:00:02.00\\tbad \\ud800 here\\n'.encode('utf-16', 'surrogatepass')",
         "UTF-8", "The import file is not Unicode\u2122 (UTF-16) text.",
         "Line 2 holds half of a UTF-16 character pair"},
        {"UTF-32 with its mark", "'00:00:01.00\\tfirst line\\n'.encode('utf-32')", "UTF-8",
         "The import file is UTF-32 text, which cannot be imported.", "Save it as UTF-8 or UTF-16"},
        {"UTF-32 big-endian without a mark, UTF-16 chosen",
         "'00:00:01.00\\tfirst line\\n'.encode('utf-32-be')", "UTF-16",
         "The import file is UTF-32 text, which cannot be imported.", "Save it as UTF-8 or UTF-16"},
    };
    for (const UnseenRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        field.text = QStringLiteral("the transcript");
        EXPECT_FALSE(importFile(writeByPython(QStringLiteral("in.txt"), row.python), "tabbed", row.chosen));
        EXPECT_EQ(field.text, "the transcript");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Import Error: ") + QString::fromUtf8(row.message)});
        EXPECT_EQ(explanations().size(), 1);
        if (explanations().isEmpty())
            continue;
        EXPECT_TRUE(explanations().first().startsWith(QString::fromUtf8(row.explanation)))
            << explanations().first().toStdString();
    }
    // The same Windows Latin 1 file comes in whole where its encoding is chosen.
    mResponder->clear();
    ASSERT_TRUE(importFile(
        writeByPython(QStringLiteral("in.txt"),
                      "'00:00:02.00\\t\\u201cQuoted\\u201d \\u2013 \\u20ac5\\u2026\\n'.encode('cp1252')"),
        "tabbed", "windows-1252"));
    EXPECT_EQ(field.text, QStringLiteral("[00:00:02.00] \u201cQuoted\u201d \u2013 \u20ac5\u2026\n\n"));
    EXPECT_EQ(messages(), QStringList());
    // Replacement characters that a Unicode file holds were its writer's, and come in.
    for (const char* codec : {"utf-8", "utf-16"}) {
        SCOPED_TRACE(codec);
        mResponder->clear();
        ASSERT_TRUE(importFile(writeByPython(QStringLiteral("in.txt"),
                                             QStringLiteral("'00:00:02.00\\tlost \\ufffd\\n'.encode('%1')")
                                                 .arg(QString::fromLatin1(codec))
                                                 .toLatin1()
                                                 .constData()),
                               "tabbed", "UTF-8"));
        EXPECT_EQ(field.text, QStringLiteral("[00:00:02.00] lost \ufffd\n\n"));
        EXPECT_EQ(messages(), QStringList());
    }
}

} // namespace
