/*
 * Checks that broadcast data is read correctly from WAV files, and that damaged or odd files give
 * no record, or a record without a start time, instead of wrong values. Most inputs are built byte
 * by byte from chunks, so a size, order or identifier can be falsified on purpose; others come
 * from ffmpeg as a second, independent source. The start time is the time reference, counted in
 * samples, divided by the sample rate of the fmt chunk. It therefore needs both chunks, while the
 * origination date is judged separately.
 */
#include "media/BWF_Info.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"
#include "WavBuilderSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace WavBuilder;
using MediaFiles::ffmpeg;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Goes through the overload that reads from an open device. The buffer only has to last for the
// call, as the record returned is used after it is gone.
std::unique_ptr<BWF_Info> parseBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return BWF_Info::parseWAV(buffer);
}

// Sets just the time reference. The other fields keep the builder's defaults, among them the date
// 2023-04-05 06:07:08 that a later test expects.
Bext sampleBext(quint64 timeReference)
{
    Bext bext;
    bext.timeReference = timeReference;
    return bext;
}

// One file and the answer expected for it. A record and a start time are separate results: a file
// can have a bext chunk that reads well and still give no usable time, but never a time without a
// record.
struct DamagedCase
{
    const char* name;
    QByteArray bytes;
    bool record;                     // a record is answered
    std::optional<double> startTime; // seconds, or no start time
    qint64 codingHistory = 0;        // bytes of coding history when a record is answered
};

// Stands in for sound; the cases use it to put another chunk after the ones of interest.
const QByteArray kData = chunk("data", QByteArray(100, '\x10'));

