/*
 * Runs whole imports, from a file on disk to the text in a transcript field, on files shaped like
 * those of other programs. The helpers write or pick the file, set the importer's format, rate or
 * encoding, and call doImport; the tests then compare the field's text, the messages and their
 * explanations. Most tests are tables of rows sharing one fixture, so they clear the recorded
 * dialogs before each import, or messages of an earlier row would be counted again. Unless a test
 * sets another rate, the document runs at 30 fps, so half a second in a file shows as frame 15 in
 * the transcript.
 */
#include "FormatsTestSupport.h"

#include "formats/TabDelimitedFormat.h"
#include "formats/TextEncoding.h"
#include "formats/TranscriptImporter.h"
#include "formats/XMLFormat.h"
#include "timecode/TimeTextReader.h"

using verbexa::test::ImporterTest;
using verbexa::test::runTool;
using verbexa::test::ToolResult;
using verbexa::test::writeBytes;

namespace {

// A tab-delimited file and the transcript it gives.
struct TableRow
{
    const char* what;
    QByteArray bytes;
    // The whole expected field text, in UTF-8, including the two line ends that follow each
    // record.
    const char* transcript;
};

// Imports real files, in the forms other programs write them, through the whole import: the file
// read from a temporary folder, the format chosen by its id, the text put into a transcript field.
class ImportFilesOfOtherProgramsTest : public ImporterTest
{
protected:
    // Whether the import went in; the field's text is then the transcript.
    bool import(const QByteArray& bytes, const char* format, qint64 importedRate = 30)
    {
        // The file is overwritten at each call and its name tells nothing about its kind, so the
        // format can come only from the id given below.
        EXPECT_TRUE(writeBytes(tmp.file("in.file"), bytes));
        importer.setFile(FileUtilities::Item(tmp.file("in.file")));
        importer.setFormatID(QString::fromLatin1(format));
        // The rate by which frame numbers in the file are read. It is separate from the document's
        // rate, by which the times are written into the transcript.
        importer.setImportedFrameRate(importedRate);
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        // The encoding is not set here, so the importer keeps the one it already has.
        return importer.doImport();
    }

    // Has Python's own codecs write the text into a file of the temporary folder, in the encoding
    // (a Python codec name: "cp1252", "utf-16", "utf-16-be", "utf-8-sig"); a byte-order mark is
    // written when one is given (in the byte order of the encoding).
    QString writeEncoded(const QString& name, const QString& text, const char* codec,
                         const QByteArray& mark = {})
    {
        const QString path = tmp.file(name);
        // The mark travels as hex digits because raw bytes such as FF FE would not survive as a
        // text argument; an empty mark becomes no bytes at all.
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
        // Evaluating an expression allows files that no encoding of a valid text gives, such as
        // one with an odd last byte or half of a character pair.
        const ToolResult written =
            runTool(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                QStringLiteral("import sys\n"
                                                               "with open(sys.argv[1], 'wb') as f:\n"
                                                               "    f.write(eval(sys.argv[2]))\n"),
                                                path, QString::fromLatin1(bytesExpression)});
        EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
        return path;
    }

    // Imports the bytes as tab-delimited text at 30 fps: the transcript they give, and no message.
    void expectImports(const TableRow& row)
    {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        // A failed ASSERT leaves only this helper, so the rows after it in the calling test still
        // run.
        ASSERT_TRUE(import(row.bytes, "tabbed")) << messages().join(u'\n').toStdString();
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList());
    }

    // Whether the fixture (a file as another program writes it) went in.
    bool importFixture(const char* name, qint64 importedRate = 30)
    {
        // VERBEXA_FIXTURES is a macro for a string literal, joined here with "/" at compile time
        // to name the fixture's folder.
        importer.setFile(
            FileUtilities::Item(QStringLiteral(VERBEXA_FIXTURES "/") + QString::fromLatin1(name)));
        importer.setFormatID(QStringLiteral("tabbed"));
        importer.setImportedFrameRate(importedRate);
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        return importer.doImport();
    }

    bool importFile(const QString& path, const char* format, const char* encoding)
    {
        importer.setFile(FileUtilities::Item(path));
        importer.setFormatID(QString::fromLatin1(format));
        // The encoding is named by its internet name. Unlike the helpers above, this one leaves
        // the imported frame rate as the importer has it.
        importer.setEncoding(&TextEncoding::byInternetName(QString::fromLatin1(encoding)));
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        return importer.doImport();
    }

    // The explanations of the dialogs shown.
    QStringList explanations() const
    {
        QStringList shown;
        // Takes requests of every kind, while messages() keeps only those of kind Message; a test
        // that expects one explanation thereby also expects no other dialog.
        for (const DialogRequest& request : mResponder->requests())
            shown.append(request.explanation);
        return shown;
    }
};

struct FileRow
{
    const char* what;
    const char* format;
    // Frames per second of the times in the file, used where a row counts frames.
    qint64 importedRate;
    QByteArray bytes;
    const char* transcript;
};

