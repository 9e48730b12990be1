#include "FormatsTestSupport.h"

#include "formats/PlainTextFormat.h"
#include "formats/TextEncoding.h"
#include "formats/TranscriptImporter.h"

#include <QFile>

#include <sys/stat.h>

using verbexa::test::ImporterTest;
using verbexa::test::writeBytes;

namespace {

class TranscriptImporterTest : public ImporterTest
{
protected:
    // Imports the bytes as plain text and answers the field's text.
    QString importBytes(const QByteArray& bytes, const TextEncoding* encoding = nullptr)
    {
        // Every call writes over the same file and sets all four import settings again, so a test
        // can call this several times without the last call's encoding or mode reaching the next.
        EXPECT_TRUE(writeBytes(tmp.file("in.txt"), bytes));
        importer.setFile(FileUtilities::Item(tmp.file("in.txt")));
        // With a null encoding the file is read as UTF-8.
        importer.setEncoding(encoding);
        importer.setFormatID(QStringLiteral("text"));
        importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
        EXPECT_TRUE(importer.doImport());
        return field.text;
    }
};

TEST_F(TranscriptImporterTest, RecordsBecomeTranscriptTextInBothLayouts)
{
    // With no file set, the reader reports through its two output arguments instead of failing
    // hard.
    importer.setFile(std::nullopt);
    bool isError = false;
    QString message;
    (void)importer.getEncodedText(isError, message);
    EXPECT_TRUE(isError);
    EXPECT_EQ(message, "The import file does not exist.");
    // The output rate is the document's once an import ran.
    (void)importer.doImport();
    TimeRecord record;
    record.timeIN = TimeCode::fromSeconds(1);
    // Half a second is frame 15 at the rate in use, hence 04.15 in the texts below.
    record.timeOUT = TimeCode::fromSeconds(4.5);
    record.speaker = QStringLiteral("Interviewer");
    record.text = QStringLiteral("Good morning.");
    EXPECT_EQ(importer.exportArrayToString({record}),
              "[00:00:01.00] Interviewer: Good morning. [00:00:04.15]\n\n");
    // Changes only what stands between the timecodes and the text, from a space to a line break;
    // the blank line after the record stays.
    importer.setTimeCodesOnSeparateLines(true);
    EXPECT_EQ(importer.exportArrayToString({record}),
              "[00:00:01.00]\nInterviewer: Good morning.\n[00:00:04.15]\n\n");
    // A record without times, speaker or text still writes its blank line, while an empty list of
    // records writes nothing.
    EXPECT_EQ(importer.exportArrayToString({TimeRecord()}), "\n\n");
    EXPECT_EQ(importer.exportArrayToString({}), "");
    // Empty text means no time at all. Text that is not a time, such as a header cell, counts as
    // zero instead, so callers can tell the two apart.
    EXPECT_FALSE(importer.parseTimeCode(QString()));
    EXPECT_EQ(importer.parseTimeCode(QStringLiteral("IN"))->units(), 0);
}

// The records' times are written exactly as the document writes a time (TimeCode's own
// formatting), at every rate, wrapper, source and frames setting.
TEST_F(TranscriptImporterTest, RecordTimesAreWrittenAsTheDocumentWritesThem)
{
    // Units chosen for their edges: zero, a negative time, values one unit short of a half and of
    // a whole second at base 600 (299 and 599), exactly one hour (2160000), and 100 hours and 7
    // units, which needs three digits for the hours and lies off the frame grid.
    const qint64 values[] = {0,       1,       299,   300,     358200, -358200,
                             2160000, 3723900, 24855, 4721300, 599,    2160000LL * 100 + 7};
    // The sign is part of the rate: -29 and -5994 are tried beside 29 and 5994 as rates of their
    // own.
    for (const qint64 rate : {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994}) {
        // The x marks where the time goes. The list also tries a capital X, doubled brackets and a
        // wrapper with no x in it.
        for (const char* wrapper : {"[x]", "{X}", "x", "<<x>>", "no place"}) {
            for (const bool source : {false, true}) {
                for (const bool omitFrames : {false, true}) {
                    document->setTimecodeFPS(rate);
                    document->setTimecodeFormat(QString::fromLatin1(wrapper));
                    document->setTimecodeIncludeSource(source);
                    document->setTimecodeOmitFrames(omitFrames);
                    (void)importer.doImport(); // sets the output rate from the document
                    // The records of one combination are written in a single call as well, so the
                    // text between them is compared along with the times.
                    std::vector<TimeRecord> records;
                    QString expected;
                    // Times at base 600 and on the rate's own frame grid, as times read at the
                    // rate are.
                    std::vector<TimeCode> times;
                    for (const qint64 units : values) {
                        times.emplace_back(units, 600);
                        times.emplace_back(units, TimeCode::fpsFrameBase(rate));
                    }
                    for (const TimeCode& time : times) {
                        const qint64 units = time.units();
                        TimeRecord record;
                        record.timeIN = time;
                        // Even units get a source and odd ones an empty one, so the source setting
                        // meets both.
                        record.timeIN->setSource(units % 2 == 0 ? QStringLiteral("reel_7") : QString());
                        // The end need not come after the start, since the records are just
                        // written out. Where the start is at base 600 the end gets base 6000, so
                        // the two times of a record are on different bases.
                        record.timeOUT = TimeCode(units + 7, time.base() == 600 ? 6000 : time.base());
                        record.text = QStringLiteral("t");
                        // The expected text comes from TimeCode itself, so this test proves that
                        // the two agree; it does not pin down any particular spelling.
                        expected += record.timeIN->toFormattedString(QString::fromLatin1(wrapper), rate,
                                                                     source, omitFrames) +
                                    QStringLiteral(" t ") +
                                    record.timeOUT->toFormattedString(QString::fromLatin1(wrapper), rate,
                                                                      source, omitFrames) +
                                    QStringLiteral("\n\n");
                        records.push_back(record);
                        EXPECT_EQ(importer.formatTimeCode(*record.timeIN),
                                  record.timeIN->toFormattedString(QString::fromLatin1(wrapper), rate, source,
                                                                   omitFrames));
                    }
                    EXPECT_EQ(importer.exportArrayToString(records), expected)
                        << rate << " " << wrapper << " " << source << " " << omitFrames;
                }
            }
        }
    }
}

struct MarkRow
{
    const char* what;
    QByteArray bytes;
    const char* encoding;
};

TEST_F(TranscriptImporterTest, EveryByteOrderMarkIsRemoved)
{
    // The UTF-16 rows give their length because they contain zero bytes, at which a QByteArray
    // made from a bare literal would end. Without a mark, UTF-16 is read big-endian: the bytes 00
    // 48 are an H.
    const MarkRow rows[] = {
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBFH\xC3\xA9"), "UTF-8"},
        {"UTF-8 without", QByteArray("H\xC3\xA9"), "UTF-8"},
        {"UTF-16 little-endian", QByteArray("\xFF\xFEH\x00\xE9\x00", 6), "UTF-16"},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\x00H\x00\xE9", 6), "UTF-16"},
        {"UTF-16 without mark", QByteArray("\x00H\x00\xE9", 4), "UTF-16"},
        {"Latin 1", QByteArray("H\xE9"), "ISO-8859-1"},
    };
    for (const MarkRow& row : rows) {
        // All rows expect the same text, so what the row before left in the field would hide an
        // import that changed nothing.
        field.text.clear();
        EXPECT_EQ(importBytes(row.bytes, &TextEncoding::byInternetName(QString::fromLatin1(row.encoding))),
                  QStringLiteral("H\u00e9"))
            << row.what;
    }
}

TEST_F(TranscriptImporterTest, WithoutAnEncodingTheFileIsReadAsUtf8)
{
    // The CR LF comes through unchanged: a plain text import does not convert line breaks.
    EXPECT_EQ(importBytes("caf\xC3\xA9\r\n"), "caf\u00e9\r\n");
    ASSERT_TRUE(importer.getEncoding());
    EXPECT_EQ(importer.getEncoding()->internetName(), "UTF-8");
}

TEST_F(TranscriptImporterTest, TimecodesComeInAtTheDocumentsRateAndStyle)
{
    document->setTimecodeFPS(25);
    importer.setImportedFrameRate(30);
    // Frame 12 of 30 is 0.4 seconds, which is frame 10 of 25.
    EXPECT_EQ(importBytes("a [01:00:00.12] b"), "a [01:00:00.10] b");
    document->setTimecodeFPS(30);
    // The file's rate is still 30 from above, now equal to the document's, so frame 3 stays. The
    // braces are read as a timecode and replaced by the document's square brackets.
    EXPECT_EQ(importBytes("{00:01:02.03} c"), "[00:01:02.03] c");
}

TEST_F(TranscriptImporterTest, SelectionOnlyInsertsAtTheCaretAndEverythingReplaces)
{
    field.text = QStringLiteral("keep");
    // The caret stands behind the four letters of "keep", so the file's text is added at the end.
    field.selectionStart = 4;
    ASSERT_TRUE(writeBytes(tmp.file("in.txt"), " more"));
    importer.setFile(FileUtilities::Item(tmp.file("in.txt")));
    importer.setFormatID(QStringLiteral("text"));
    importer.setReplaceMode(TranscriptImporter::ReplaceModeSelectionOnly);
    ASSERT_TRUE(importer.doImport());
    EXPECT_EQ(field.text, "keep more");
    // An empty file replaces nothing: the transcript stays and the user is told.
    ASSERT_TRUE(writeBytes(tmp.file("in.txt"), QByteArray()));
    importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
    EXPECT_FALSE(importer.doImport());
    EXPECT_EQ(field.text, "keep more");
    // The count is still 1 from the first import: the refused one never got as far as the field.
    EXPECT_EQ(field.inserts, 1);
    EXPECT_EQ(messages(), QStringList{"Import Error: The import file holds no text."});
}

TEST_F(TranscriptImporterTest, AMissingFileIsShownAndChangesNothing)
{
    field.text = QStringLiteral("keep");
    importer.setFile(FileUtilities::Item(tmp.file("missing.txt")));
    importer.setFormatID(QStringLiteral("text"));
    importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
    EXPECT_FALSE(importer.doImport());
    EXPECT_EQ(field.text, "keep");
    EXPECT_EQ(field.inserts, 0);
    EXPECT_EQ(messages(), QStringList{"Import Error: The import file does not exist."});
}

// What the system really puts under a name: a FIFO, a device, a file of /proc, a file too large
// to import. Every import format refuses it with its reason, without blocking or reading it, and
// the transcript stays as it was.
TEST_F(TranscriptImporterTest, FilesThatAreNoOrdinaryTextAreRefusedUnread)
{
    // Opening a FIFO for reading waits until something writes to it, and nothing does here, so an
    // importer that opened it in the usual way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("pipe.txt")).constData(), 0600), 0);
    // The name is a link, so the importer has to judge what it points to. Reading /dev/zero would
    // never reach an end.
    ASSERT_TRUE(QFile::link("/dev/zero", tmp.file("zero.txt")));
    // Sparse: it takes no room on the disk, and would take 65 MB of memory if it were read.
    {
        QFile big(tmp.file("big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. The block closes the
        // file before the imports start.
        ASSERT_TRUE(big.resize(TranscriptImporter::MaximumFileSize + 1));
    }
    // The /proc file has a message of its own because the system reports it as a regular file, so
    // the check that stops the FIFO and the device lets it pass.
    const struct
    {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {
        {"FIFO", tmp.file("pipe.txt"), "The import file could not be opened: it is not a regular file."},
        {"link to a device", tmp.file("zero.txt"),
         "The import file could not be opened: it is not a regular file."},
        {"file of /proc", QStringLiteral("/proc/self/status"),
         "The import file could not be opened: it is a file of the system's own, not a file on a disk."},
        {"too large", tmp.file("big.txt"), "The import file is larger than 64 MB, too large to import."},
    };
    for (const auto& c : cases) {
        for (const char* format : {"text", "tabbed", "xml"}) {
            SCOPED_TRACE(std::string(c.what) + " as " + format);
            // Messages pile up in the responder, so they are cleared to leave just the one from
            // this pair of file and format.
            mResponder->clear();
            field.text = QStringLiteral("keep");
            importer.setFile(FileUtilities::Item(c.path));
            importer.setFormatID(QString::fromLatin1(format));
            importer.setReplaceMode(TranscriptImporter::ReplaceModeEverything);
            EXPECT_FALSE(importer.doImport());
            EXPECT_EQ(field.text, "keep");
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Import Error: ") + c.message});
        }
    }
}

} // namespace