std::vector<DamagedCase> damagedCases()
{
    // 480000 samples at 48000 per second make the 10.0 seconds expected wherever this chunk is
    // paired with that rate.
    const QByteArray bext = bextData(sampleBext(48000 * 10));
    Bext withHistory = sampleBext(48000);
    // The length is given because the text ends in two zero bytes, which a plain C string would
    // lose. 15 characters and 2 zeros make 17, and the history read back must keep them.
    withHistory.codingHistory = QByteArray("A=PCM,F=48000\r\n\0\0", 17);
    Bext blankDate = sampleBext(96000);
    blankDate.date = "";
    blankDate.time = "";
    // Month 00 does not exist. Like the blank date above, it may cost the record its date but not
    // its time reference.
    Bext badDate = sampleBext(48000);
    badDate.date = "2023-00-45";
    // One more than the largest signed 64-bit value. A time reference from here upwards yields no
    // start time, whereas 2^63 - 1 is still accepted.
    const quint64 twoTo63 = quint64(1) << 63;

    // Declared sizes are tested against the bytes really there. A bext claiming 0xfffffff0 bytes
    // is still read, with the 10 bytes after its fixed 602 as history. Too few bytes for the fixed
    // part, whether cut off or declared so, give no record. A huge chunk in front hides the bext
    // behind it, because skipping it leads past the end.
    return {
        {"complete", riff(fmtChunk(48000) + chunk("bext", bext) + kData), true, 10.0},
        {"bext before fmt", riff(chunk("bext", bext) + fmtChunk(48000) + kData), true, 10.0},
        {"identifiers in other case",
         [] {
             // Both the outer identifier and the chunk's own name change case here, and the file
             // must still be recognised.
             QByteArray bytes = riff(fmtChunk(48000) + chunk("BEXT", bextData(sampleBext(48000))));
             bytes.replace(0, 4, "riff");
             return bytes;
         }(),
         true, 1.0},
        {"odd chunk before bext",
         riff(chunk("junk", QByteArray(7, 'j')) + fmtChunk(48000) + chunk("bext", bext)), true, 10.0},
        {"zero-size chunk before bext",
         riff(chunk("LIST", QByteArray()) + fmtChunk(48000) + chunk("bext", bext)), true, 10.0},
        {"coding history", riff(fmtChunk(48000) + chunk("bext", bextData(withHistory))), true, 1.0, 17},
        {"exactly 602 bytes", riff(fmtChunk(48000) + chunk("bext", bextData(sampleBext(0)))), true, 0.0, 0},
        {"truncated fixed part", riff(fmtChunk(48000) + chunk("bext", bext.left(300), 602)), false,
         std::nullopt},
        {"short declared size", riff(fmtChunk(48000) + chunk("bext", bext.left(400))), false, std::nullopt},
        {"huge bext size", riff(fmtChunk(48000) + chunk("bext", bext + "0123456789", 0xfffffff0)), true, 10.0,
         10},
        {"huge chunk before bext", riff(chunk("junk", QByteArray(8, 'j'), 0x7ffffff0) + chunk("bext", bext)),
         false, std::nullopt},
        {"no fmt chunk", riff(chunk("bext", bext) + kData), true, std::nullopt},
        {"zero sample rate", riff(fmtChunk(0) + chunk("bext", bext)), true, std::nullopt},
        {"truncated fmt chunk", riff(chunk("bext", bext) + QByteArray("fmt ") + u32(16) + u16(1)), true,
         std::nullopt},
        {"time reference 2^63", riff(fmtChunk(48000) + chunk("bext", bextData(sampleBext(twoTo63)))), true,
         std::nullopt},
        {"time reference 2^64-1", riff(fmtChunk(48000) + chunk("bext", bextData(sampleBext(~quint64(0))))),
         true, std::nullopt},
        {"time reference 2^63-1", riff(fmtChunk(1) + chunk("bext", bextData(sampleBext(twoTo63 - 1)))), true,
         double(twoTo63 - 1)},
        {"blank date keeps the time reference", riff(fmtChunk(48000) + chunk("bext", bextData(blankDate))),
         true, 2.0},
        {"impossible date keeps the time reference", riff(fmtChunk(48000) + chunk("bext", bextData(badDate))),
         true, 1.0},
        {"no bext", riff(fmtChunk(48000) + kData), false, std::nullopt},
        {"not RIFF", QByteArray("RIFX") + riff(fmtChunk(48000) + chunk("bext", bext)).mid(4), false,
         std::nullopt},
        {"not WAVE",
         [&] {
             // Offset 8 is the form type, after the 4-byte identifier and the 4-byte size, so the
             // file stays a well-formed RIFF that is not WAVE.
             QByteArray bytes = riff(fmtChunk(48000) + chunk("bext", bext));
             bytes.replace(8, 4, "AVI ");
             return bytes;
         }(),
         false, std::nullopt},
        {"header only", QByteArray("RIFF") + u32(4) + "WAVE", false, std::nullopt},
        {"cut inside a chunk header", riff(fmtChunk(48000)) + "bex", false, std::nullopt},
        {"empty", QByteArray(), false, std::nullopt},
    };
}

} // namespace

TEST(BWF_InfoTest, DamagedAndUnusualFilesAreReadSafely)
{
    TempFolder folder;
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, with blanks replaced, so each case writes a file of
        // its own.
        const QString path = folder.file(QString::fromLatin1(c.name).replace(' ', '_') + ".wav");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const std::unique_ptr<BWF_Info> info = BWF_Info::parseWAV(path);
        // Asserted rather than expected, because the lines below read through the pointer.
        ASSERT_EQ(info != nullptr, c.record);
        if (!info) {
            continue;
        }
        EXPECT_EQ(info->hasStartTime(), c.startTime.has_value());
        const std::optional<TimeCode> start = info->startTime();
        // Checked as well as hasStartTime() so that the two can never disagree about the same
        // record.
        ASSERT_EQ(start.has_value(), c.startTime.has_value());
        if (start) {
            EXPECT_DOUBLE_EQ(start->getSeconds(), *c.startTime);
            EXPECT_GT(start->base(), 0);
        }
        EXPECT_EQ(info->CodingHistory.size(), c.codingHistory);
        // The same bytes read from memory give the same answer.
        const auto fromMemory = parseBytes(c.bytes);
        // The file gave a record at this point, so the same bytes in memory have to give one too
        // before the fields are compared.
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(fromMemory->TimeReference, info->TimeReference);
        EXPECT_EQ(fromMemory->SampleRate, info->SampleRate);
    }
}