TEST_F(ImportFilesOfOtherProgramsTest, TimesComeInAsTheirWritersMeantThem)
{
    // The digits after the seconds decide the reading. Three after a dot or comma are
    // milliseconds: 8.250 s is 7.5 frames at 30 fps and rounds up to 08. Digits after a colon are
    // frames: frame 12 at 25 fps is 0.48 s, or 14.4 frames in the document, hence 14. The
    // selection table lists each selection once per view, and its four rows must give two records.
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
        // One digit after the seconds is tenths in a text too, as in a time column.
        {"text with one digit after a comma and after a dot", "text", 30, "[00:00:08,5] c [00:00:06.5] d",
         "[00:00:08.15] c [00:00:06.15] d"},
        {"text with a reel name", "text", 30, "[reel7 00:00:06.500] a", "[reel7 00:00:06.15] a"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        // An old text in the field shows that the import replaces it and does not add to it.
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
    // The participant names the speaker where there is one, so "Interviewer" with "Maria" gives
    // Maria; the second row has no participant, and its tier "Guest" takes the place.
    const char* const byTier = "[00:00:01.15] Maria: Hello there [00:00:03.06]\n\n[00:00:04.00] Guest: Good "
                               "morning [00:00:06.15]\n\n";
    // The same two records for the rows whose columns hold no names, which must not get a speaker
    // from anywhere else.
    const char* const plain =
        "[00:00:01.15] Hello there [00:00:03.06]\n\n[00:00:04.00] Good morning [00:00:06.15]\n\n";
    // Repeated forms of one time must count as one: 00:00:01.500 beside 1.5 is one begin. Three
    // bare numbers without a header can still be told, as 1.5 plus 1.7 is 3.2, which makes them
    // begin, duration and end. Plain 1500 means milliseconds only because its header says msec. In
    // the layout with one column per tier, the speaker comes from the header.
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
    // In the first row nothing says that 1500 is a time in milliseconds, as there is no header. In
    // the second, 1.0 plus 5.0 is not 2.0 and 4.0 plus 9.0 is not 6.5, so the third column is no
    // duration of the other two.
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
        // The count of inserts shows that the field was not touched at all; the text alone would
        // also match if it had been replaced and put back.
        EXPECT_EQ(field.inserts, 0);
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral(
                      "Import Error: The columns of the tab-delimited file could not be told apart.")});
        // ASSERT, because first() must not be called on an empty list.
        ASSERT_EQ(explanations().size(), 1);
        EXPECT_TRUE(explanations().first().contains(QStringLiteral("header line")))
            << explanations().first().toStdString();
    }
}

TEST_F(ImportFilesOfOtherProgramsTest, BareCueTimesInTextAreRewrittenOnlyWhereTheDocumentReadsBareTimes)
{
    // With bare times allowed, both cue times are recognised and come out in brackets, the form in
    // which the importer writes times.
    document->setTimecodeAllowUnbracketed(true);
    ASSERT_TRUE(import("00:00:01.000 --> 00:00:04.000\nHello", "text"));
    EXPECT_EQ(field.text, "[00:00:01.00] --> [00:00:04.00]\nHello");
    document->setTimecodeAllowUnbracketed(false);
    // With bare times off, only the complete bracketed time is rewritten, from .500 to frame 15.
    // The bare time and the one whose bracket never closes stay as they were, milliseconds
    // included.
    ASSERT_TRUE(import("at 00:00:01.000 and [00:00:02.500] or [00:00:03.500 open", "text"));
    EXPECT_EQ(field.text, "at 00:00:01.000 and [00:00:02.15] or [00:00:03.500 open");
}

TEST_F(ImportFilesOfOtherProgramsTest, TimesThatCannotBeReadAreToldWithTheirFirstLine)
{
    ASSERT_TRUE(import("00:00:01.00\tone\nsoon\ttwo\nlater\t00:00:03.00\tthree\n", "tabbed"));
    // An unreadable time does not cost the record: its text stays and the time becomes zero. In
    // the third line only the begin is unreadable, so its end 00:00:03.00 is kept.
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
    // Digits without limit would overflow a number, so this checks that such a time is counted as
    // unreadable and comes in as zero instead of as some wrapped value.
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
        // 24855 units of 1/600 s are 41.425 s, which falls on no frame at 24 fps (994.2 frames).
        // The test therefore compares the labels written at the rate and not the exact times.
        TimeCode first(24855, 600);
        TimeCode second(3723900, 600);
        const QString transcript =
            first.toFormattedString(QStringLiteral("[x]"), rate, false, false) + QStringLiteral(" one ") +
            second.toFormattedString(QStringLiteral("[x]"), rate, false, false) + QStringLiteral(" two");
        // 3724500 units are 6207.5 s, the same moment as the end given to exportTo below, so this
        // is the label that the last record's OUT must read back as.
        const QString end =
            TimeCode(3724500, 600).toFormattedString(QStringLiteral("[x]"), rate, false, false);
        // The document's rate and the imported rate must both be the loop's rate; otherwise the
        // times would be converted and the labels differ.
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
            // Looks for the first bracketed time followed by its text. The record's end is left
            // out, as the transcript gives none and the export works it out from the next begin.
            EXPECT_TRUE(
                field.text.contains(transcript.left(transcript.indexOf(u']') + 1) + QStringLiteral(" one")))
                << format << ": " << field.text.toStdString();
            // The last record is checked with both of its times, so the end passed to the export
            // has to survive the way there and back.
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
    // The message with its title, as messages() joins them.
    const char* message;
    // Only the beginning of the explanation; the shared ending is checked apart for all rows.
    const char* explanation;
};

TEST_F(ImportFilesOfOtherProgramsTest, AnImportThatFindsNothingLeavesTheTranscriptAndSaysWhat)
{
    // Each row is well formed in its own way but has nothing for the chosen format: XML without
    // scene elements, lines without a tab, a header without rows, text of blanks alone. The two
    // XML rows differ in the root element that the explanation names, and the two tab rows tell a
    // file without tabs from one that has only its header.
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
        // The closing words promise an unchanged transcript, which the checks of the text and the
        // inserts above hold the import to.
        EXPECT_TRUE(explanations().first().endsWith(QStringLiteral("the transcript is as it was.")));
    }
}

struct EncodedRow
{
    const char* what;
    const char* codec;
    // Bytes put before the text; empty for a file without a byte-order mark.
    QByteArray mark;
    // Internet name of the encoding the importer is told to use, which need not be the file's real
    // one.
    const char* chosen;
};

// A text as the file's writer meant it, whatever encoding the file came in: by its byte-order mark,
// or by the encoding chosen for it.
TEST_F(ImportFilesOfOtherProgramsTest, ByteOrderMarksAndTheChosenEncodingAreRead)
{
    // The curly quotes and the dash exist in windows-1252 but not in ISO-8859-1, and they take
    // several bytes in UTF-8, so a wrong reading shows at once. The time is already in the
    // document's form, so the field must equal this text exactly, with its CR LF.
    const QString text =
        QStringLiteral("[00:00:01.00] Caf\u00e9 \u201cna\u00efve\u201d \u2013 d\u00e9j\u00e0 vu\r\n");
    // Where there is a mark, it wins over the chosen encoding, as in the four rows from the second
    // on. Without one the choice counts, and for plain UTF-16 the byte order has to be found from
    // the text, so both orders are tried.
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
    // The message without its title, which the loop puts before it.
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
        // The user is to pick another encoding from the explanation, so it has to name every one
        // that the program offers for export.
        for (const TextEncoding& choice : TextEncoding::exportEncodings())
            EXPECT_TRUE(explanation.contains(choice.displayName())) << choice.displayName().toStdString();
    }
}