TEST(BWF_InfoTest, FixedFieldsAreTrimmedAndDecoded)
{
    // One hour of samples, 3600 * 48000 = 172800000.
    Bext bext = sampleBext(3600ull * 48000);
    bext.description = "Interview with A.   ";
    bext.originator = "Field Recorder 7";
    // Ends in a tab and two blanks, and both kinds of white space must go. The coding history
    // further down keeps its closing line break, as it is not trimmed.
    bext.originatorReference = "USREC0001\t  ";
    bext.version = 2;
    bext.codingHistory = "A=PCM,F=48000,W=24\r\n";
    const auto info = parseBytes(riff(fmtChunk(48000) + chunk("bext", bextData(bext))));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Description, "Interview with A.");
    EXPECT_EQ(info->Originator, "Field Recorder 7");
    EXPECT_EQ(info->OriginatorReference, "USREC0001");
    EXPECT_EQ(info->Version, 2);
    EXPECT_EQ(info->SampleRate, 48000);
    EXPECT_EQ(info->CodingHistory, QByteArray("A=PCM,F=48000,W=24\r\n"));
    // Here isValid() stands for a date that could be read, and it must hold before the optional is
    // dereferenced.
    ASSERT_TRUE(info->isValid());
    EXPECT_EQ(*info->OriginationDate, QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::LocalTime));
    const auto start = info->startTime();
    ASSERT_TRUE(start.has_value());
    // The start time keeps the raw sample count and the rate as its base, so no precision is lost
    // until seconds are asked for.
    EXPECT_EQ(start->units(), 3600ll * 48000);
    EXPECT_EQ(start->base(), 48000);
    EXPECT_DOUBLE_EQ(start->getSeconds(), 3600.0);
}