struct UnseenRow
{
    const char* what;
    // A Python expression for the file's bytes. Its backslashes are doubled so that C++ passes
    // them on and Python reads the escapes.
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
        // EXPECT with a continue, so that a row without an explanation fails without keeping the
        // remaining rows from running.
        EXPECT_EQ(explanations().size(), 1);
        if (explanations().isEmpty())
            continue;
        EXPECT_TRUE(explanations().first().startsWith(QString::fromUtf8(row.explanation)))
            << explanations().first().toStdString();
    }
    // The same Windows Latin 1 file comes in whole where its encoding is chosen.
    mResponder->clear();
    // Shows that the refusals above hang on the choice of encoding and not on the characters: the
    // same quotes, dash, euro and ellipsis come in unchanged.
    ASSERT_TRUE(importFile(
        writeByPython(QStringLiteral("in.txt"),
                      "'00:00:02.00\\t\\u201cQuoted\\u201d \\u2013 \\u20ac5\\u2026\\n'.encode('cp1252')"),
        "tabbed", "windows-1252"));
    EXPECT_EQ(field.text, QStringLiteral("[00:00:02.00] \u201cQuoted\u201d \u2013 \u20ac5\u2026\n\n"));
    EXPECT_EQ(messages(), QStringList());
    // Replacement characters that a Unicode file holds were its writer's, and come in.
    for (const char* codec : {"utf-8", "utf-16"}) {
        // Python's "utf-16" codec writes a mark of its own, so the file is read as UTF-16 although
        // UTF-8 is chosen. In both files U+FFFD is a properly encoded character and no sign of a
        // failed decoding.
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

// A spreadsheet saves a column that a cell once touched as an empty last field on every row; the
// program's own layout read without a header keeps its texts and speakers.
TEST_F(ImportFilesOfOtherProgramsTest, ASpreadsheetsEmptyLastColumnIsNoColumn)
{
    // The fixture has no header, so the meaning of its columns rests on their order and contents;
    // the empty last field must not be taken for the text, which would push the real text into the
    // speaker's place.
    ASSERT_TRUE(importFixture("spreadsheet-own-columns-empty-last.txt"));
    EXPECT_EQ(field.text, "[00:00:01.15] Bob: Hello there [00:00:03.07]\n\n[00:00:04.00] Ann: Good morning "
                          "[00:00:06.15]\n\n[00:00:07.10] Bob: And to you [00:00:09.00]\n\n");
    EXPECT_EQ(messages(), QStringList());
    // A last column is dropped only if it is empty in every row. In "an empty text amid filled
    // ones" one row has a text there, so the column stays and Ann keeps an empty text, seen as two
    // blanks before her OUT. Where the only column after the times is empty, the records still
    // come in with their times.
    const TableRow rows[] = {
        {"IN and text", "00:00:01.15\tHello\t\r\n00:00:02.00\tThere\t\r\n",
         "[00:00:01.15] Hello\n\n[00:00:02.00] There\n\n"},
        {"IN, OUT and text", "00:00:01.15\t00:00:03.07\tHello\t\r\n00:00:04.00\t00:00:05.00\tThere\t\r\n",
         "[00:00:01.15] Hello [00:00:03.07]\n\n[00:00:04.00] There [00:00:05.00]\n\n"},
        {"two empty columns",
         "00:00:01.15\t00:00:03.07\tBob\tHello\t\t\n00:00:04.00\t00:00:05.00\tAnn\tThere\t\t\n",
         "[00:00:01.15] Bob: Hello [00:00:03.07]\n\n[00:00:04.00] Ann: There [00:00:05.00]\n\n"},
        {"with the header row", "IN\tOUT\tSPEAKER\tTRANSCRIPT\t\n00:00:01.15\t00:00:03.07\tBob\tHello\t\n",
         "[00:00:01.15] Bob: Hello [00:00:03.07]\n\n"},
        {"an empty text amid filled ones",
         "00:00:01.15\t00:00:03.07\tBob\tHello\n00:00:04.00\t00:00:05.00\tAnn\t\n",
         "[00:00:01.15] Bob: Hello [00:00:03.07]\n\n[00:00:04.00] Ann:  [00:00:05.00]\n\n"},
        {"IN and OUT without any text", "00:00:01.15\t00:00:03.07\t\n00:00:04.00\t00:00:05.00\t\n",
         "[00:00:01.15]  [00:00:03.07]\n\n[00:00:04.00]  [00:00:05.00]\n\n"},
    };
    for (const TableRow& row : rows)
        expectImports(row);
}

// An annotation program's export with one column per tier: every filled cell comes in, a row that
// fills two tiers as two records with the same times.
TEST_F(ImportFilesOfOtherProgramsTest, EveryFilledTierCellComesIn)
{
    // The first and the second time span are each filled in two tiers and give two records apiece.
    // Records of one row follow the order of the columns.
    ASSERT_TRUE(importFixture("elan-tier-columns.txt"));
    EXPECT_EQ(field.text, "[00:00:01.15] Interviewer: Hello there [00:00:03.06]\n\n"
                          "[00:00:01.15] Guest: Hi [00:00:03.06]\n\n"
                          "[00:00:04.00] Guest: Good morning [00:00:06.15]\n\n"
                          "[00:00:04.00] Notes: laughs [00:00:06.15]\n\n"
                          "[00:00:07.06] Interviewer: And you [00:00:08.00]\n\n");
    EXPECT_EQ(messages(), QStringList());
    // Each tier's header becomes the speaker as it stands, brackets included. An empty cell gives
    // no record: in the second row Maria's tier is blank and only Guest's text comes in.
    const TableRow rows[] = {
        {"begin and end only, three tiers in one row",
         "Begin Time - hh:mm:ss.ms\tEnd Time - hh:mm:ss.ms\tMaria (interviewer)\tGuest\tNotes\n"
         "00:00:01.500\t00:00:03.200\tHello\tHi\tboth speak\n",
         "[00:00:01.15] Maria (interviewer): Hello [00:00:03.06]\n\n[00:00:01.15] Guest: Hi [00:00:03.06]\n\n"
         "[00:00:01.15] Notes: both speak [00:00:03.06]\n\n"},
        {"times in seconds, one tier filled",
         "Begin Time - ss.msec\tEnd Time - ss.msec\tMaria\tGuest\n"
         "1.5\t3.2\t\tHi\n",
         "[00:00:01.15] Guest: Hi [00:00:03.06]\n\n"},
    };
    for (const TableRow& row : rows)
        expectImports(row);
}

// A sound analysis program's selection table: its frequencies and other measurements are no tier,
// and the annotation the user added is the text.
TEST_F(ImportFilesOfOtherProgramsTest, MeasurementsOfASelectionTableAreNoTier)
{
    ASSERT_TRUE(importFixture("raven-selection-table.txt"));
    // The species code stands without a speaker, since a single annotation column is the text
    // itself and its header is no name.
    EXPECT_EQ(field.text, "[00:00:01.16] EATO [00:00:02.06]\n\n[00:00:04.01] NOCA [00:00:04.28]\n\n");
    EXPECT_EQ(messages(), QStringList());
    // The times are rounded to the nearest frame: 1.518630 s is 15.56 frames past the second and
    // gives 16, 2.208530 s is 6.26 and gives 6. With two annotation columns, their headers are
    // needed to tell the texts apart and come in as speakers. A 42 under Annotation is text
    // although it looks like a measurement, so the header decides and not the cell.
    const TableRow rows[] = {
        {"more measurements, the file's name and offset",
         "Selection\tView\tChannel\tBegin File\tBegin Time (s)\tEnd Time (s)\tDelta Time (s)\tLow Freq (Hz)\t"
         "High Freq (Hz)\tPeak Freq (Hz)\tFile Offset (s)\tBegin Path\tSpecies\n"
         "1\tSpectrogram "
         "1\t1\tdawn.wav\t1.518630000\t2.208530000\t0.6899\t2878.200\t6741.000\t4306.6\t1.5186\t"
         "/data/dawn.wav\tEATO\n",
         "[00:00:01.16] EATO [00:00:02.06]\n\n"},
        {"two annotation columns",
         "Selection\tView\tChannel\tBegin Time (s)\tEnd Time (s)\tLow Freq (Hz)\t"
         "High Freq (Hz)\tSpecies\tCall Type\n"
         "1\tSpectrogram 1\t1\t1.518630000\t2.208530000\t2878.200\t6741.000\tEATO\tsong\n",
         "[00:00:01.16] Species: EATO [00:00:02.06]\n\n[00:00:01.16] Call Type: song [00:00:02.06]\n\n"},
        {"an annotation of numbers",
         "Selection\tView\tChannel\tBegin Time (s)\tEnd Time (s)\tLow Freq (Hz)\t"
         "High Freq (Hz)\tAnnotation\n"
         "1\tSpectrogram 1\t1\t1.518630000\t2.208530000\t2878.200\t6741.000\t42\n",
         "[00:00:01.16] 42 [00:00:02.06]\n\n"},
    };
    for (const TableRow& row : rows)
        expectImports(row);
}

// A begin or an end with a duration gives the other time; a header naming what cannot give a time
// is told, and time columns without a header whose meaning the rows do not show are refused.
TEST_F(ImportFilesOfOtherProgramsTest, ABeginOrAnEndWithADurationGivesTheOther)
{
    // The result shared by the fixture and the rows that name tiers, whichever two of the three
    // times a file gives.
    const char* const withTiers = "[00:00:01.15] Interviewer: Hello there [00:00:03.06]\n\n"
                                  "[00:00:04.00] Guest: Good morning [00:00:06.15]\n\n";
    ASSERT_TRUE(importFixture("elan-end-duration.txt"));
    EXPECT_EQ(field.text, withTiers);
    EXPECT_EQ(messages(), QStringList());
    // The missing time is worked out from the other two. In milliseconds, 3200 less 1700 is 1500,
    // or frame 15. In the program's own form, 00:00:03.06 is 96 frames and 00:00:01.21 is 51,
    // which leaves 45, or 00:00:01.15. Where all three are given, the begin and end are used as
    // they stand.
    const TableRow rows[] = {
        {"begin and duration in seconds",
         "Tier\tBegin Time - ss.msec\tDuration - ss.msec\tAnnotation\nInterviewer\t1.5\t1.7\tHello there\n"
         "Guest\t4.0\t2.5\tGood morning\n",
         withTiers},
        {"end and duration in milliseconds",
         "Tier\tEnd Time - msec\tDuration - msec\tAnnotation\nInterviewer\t3200\t1700\tHello there\n"
         "Guest\t6500\t2500\tGood morning\n",
         withTiers},
        {"begin, end and duration",
         "Tier\tBegin Time - hh:mm:ss.ms\tEnd Time - hh:mm:ss.ms\tDuration - "
         "hh:mm:ss.ms\tAnnotation\nInterviewer\t00:00:01.500\t00:00:03.200\t"
         "00:00:01.700\tHello there\nGuest\t00:00:04.000\t00:00:06.500\t00:00:02.500\t"
         "Good morning\n",
         withTiers},
        {"the program's own OUT and DURATION", "OUT\tDURATION\tTRANSCRIPT\n00:00:03.06\t00:00:01.21\tHello\n",
         "[00:00:01.15] Hello [00:00:03.06]\n\n"},
        {"the program's own IN and DURATION", "IN\tDURATION\tTRANSCRIPT\n00:00:01.15\t00:00:01.21\tHello\n",
         "[00:00:01.15] Hello [00:00:03.06]\n\n"},
    };
    for (const TableRow& row : rows)
        expectImports(row);

    // What the columns cannot give is said.
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* transcript;
        // The full message, as the import goes through and only warns; the header names these
        // columns clearly, so nothing has to be guessed.
        const char* warning;
    } partial[] = {
        {"end only", "Tier\tEnd Time - hh:mm:ss.ms\tAnnotation\nInterviewer\t00:00:03.200\tHello there\n",
         "Interviewer: Hello there [00:00:03.06]\n\n",
         "Import Warning: The file's columns give no begin times; its records came in with their end times "
         "only."},
        {"duration only",
         "Tier\tDuration - hh:mm:ss.ms\tAnnotation\nInterviewer\t00:00:01.700\tHello there\n",
         "Interviewer: Hello there\n\n",
         "Import Warning: The file's columns give durations but no begin or end times; its records came in "
         "without times."},
    };
    for (const auto& row : partial) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(import(row.bytes, "tabbed"));
        // A time that the columns cannot give is left out and not written as zero: with ends only,
        // the record starts with its speaker.
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.warning)});
    }

    // Without a header, a second time before the first in most lines is no end: a begin or an end
    // with a duration, which the lines do not tell.
    const QString refused =
        QStringLiteral("Import Error: The columns of the tab-delimited file could not be told apart.");
    mResponder->clear();
    field.text = QStringLiteral("the transcript");
    EXPECT_FALSE(importFixture("elan-end-duration-no-header.txt"));
    EXPECT_EQ(field.text, "the transcript");
    EXPECT_EQ(messages(), QStringList{refused});
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(explanations().first().contains(QStringLiteral("a begin or an end with a duration")))
        << explanations().first().toStdString();
    // Each sample's second time lies before its first, as 1.7 after 4.0. The first of them could
    // be a begin or an end, and the two readings give different records, so the import refuses
    // both with and without a name column.
    for (const QByteArray& bytes :
         {QByteArray("Interviewer\t00:00:04.000\t00:00:01.700\tHello "
                     "there\nGuest\t00:00:06.500\t00:00:02.500\tGood\n"),
          QByteArray("00:00:03.06\t00:00:01.21\tHello\n00:00:06.15\t00:00:02.15\tGood\n00:00:09.00\t00:00:01."
                     "00\tBye\n"),
          QByteArray("00:00:04.000\t00:00:01.700\tHello there\n00:00:06.500\t00:00:02.500\tGood\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        mResponder->clear();
        EXPECT_FALSE(import(bytes, "tabbed"));
        // The field is not refilled between these files, so one that did come in would also fail
        // the rows after it.
        EXPECT_EQ(field.text, "the transcript");
        EXPECT_EQ(messages(), QStringList{refused});
    }
}

// The program's own export without its IN column, with durations, reads back with the IN times it
// was written from, at every rate.
TEST_F(ImportFilesOfOtherProgramsTest, AnExportOfEndsAndDurationsReadsBackWithItsBeginnings)
{
    for (const qint64 rate : {24, 25, 29, -29, 30, 50, 60, 1000, 2398, 5994, -5994}) {
        SCOPED_TRACE(rate);
        const TimeCode first(24855, 600);
        const TimeCode second(3723900, 600);
        const QString one = first.toFormattedString(QStringLiteral("[x]"), rate, false, false);
        const QString two = second.toFormattedString(QStringLiteral("[x]"), rate, false, false);
        document->setTimecodeFPS(rate);
        TabDelimitedFormat tabbed;
        // Leaves OUT and DURATION as the only time columns in the file, so the begin has to be
        // found by subtraction on reading.
        tabbed.setInField(false);
        tabbed.setDurationField(true);
        (void)exportTo(tabbed, one + QStringLiteral(" one ") + two + QStringLiteral(" two"),
                       QStringLiteral("out.txt"), rate, 6207.5);
        mResponder->clear();
        importer.setFile(FileUtilities::Item(tmp.file("out.txt")));
        importer.setFormatID(QStringLiteral("tabbed"));
        importer.setImportedFrameRate(rate);
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        ASSERT_TRUE(importer.doImport());
        // Just the begins are compared with the labels written from the source times. A duration
        // rounded differently from its end would show here as a begin that is one frame off.
        EXPECT_TRUE(field.text.startsWith(one + QStringLiteral(" one ["))) << field.text.toStdString();
        EXPECT_TRUE(field.text.contains(QStringLiteral("\n\n") + two + QStringLiteral(" two ")))
            << field.text.toStdString();
        EXPECT_EQ(messages(), QStringList());
    }
}

// Two digits after the seconds that cannot be a frame number at the imported rate are hundredths
// of a second, as the spreadsheets and caption editors that write them mean; the file's other
// two-digit fractions then are too. Tab-delimited, plain text and XML read them alike, and the
// warning says so.
TEST_F(ImportFilesOfOtherProgramsTest, TwoDigitsThatCannotBeAFrameAreHundredths)
{
    // The placeholder is the highest frame number at the imported rate, which each check fills in
    // for its own row.
    const QString hundredths = QStringLiteral(
        "Import Warning: Two digits after the seconds were read as hundredths of a second throughout the "
        "import file, as some of them cannot be frame numbers at the imported frame rate (frames 0 to %1).");
    ASSERT_TRUE(importFixture("spreadsheet-hundredths.txt"));
    // Once 00:00:04.99 rules out frames, the file's other fractions change their meaning as well.
    // 4.99 s is 29.7 frames past the second and rounds to 30, which is carried to 00:00:05.00.
    EXPECT_EQ(field.text,
              "[00:00:02.09] Hello there [00:00:05.00]\n\n[00:00:06.15] Good morning [00:00:07.06]\n\n");
    EXPECT_EQ(messages(), QStringList{hundredths.arg(29)});
    ASSERT_EQ(explanations().size(), 1);
    // The explanation quotes the time that forced the reading, and not the first time in the file.
    EXPECT_TRUE(
        explanations().first().startsWith(QStringLiteral("The first is \u201c00:00:04.99\u201d on line 2.")))
        << explanations().first().toStdString();
    // One impossible fraction decides for its neighbours. At 25 fps the 40 in 00:00:01.40 is no
    // frame, so it is 0.4 s and gives 12, and the 10 in 00:00:02.10, which could be a frame,
    // becomes 0.1 s and gives 3. At 60 fps the 70 decides: .70 gives 21, and .40 gives 12 where
    // frame 40 would have given 20.
    const FileRow rows[] = {
        {"tab-delimited at 30 fps", "tabbed", 30, "00:00:06.50\t00:00:07.00\tx\n",
         "[00:00:06.15] x [00:00:07.00]\n\n"},
        {"tab-delimited at 25 fps", "tabbed", 25, "00:00:01.40\t00:00:02.10\tx\n",
         "[00:00:01.12] x [00:00:02.03]\n\n"},
        {"tab-delimited at 60 fps", "tabbed", 60, "00:00:01.40\t00:00:01.70\tx\n",
         "[00:00:01.12] x [00:00:01.21]\n\n"},
        {"with a comma", "tabbed", 30, "00:00:06,50\t00:00:07,20\tx\n", "[00:00:06.15] x [00:00:07.06]\n\n"},
        {"plain text", "text", 30, "[00:00:02.30] a [00:00:04.99] b [00:00:06.20] c",
         "[00:00:02.09] a [00:00:05.00] b [00:00:06.06] c"},
        {"XML", "xml", 30,
         "<transcript><scene in=\"00:00:06.50\" out=\"00:00:07.20\">Hi</scene></transcript>",
         "[00:00:06.15] Hi [00:00:07.06]\n\n"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(import(row.bytes, row.format, row.importedRate));
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        // fpsMaxFrame gives the number of frames in a second here, so one less is the highest
        // frame number: 29 at 30 fps, 24 at 25.
        EXPECT_EQ(messages(), QStringList{hundredths.arg(TimeCode::fpsMaxFrame(row.importedRate) - 1)});
    }
    // Where every two-digit fraction can be a frame number, they are frames, as the program writes.
    const FileRow frames[] = {
        {"tab-delimited", "tabbed", 30, "00:00:02.29\t00:00:04.15\tx\n", "[00:00:02.29] x [00:00:04.15]\n\n"},
        {"plain text", "text", 30, "[00:00:02.29] a [00:00:06.20] c", "[00:00:02.29] a [00:00:06.20] c"},
        {"XML", "xml", 30, "<transcript><scene in=\"00:00:06.29\">Hi</scene></transcript>",
         "[00:00:06.29] Hi\n\n"},
        {"at 60 fps", "tabbed", 60, "00:00:01.59\tx\n", "[00:00:02.00] x\n\n"},
    };
    for (const FileRow& row : frames) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(import(row.bytes, row.format, row.importedRate));
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList());
    }
}

// One digit after the seconds is tenths of a second in every import, as the warning states.
TEST_F(ImportFilesOfOtherProgramsTest, OneDigitIsTenthsInEveryImport)
{
    // Tenths do not depend on the imported rate: .5 is half a second at 25 fps as at 30 and gives
    // frame 15. A time with two parts is minutes and seconds, so 1:02.5 comes in as 00:01:02.15.
    const FileRow rows[] = {
        {"plain text", "text", 30, "[00:00:06.5] a [1:02.5] b (00:00:08,5) c",
         "[00:00:06.15] a [00:01:02.15] b [00:00:08.15] c"},
        {"plain text at 25 fps", "text", 25, "[00:00:06.5] a", "[00:00:06.15] a"},
        {"tab-delimited", "tabbed", 30, "00:00:06.5\t1:02.5\tx\n", "[00:00:06.15] x [00:01:02.15]\n\n"},
        {"XML", "xml", 30, "<transcript><scene in=\"00:00:06.5\" out=\"1:02.5\">x</scene></transcript>",
         "[00:00:06.15] x [00:01:02.15]\n\n"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(import(row.bytes, row.format, row.importedRate));
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(), QStringList());
    }
    // Switched on after the rows because bare times in a text are rewritten only with this
    // setting; both the long and the short form must then be found without brackets.
    document->setTimecodeAllowUnbracketed(true);
    ASSERT_TRUE(import("at 00:00:06.5 and 1:02.5", "text"));
    EXPECT_EQ(field.text, "at [00:00:06.15] and [00:01:02.15]");
    // The warning's description of the forms says the same.
    ASSERT_TRUE(import("00:00:06.5\tone\nsoon\ttwo\n", "tabbed"));
    // One explanation is expected although two imports ran since the last clear: the first told
    // nothing, and "soon" in the second brought the warning whose description of the forms is
    // wanted here.
    ASSERT_EQ(explanations().size(), 1);
    EXPECT_TRUE(explanations().first().contains(
        QStringLiteral("one digit after \".\" or \",\" is tenths of a second (\"00:00:06.5\")")))
        << explanations().first().toStdString();
}