TEST(BWF_InfoTest, OriginationDateIgnoresSeparatorsAndRefusesImpossibleDates)
{
    // The text is ten characters of date followed directly by eight of time, and what stands
    // between the digits does not matter. No expected value means that the text has to be refused.
    struct Case
    {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const QDateTime april5(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::LocalTime);
    // A date without a time counts as midnight. Month 00, day 32 and hour 25 are each refused
    // outright instead of being carried over into a neighbouring date.
    const Case cases[] = {
        {"2023-04-0506:07:08", april5},
        {"2023:04:0506:07:08", april5},
        {"2023/04/0506.07.08", april5},
        {"2023-04-05", QDateTime(QDate(2023, 4, 5), QTime(0, 0, 0), Qt::LocalTime)},
        {"2023-00-0506:07:08", std::nullopt},
        {"2023-04-3206:07:08", std::nullopt},
        {"2023-04-0525:07:08", std::nullopt},
        {"                  ", std::nullopt},
        {"", std::nullopt},
        {"abcd-ef-ghij:kl:mn", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BWF_Info info;
        // Starts from a date that is already set, so a refused text has to clear it; merely
        // leaving the field alone would fail.
        info.OriginationDate = QDateTime::currentDateTime();
        info.setOriginationDate(QString::fromLatin1(c.text));
        EXPECT_EQ(info.OriginationDate, c.expected);
        EXPECT_EQ(info.isValid(), c.expected.has_value());
    }
}

TEST(BWF_InfoTest, OnlyRegularFilesAreRead)
{
    TempFolder folder;
    // A well-formed file, used at the end to show that the refusals before it are due to the kind
    // of path and not to the contents.
    const QByteArray good = riff(fmtChunk(48000) + chunk("bext", bextData(sampleBext(48000))));

    EXPECT_EQ(BWF_Info::parseWAV(QString()), nullptr);
    EXPECT_EQ(BWF_Info::parseWAV(folder.file("missing.wav")), nullptr);
    // A folder whose name ends in .wav, so the ending alone cannot get it read.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.wav"));
    EXPECT_EQ(BWF_Info::parseWAV(folder.file("folder.wav")), nullptr);

    // A FIFO named like a WAV file would block a reader that opens it.
    const QString fifo = folder.file("pipe.wav");
    // Nothing ever writes to this pipe, so opening it for reading in the usual way would wait for
    // ever.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(BWF_Info::parseWAV(fifo), nullptr);
    EXPECT_LT(timer.elapsed(), 5000);

    const QString real = folder.file("real.wav");
    ASSERT_TRUE(writeBytes(real, good));
    EXPECT_NE(BWF_Info::parseWAV(real), nullptr);
    // A link to a regular file is read like the file.
    const QString link = folder.file("link.wav");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_NE(BWF_Info::parseWAV(link), nullptr);
}

TEST(BWF_InfoTest, NamesThatAskForReading)
{
    // The check is on the last three letters in any case and does not ask for a dot, which is why
    // "takewav" passes. "take.wave" ends in "ave" and "wav.mov" in "mov", so they do not.
    for (const char* name : {"take.wav", "TAKE.WAV", "take.Bwf", "takewav", "x.bwf"}) {
        EXPECT_TRUE(BWF_Info::isBroadcastWavName(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"take.aif", "take.wave", "take.mp3", "", "wav.mov"}) {
        EXPECT_FALSE(BWF_Info::isBroadcastWavName(QString::fromLatin1(name))) << name;
    }
}

// Files written by ffmpeg's WAV muxer, independent of the byte builder above.
TEST(BWF_InfoTest, ReadsFilesWrittenByFfmpeg)
{
    // What ffmpeg is told to write and what must be read back. The start, rate and date are
    // compared only when a record is expected.
    struct Case
    {
        const char* name;
        QStringList options;
        bool record;
        double startSeconds;
        qint64 sampleRate;
        bool dated;
    };
    // Start times follow from the rate: 441000 / 44100 = 10 s, 172800000 / 48000 = 3600 s and
    // 88200 / 44100 = 2 s. Cases that set no rate count on 44100 from the generated tone. Without
    // -write_bext the file has no broadcast chunk and so no record.
    const Case cases[] = {
        {"ten seconds at 44.1 kHz",
         {"-write_bext", "1", "-metadata", "time_reference=441000", "-metadata",
          "origination_date=2023-04-05", "-metadata", "origination_time=06:07:08", "-metadata",
          "description=Interview", "-metadata", "coding_history=A=PCM,F=44100"},
         true,
         10.0,
         44100,
         true},
        {"one hour at 48 kHz",
         {"-ar", "48000", "-write_bext", "1", "-metadata", "time_reference=172800000", "-metadata",
          "origination_date=2022-12-31", "-metadata", "origination_time=23:59:59"},
         true,
         3600.0,
         48000,
         true},
        {"no date", {"-write_bext", "1", "-metadata", "time_reference=88200"}, true, 2.0, 44100, false},
        {"plain WAV", {}, false, 0.0, 0, false},
    };
    TempFolder folder;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbered in table order, so made0.wav is the first case, which is read once more after
        // the loop.
        const QString path = folder.file(QStringLiteral("made%1.wav").arg(index++));
        QString output;
        // The tool's output is captured to explain a failed run. The options stand between the
        // input and the output path because ffmpeg applies them to the output that follows.
        ASSERT_TRUE(ffmpeg(QStringList{"-f", "lavfi", "-i", "sine=frequency=1000:duration=1"} + c.options +
                               QStringList{path},
                           &output))
            << output.toStdString();
        const auto info = BWF_Info::parseWAV(path);
        ASSERT_EQ(info != nullptr, c.record);
        if (!info) {
            continue;
        }
        EXPECT_EQ(info->SampleRate, c.sampleRate);
        // Holds for the case without a date too: a missing date does not take away the start time.
        ASSERT_TRUE(info->startTime().has_value());
        EXPECT_DOUBLE_EQ(info->startTime()->getSeconds(), c.startSeconds);
        EXPECT_EQ(info->isValid(), c.dated);
    }
    const auto first = BWF_Info::parseWAV(folder.file("made0.wav"));
    ASSERT_NE(first, nullptr);
    // Fields that just the first case sets are checked here, outside the shared loop.
    EXPECT_EQ(first->Description, "Interview");
    EXPECT_EQ(*first->OriginationDate, QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::LocalTime));
    EXPECT_TRUE(first->CodingHistory.startsWith("A=PCM,F=44100"));
}