// A row with more cells than the file's columns keeps them all, with its text, and the warning
// counts it; it never makes the header row a record.
TEST_F(ImportFilesOfOtherProgramsTest, CellsBeyondTheColumnsComeInWithTheText)
{
    QStringList cells;
    // The cells are numbered from 2 because the two times are cells 0 and 1, which makes a row of
    // 10000 cells. Their numbers also show at once which one is lost or out of place.
    for (int i = 2; i < 10000; ++i)
        cells.append(QStringLiteral("c%1").arg(i));
    const QByteArray wide = "00:00:01.00\t00:00:02.00\t" + cells.join(u'\t').toUtf8();
    const QString allCells = cells.join(u'\t');
    // Under the first two headers there is a text column and no speaker, so all the cells are
    // joined by tabs into the text. In the other two layouts the cell after the times is read as
    // the speaker, so c2 stands before the colon and the text starts with c3.
    const struct
    {
        const char* header;
        QString text;
    } layouts[] = {
        {"IN\tOUT\tTRANSCRIPT\n", allCells},
        {"Begin Time - hh:mm:ss.ms\tEnd Time - hh:mm:ss.ms\tAnnotation\n", allCells},
        {"Time\tText\n", QStringLiteral("c2: ") + cells.mid(1).join(u'\t')},
        {"", QStringLiteral("c2: ") + cells.mid(1).join(u'\t')},
    };
    for (const auto& layout : layouts) {
        // With 0 further rows the wide row is all the evidence for the number of columns, with 9
        // it is the exception; the outcome must be the same.
        for (const int others : {0, 9}) {
            // The position is varied too, so that a column count taken from the first row alone
            // would be noticed.
            for (const bool wideFirst : {true, false}) {
                SCOPED_TRACE(std::string(layout.header) + " with " + std::to_string(others) + " more rows" +
                             (wideFirst ? ", the wide row first" : ", the wide row last"));
                QByteArray bytes = layout.header;
                QString expected;
                if (wideFirst) {
                    bytes += wide + '\n';
                    expected =
                        QStringLiteral("[00:00:01.00] ") + layout.text + QStringLiteral(" [00:00:02.00]\n\n");
                }
                for (int n = 0; n < others; ++n) {
                    // The number stays at 9 or below, so that one digit fits after "0" in the
                    // seconds. The ends use frame 10, which is possible at 30 fps, so no warning
                    // about hundredths joins the one expected.
                    bytes += QStringLiteral("00:00:0%1.00\t00:00:0%1.10\tline %1\n").arg(n + 1).toUtf8();
                    expected += QStringLiteral("[00:00:0%1.00] line %1 [00:00:0%1.10]\n\n").arg(n + 1);
                }
                if (!wideFirst) {
                    bytes += wide + '\n';
                    expected +=
                        QStringLiteral("[00:00:01.00] ") + layout.text + QStringLiteral(" [00:00:02.00]\n\n");
                }
                mResponder->clear();
                ASSERT_TRUE(import(bytes, "tabbed"));
                // Ten thousand cells would fill the failure's report; where the texts part tells.
                qsizetype same = 0;
                // Counts the characters that agree, stopping at the end of the shorter text so
                // that neither is read past its end.
                while (same < field.text.size() && same < expected.size() &&
                       field.text[same] == expected[same])
                    ++same;
                EXPECT_TRUE(field.text == expected)
                    << "from character " << same << ": " << field.text.mid(same, 120).toStdString()
                    << " instead of " << expected.mid(same, 120).toStdString();
                // One row is reported whatever the number of its extra cells, as the warning
                // counts rows.
                EXPECT_EQ(messages(), QStringList{QStringLiteral(
                                          "Import Warning: One row of the import file holds more cells "
                                          "than its columns; the further cells came in with its text.")});
            }
        }
    }
}

// What may not have come in as the file meant is counted in the import warning: a time that is
// no time, a negative time, a record that ends before it begins, frames beyond a second.
TEST_F(ImportFilesOfOtherProgramsTest, DoubtfulTimesAreCountedInTheWarning)
{
    const struct
    {
        const char* what;
        const char* format;
        QByteArray bytes;
        const char* transcript;
        // Without its title, which the loop adds; with several kinds of doubt, their sentences
        // follow one another in a single message.
        const char* message;
        const char* explanation;
    } rows[] = {
        {"a time with a blank inside", "tabbed",
         "00:00:01.00\t00:00:02.00\tone\n00:00 :05.00\t00:00:06.00\ttwo\n",
         "[00:00:01.00] one [00:00:02.00]\n\n[00:00:00.00] two [00:00:06.00]\n\n",
         "One time in the import file could not be read; it came in as zero.",
         "The first is \u201c00:00 :05.00\u201d on line 2."},
        {"a negative time in a column", "tabbed", "00:00:00.10\tzero\n-00:00:01.15\t00:00:02.00\tx\n",
         "[00:00:00.10] zero\n\n[-00:00:01.15] x [00:00:02.00]\n\n",
         "One time in the import file is negative; it came in so.",
         "The first is \u201c-00:00:01.15\u201d on line 2."},
        {"negative times in a text", "text", "[00:00:01.00] a\n[-00:00:01.15] b\n[reel7 -00:00:06.500] c",
         "[00:00:01.00] a\n[-00:00:01.15] b\n[reel7 -00:00:06.15] c",
         "2 times in the import file are negative; they came in so.",
         "The first is \u201c-00:00:01.15\u201d on line 2."},
        {"a negative time in XML", "xml", "<transcript>\n<scene in=\"-00:00:01.500\">a</scene></transcript>",
         "[-00:00:01.15] a\n\n", "One time in the import file is negative; it came in so.",
         "The first is \u201c-00:00:01.500\u201d on line 2."},
        {"an OUT before its IN", "tabbed", "00:00:01.00\t00:00:02.00\tone\n00:00:05.00\t00:00:04.00\ttwo\n",
         "[00:00:01.00] one [00:00:02.00]\n\n[00:00:05.00] two [00:00:04.00]\n\n",
         "One record of the import file ends before it begins; it came in so.",
         "The first is on line 2, from 00:00:05.00 to 00:00:04.00."},
        {"an OUT before its IN in XML", "xml",
         "<transcript><scene in=\"00:00:05.00\" out=\"00:00:04.00\">a</scene></transcript>",
         "[00:00:05.00] a [00:00:04.00]\n\n",
         "One record of the import file ends before it begins; it came in so.",
         "The first is on line 1, from 00:00:05.00 to 00:00:04.00."},
        {"frames beyond a second", "tabbed", "00:00:01:45\tx\n", "[00:00:02.15] x\n\n",
         "One time in the import file counts more frames than a second holds at the imported frame rate "
         "(frames 0 to 29); they were carried into the next second.",
         "The first is \u201c00:00:01:45\u201d on line 1."},
        {"frames beyond a second in a text", "text", "a [00:00:01:45] b", "a [00:00:02.15] b",
         "One time in the import file counts more frames than a second holds at the imported frame rate "
         "(frames 0 to 29); they were carried into the next second.",
         "The first is \u201c00:00:01:45\u201d on line 1."},
        {"several kinds", "tabbed", "soon\t00:00:02.00\tone\n-00:00:05.00\t-00:00:06.00\ttwo\n",
         "[00:00:00.00] one [00:00:02.00]\n\n[-00:00:05.00] two [-00:00:06.00]\n\n",
         "One time in the import file could not be read; it came in as zero. 2 times in the import file are "
         "negative; they came in so. One record of the import file ends before it begins; it came in so.",
         "The first time not read is \u201csoon\u201d on line 1. The first negative time is "
         "\u201c-00:00:05.00\u201d "
         "on line 2. The first record that ends before it begins is on line 2, from -00:00:05.00 to "
         "-00:00:06.00."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mResponder->clear();
        ASSERT_TRUE(import(row.bytes, row.format));
        // Doubtful values are reported but not corrected: negative times and reversed records
        // reach the transcript as the file has them, and only an unreadable time is replaced by
        // zero.
        EXPECT_EQ(field.text, QString::fromUtf8(row.transcript));
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("Import Warning: ") + QString::fromUtf8(row.message)});
        ASSERT_EQ(explanations().size(), 1);
        // The explanation quotes the first case of each kind in the file's own spelling, so
        // -00:00:01.500 appears with its milliseconds and not as the frame 15 of the transcript.
        EXPECT_TRUE(explanations().first().startsWith(QString::fromUtf8(row.explanation)))
            << explanations().first().toStdString();
        // Taken from TimeTextReader itself, so a change to the wording of the accepted forms needs
        // no change here.
        EXPECT_TRUE(explanations().first().endsWith(TimeTextReader::describeForms()));
    }
}

} // namespace
