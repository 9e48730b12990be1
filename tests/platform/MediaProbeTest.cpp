/*
 * Makes media files in a temporary folder, probes them and compares the result with what is known
 * from the way each file was made. Where the exact packet times matter, ffprobe is run as a second
 * witness and its text output is parsed here, so those tests need ffprobe on the search path.
 * Tests that expect success go through the fixture's probe(), which reports a failed probe; tests
 * that expect a refusal or use a web address call MediaProbe directly. Fatal checks come before a
 * pointer, an optional or a list element is used, so a wrong result ends the test there instead of
 * crashing the run.
 */
#include "platform/MediaProbe.h"
#include "platform/DemuxedFrameStarts.h"
#include "platform/VideoFrameTimes.h"

#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace {

using verbexa::test::TempFolder;

// The returned pointer points into info.streams, so it can be used only as long as info lives and
// its list stays unchanged. It is null where no stream has that type, which callers check first.
const MediaProbeInfo::Stream* firstOfType(const MediaProbeInfo& info, const char* type)
{
    // The reference matters: with a copy of each stream the function would return the address of a
    // local that is gone on return.
    for (const auto& s : info.streams)
        if (s.type == QLatin1String(type))
            return &s;
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so each has its own folder and names such as
// frames.mp4 or tc.mov can be used again in several tests.
class MediaProbeTest : public ::testing::Test
{
protected:
    // The check inside is not fatal: after a failed probe the caller goes on with that result,
    // which is why later lines use value_or() or a fatal check before reading optional parts.
    MediaProbeInfo probe(const QString& path)
    {
        const MediaProbeInfo info = MediaProbe().probe(path);
        EXPECT_TRUE(info.ok) << info.error.toStdString();
        return info;
    }

    TempFolder mFolder;
};

TEST_F(MediaProbeTest, DescribesAVideoWithSound)
{
    const QString path = mFolder.file(QStringLiteral("frames.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path));
    const MediaProbeInfo info = probe(path);
    EXPECT_TRUE(info.formatName.contains(QLatin1String("mp4")));
    ASSERT_TRUE(info.duration.has_value());
    EXPECT_NEAR(*info.duration, 10.0, 0.05);
    // The fallback of -1 makes a missing start time fail, since it is a whole second from 0; a
    // fallback of 0 would hide it.
    EXPECT_NEAR(info.startTime.value_or(-1), 0.0, 0.001);
    EXPECT_TRUE(info.preciseTiming);
    EXPECT_TRUE(info.hasVideo());
    EXPECT_TRUE(info.hasAudio());
    EXPECT_GT(info.fileSize, 0);
    EXPECT_GT(info.bitRate, 0);

    const auto* video = firstOfType(info, "video");
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codecName, QStringLiteral("h264"));
    EXPECT_EQ(video->codecTag, QStringLiteral("avc1"));
    EXPECT_DOUBLE_EQ(video->frameRate, 25.0);
    EXPECT_EQ(video->width, MediaFiles::kWidth);
    EXPECT_EQ(video->height, MediaFiles::kHeight);
    // 10 s at 25 frames a second make 250 frames.
    EXPECT_EQ(video->frameCount, 250);
    EXPECT_NEAR(video->duration.value_or(0), 10.0, 0.001);
    EXPECT_GT(video->bitRate, 0);
    EXPECT_FALSE(video->attachedPicture);
    EXPECT_TRUE(video->timecode.isEmpty());
    EXPECT_GT(video->dataSize, 0);

    const auto* audio = firstOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codecName, QStringLiteral("aac"));
    EXPECT_EQ(audio->codecTag, QStringLiteral("mp4a"));
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channels, 1);
    EXPECT_GT(audio->bitRate, 0);
    EXPECT_GT(audio->dataSize, 0);
    // The samples are most of the file; the rest is the index and headers.
    EXPECT_LE(video->dataSize + audio->dataSize, info.fileSize);
    // Multiplying before dividing keeps the integer arithmetic exact enough: the packets of both
    // streams have to fill more than eight tenths of the file. Together with the check before it
    // this brackets dataSize from both sides.
    EXPECT_GT(video->dataSize + audio->dataSize, info.fileSize * 8 / 10);
}

TEST_F(MediaProbeTest, DescribesAWaveTone)
{
    const QString path = mFolder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(path, 3.0, 44100));
    const MediaProbeInfo info = probe(path);
    EXPECT_EQ(info.formatName, QStringLiteral("wav"));
    EXPECT_NEAR(info.duration.value_or(0), 3.0, 0.001);
    EXPECT_TRUE(info.preciseTiming);
    EXPECT_FALSE(info.hasVideo());
    // Fatal, since the next line takes the first element without a range check.
    ASSERT_EQ(info.streams.size(), 1);
    const auto& audio = info.streams[0];
    EXPECT_EQ(audio.codecName, QStringLiteral("pcm_s16le"));
    EXPECT_TRUE(audio.codecTag.isEmpty()); // WAV's format tag is the number 1, no code
    EXPECT_EQ(audio.codecTagValue, 1u);
    EXPECT_EQ(audio.sampleRate, 44100);
    // One channel of 16-bit samples: 44100 * 16 = 705600 bits a second.
    EXPECT_EQ(audio.bitRate, 44100 * 16);
    // The same sound in bytes: 3 s of 44100 samples with 2 bytes each are 264600, without the
    // file's header.
    EXPECT_EQ(audio.dataSize, 3 * 44100 * 2);
    // The counterpart of the broadcast wave test: a plain tone must not come with a made-up time
    // reference.
    EXPECT_FALSE(info.metadata.contains(QStringLiteral("time_reference")));
}

TEST_F(MediaProbeTest, ReadsTheTimeReferenceOfABroadcastWave)
{
    const QString path = mFolder.file(QStringLiteral("take.wav"));
    // One hour at 48 kHz.
    ASSERT_TRUE(
        MediaFiles::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"),
                            QStringLiteral("-write_bext"), QStringLiteral("1"), QStringLiteral("-metadata"),
                            QStringLiteral("time_reference=172800000"), path}));
    const MediaProbeInfo info = probe(path);
    // The value is compared as text, digit for digit, so it must arrive unrounded.
    EXPECT_EQ(info.metadata.value(QStringLiteral("time_reference")).toString(), QStringLiteral("172800000"));
    // The reference counts samples, so it means a time only together with this rate: 172800000 /
    // 48000 = 3600 s. With no streams value(0) gives a default stream, and the check fails without
    // a crash.
    EXPECT_EQ(info.streams.value(0).sampleRate, 48000);
}

TEST_F(MediaProbeTest, ReadsTheStartTimecodeOfAQuickTimeMovie)
{
    const QString path = mFolder.file(QStringLiteral("tc.mov"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(path, 2.0, {QStringLiteral("-timecode"), QStringLiteral("01:00:00:00")}));
    const MediaProbeInfo info = probe(path);
    EXPECT_EQ(info.timecode(), QStringLiteral("01:00:00:00"));
    // The timecode counts frames in its last field, so it needs a rate to become a time; here it
    // is the rate of the picture.
    EXPECT_DOUBLE_EQ(info.timecodeFrameRate(), 25.0);
    // The timecode is looked for on the track that carries it as well as on the file as a whole,
    // which was checked above.
    const auto* data = firstOfType(info, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->codecTag, QStringLiteral("tmcd"));
    EXPECT_EQ(data->timecode, QStringLiteral("01:00:00:00"));
    // Still one video and one audio stream: the timecode track is data, not a picture.
    EXPECT_TRUE(info.hasVideo());
    EXPECT_TRUE(info.hasAudio());
    EXPECT_TRUE(info.preciseTiming);
}

TEST_F(MediaProbeTest, ReportsAStartTimeOtherThanZero)
{
    const QString path = mFolder.file(QStringLiteral("offset.mkv"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(path, 2.0, {QStringLiteral("-output_ts_offset"), QStringLiteral("10")}, false));
    const MediaProbeInfo info = probe(path);
    // The format name can be a comma-separated list of names that share one demuxer; only the
    // first is compared.
    EXPECT_EQ(info.formatName.section(QLatin1Char(','), 0, 0), QStringLiteral("matroska"));
    // Here 0 is a fallback that fails, being 10 s off the expected start. The next line asks the
    // same of the first stream by itself.
    EXPECT_NEAR(info.startTime.value_or(0), 10.0, 0.001);
    EXPECT_NEAR(info.streams.value(0).startTime.value_or(0), 10.0, 0.001);
}

// The latest time up to which every sound and picture stream of the file holds packets, as ffprobe
// reads them one by one.
double lastCommonPacketTime(const QString& path)
{
    // Prints one line per packet, such as "0,2.96" for stream 0 at 2.96 s. The result is -1 where
    // ffprobe does not finish or lists no packet, and the caller's check for more than 0 catches
    // that.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-show_entries"),
                   QStringLiteral("packet=stream_index,pts_time"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), path});
    // Also false when the program could not be started, so a machine without ffprobe fails the
    // test instead of comparing with nothing.
    if (!process.waitForFinished(60000))
        return -1.0;
    // Keyed by stream index. With "0,2.96", "0,3.00" and "1,2.98" it holds 3.00 and 2.98, and the
    // function returns 2.98, the last time both streams reach.
    QMap<int, double> latest;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // The text ends with a line break, so the last piece is empty and has a single field; it
        // must not count as stream 0.
        if (fields.size() >= 2)
            latest[fields[0].toInt()] = std::max(latest.value(fields[0].toInt()), fields[1].toDouble());
    }
    return latest.isEmpty() ? -1.0 : *std::min_element(latest.cbegin(), latest.cend());
}

// For each kind of file the whole one is probed first and must have no dataEnd. Then its first 30,
// 60 and 90 percent are written as new files, which must keep the stated duration of 10 s while
// dataEnd tells where the packets stop.
TEST_F(MediaProbeTest, AMatroskaFileCutShortEndsWhereItsLastPacketsAre)
{
    // Matroska and WebM files as ffmpeg writes them (the cue index last, or first where asked),
    // with sound, cut at several places: the header still names the whole length.
    struct Case
    {
        const char* name; // the file's name and type
        QStringList options;
    };
    const Case cases[] = {
        {"plain.mkv", {}},
        {"plain.webm",
         {QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"),
          QStringLiteral("realtime"), QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"cues-first.webm",
         {QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"),
          QStringLiteral("realtime"), QStringLiteral("-c:a"), QStringLiteral("libopus"),
          QStringLiteral("-cues_to_front"), QStringLiteral("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = mFolder.file(QStringLiteral("whole-%1").arg(QLatin1String(c.name)));
        // The options differ per case, the length does not, so the same limits hold for all of
        // them.
        ASSERT_TRUE(MediaFiles::makeVideo(whole, 10.0, c.options));
        const MediaProbeInfo full = probe(whole);
        EXPECT_NEAR(full.duration.value_or(0), 10.0, 0.05);
        EXPECT_FALSE(full.dataEnd.has_value());
        const QByteArray bytes = verbexa::test::readBytes(whole);
        // The cut goes by bytes, not by time, so the expected end is not simply 3, 6 or 9 s; it is
        // read from the cut file with ffprobe.
        for (const int percent : {30, 60, 90}) {
            SCOPED_TRACE(percent);
            const QString path =
                mFolder.file(QStringLiteral("cut%1-%2").arg(percent).arg(QLatin1String(c.name)));
            ASSERT_TRUE(verbexa::test::writeBytes(path, bytes.left(bytes.size() * percent / 100)));
            const MediaProbeInfo info = probe(path);
            // The length is the one the header names, unaffected by the cut; only dataEnd shows
            // the loss.
            EXPECT_NEAR(info.duration.value_or(0), 10.0, 0.05);
            ASSERT_TRUE(info.dataEnd.has_value());
            const double expected = lastCommonPacketTime(path);
            ASSERT_GT(expected, 0.0);
            // Within a frame of the picture, the last of which may have been cut in two.
            EXPECT_NEAR(*info.dataEnd, expected, 1.0 / MediaFiles::kFps + 0.001);
            // Even the cut at 90 percent must end clearly before 10 s, so a dataEnd that merely
            // repeats the header's length cannot pass.
            EXPECT_LT(*info.dataEnd, 9.5);
        }
    }
}

// Where the last packet of the file's sound and picture streams ends, as ffprobe reads them one by
// one.
double lastPacketEnd(const QString& path)
{
    // Unlike the function above this adds each packet's duration to its time and ignores which
    // stream it belongs to: "9.96,0.04" gives an end of 10.0.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-show_entries"),
                   QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), path});
    if (!process.waitForFinished(60000))
        return -1.0;
    // Stays -1 if no packet is listed, which the caller's lower limit of 29 s turns into a
    // failure.
    double end = -1.0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // The maximum over all lines is needed because the streams are interleaved and reordered
        // frames are not stored by time, so the last line need not end last.
        if (fields.size() >= 2)
            end = std::max(end, fields[0].toDouble() + fields[1].toDouble());
    }
    return end;
}

// The files are written through a pipe so that the writer cannot go back and fill in the header.
// The probe has to find the length from the data, which is compared with ffprobe's last packet end
// and with the length asked for.
TEST_F(MediaProbeTest, ALiveMatroskaFileIsAsLongAsItsLastClusterTells)
{
    // Written to a pipe, or live: the header names no segment size, and a live file no length and
    // no cue index either. The file is whole all the same.
    struct Case
    {
        const char* name;
        const char* format;
        QStringList options;
    };
    const Case cases[] = {
        {"live.webm", "webm", {QStringLiteral("-live"), QStringLiteral("1")}},
        {"live.mkv", "matroska", {QStringLiteral("-live"), QStringLiteral("1")}},
        {"piped.webm", "webm", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = mFolder.file(QLatin1String(c.name));
        ASSERT_TRUE(MediaFiles::makeVideoThroughPipe(path, QLatin1String(c.format), 30.0, c.options));
        const MediaProbeInfo info = probe(path);
        ASSERT_TRUE(info.duration.has_value());
        const double expected = lastPacketEnd(path);
        // Makes sure ffprobe itself read the file to its end before its answer is used as the
        // measure.
        ASSERT_GT(expected, 29.0);
        // The blocks are stamped in whole milliseconds, and the last one lasts as long as the step
        // from the one before it where nothing else says.
        EXPECT_NEAR(*info.duration, expected, 0.0025);
        // A second measure that does not depend on ffprobe: the file was asked to be 30 s long.
        EXPECT_NEAR(*info.duration, 30.0, 0.05);
        EXPECT_TRUE(info.preciseTiming);
        // Nothing is missing from these files, so dataEnd stays empty although the length was
        // worked out from the data.
        EXPECT_FALSE(info.dataEnd.has_value());
    }
}

// The local probe of the movie is the model for the web probes. All files come from one server,
// and copies of the same bytes under other names are answered in other ways, so the prefix of a
// name is part of the test and must be kept.
TEST_F(MediaProbeTest, AWebMediumIsDescribedAsTheSameFileIs)
{
    // A movie with a timecode track, its index last, from a server that takes byte ranges and
    // from one that answers every request with the whole file; and one cut short, whose server
    // states the cut length.
    const QString path = mFolder.file(QStringLiteral("tc.mov"));
    ASSERT_TRUE(MediaFiles::makeTimecodeMovie(path, QStringLiteral("01:00:00:00"), 10.0));
    ASSERT_TRUE(QFile::copy(path, mFolder.file(QStringLiteral("noranges-tc.mov"))));
    const QByteArray bytes = verbexa::test::readBytes(path);
    // The index has to be in front here: cutting the end of a file with its index last would take
    // away the index and leave nothing to describe.
    const QString faststart = mFolder.file(QStringLiteral("faststart.mp4"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(faststart, 10.0, {QStringLiteral("-movflags"), QStringLiteral("+faststart")}));
    const QByteArray whole = verbexa::test::readBytes(faststart);
    ASSERT_TRUE(verbexa::test::writeBytes(mFolder.file(QStringLiteral("cut.mp4")),
                                          whole.left(whole.size() * 6 / 10)));
    // Serves the folder itself, so files written after this line, such as live.webm, can be
    // fetched too.
    HttpFileServer server(mFolder.path());
    const MediaProbeInfo local = probe(path);
    for (const char* name : {"tc.mov", "noranges-tc.mov"}) {
        SCOPED_TRACE(name);
        const MediaProbeInfo info = MediaProbe().probeUrl(server.url(QLatin1String(name)), {});
        ASSERT_TRUE(info.ok) << info.error.toStdString();
        EXPECT_EQ(info.timecode(), QStringLiteral("01:00:00:00"));
        EXPECT_EQ(info.formatName, local.formatName);
        EXPECT_EQ(info.streams.size(), local.streams.size());
        EXPECT_NEAR(info.duration.value_or(0), 10.0, 0.05);
        // The size has to be that of the whole file, also where the server does not serve ranges.
        EXPECT_EQ(info.fileSize, bytes.size());
        EXPECT_TRUE(info.hasVideo());
        EXPECT_FALSE(info.dataEnd.has_value());
    }
    // A live WebM file, which names no length: its last cluster tells it here too.
    ASSERT_TRUE(MediaFiles::makeVideoThroughPipe(mFolder.file(QStringLiteral("live.webm")),
                                                 QStringLiteral("webm"), 10.0,
                                                 {QStringLiteral("-live"), QStringLiteral("1")}));
    ASSERT_TRUE(QFile::copy(mFolder.file(QStringLiteral("live.webm")),
                            mFolder.file(QStringLiteral("noranges-live.webm"))));
    for (const char* name : {"live.webm", "noranges-live.webm"}) {
        SCOPED_TRACE(name);
        const MediaProbeInfo info = MediaProbe().probeUrl(server.url(QLatin1String(name)), {});
        ASSERT_TRUE(info.ok) << info.error.toStdString();
        // Tells that the length was found in the data and not in the header, which in a live file
        // has none.
        EXPECT_TRUE(info.durationFromData);
        EXPECT_NEAR(info.duration.value_or(0), 10.0, 0.05);
    }
    const MediaProbeInfo cut = MediaProbe().probeUrl(server.url(QStringLiteral("cut.mp4")), {});
    ASSERT_TRUE(cut.ok) << cut.error.toStdString();
    ASSERT_TRUE(cut.dataEnd.has_value());
    // The file holds the first 60 percent of its bytes, so the data must end well before the 10 s
    // that the index promises.
    EXPECT_LT(*cut.dataEnd, 9.0);

    // A stream of unknown length from a server without byte ranges, as a live broadcast comes:
    // not read, and at once.
    ASSERT_TRUE(QFile::copy(path, mFolder.file(QStringLiteral("nolength-tc.mov"))));
    QElapsedTimer live;
    live.start();
    EXPECT_FALSE(MediaProbe().probeUrl(server.url(QStringLiteral("nolength-tc.mov")), {}).ok);
    // The time limit is part of the result: refusing only after trying to read the stream would be
    // too late.
    EXPECT_LT(live.elapsed(), 3000);

    // Refused before anything is read, and a missing one, and one given up on.
    EXPECT_FALSE(MediaProbe().probeUrl(QStringLiteral("file:///etc/passwd"), {}).ok);
    EXPECT_FALSE(MediaProbe().probeUrl(server.url(QStringLiteral("nothing.mov")), {}).ok);
    MediaProbe::WebOptions cancelled;
    // The flag is shared with the probe and already true before the call, so the probe has to
    // notice it on its own and give up within the 3 s checked below.
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    cancelled.cancel = cancel;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(MediaProbe().probeUrl(server.url(QStringLiteral("stall.mov")), cancelled).ok);
    EXPECT_LT(clock.elapsed(), 3000);
}

// Each case makes a file, probes it and asks its frameTimes for the frame on screen at chosen
// times. A file whose frame starts cannot be told must have no frameTimes at all instead of a
// guess.
TEST_F(MediaProbeTest, TellsWhereEachFrameStartsWhereTheFileCanSay)
{
    // A time and the start of the frame on screen then, as the frame numbers drawn in the
    // pictures and ffprobe's packet times say; empty: past the last frame.
    struct Time
    {
        double at;
        // Also empty for a time before the first frame, such as -0.1, or 9.99 in the file that
        // starts at 10 s.
        std::optional<double> start;
    };
    struct Case
    {
        const char* what;
        const char* name;
        std::function<bool(const QString&)> make;
        // Whether the probe must supply frameTimes; where false, the two members below are not
        // looked at.
        bool known;
        bool even;
        // The times show the rule near a border: 0.0795 already belongs to the frame that starts
        // at 0.08, half a millisecond on, while with frames 3 ms apart 0.002 still belongs to the
        // one at 0.
        std::vector<Time> times;
    };
    // Frame 30 starts at 30 * 1001 / 30000 = 1.001 s and frame 29 at about 0.9676 s, so at 1.0 s
    // frame 29 is still on screen. A rate rounded to 30 would give frame 30 there.
    const auto ntsc = [](qint64 frame) { return double(frame) * 1001.0 / 30000.0; };
    // Up to two B-frames in a row, so packets are stored in another order than the one they are
    // shown in.
    const QStringList reordered{QStringLiteral("-bf"), QStringLiteral("2")};
    const Case cases[] = {
        {"29.97 fps with reordered frames",
         "ntsc.mp4",
         [&](const QString& path) {
             return MediaFiles::makeNumberedVideo(path, QStringLiteral("30000/1001"), 4.0, reordered);
         },
         true,
         true,
         {{1.0, ntsc(29)},
          {ntsc(30), ntsc(30)},
          {ntsc(30) - 0.0004, ntsc(30)},
          {0.0, 0.0},
          {3.95, ntsc(118)},
          {4.01, std::nullopt},
          {-0.1, std::nullopt}}},
        {"25 fps from 10 s on",
         "late.mp4",
         [](const QString& path) {
             return MediaFiles::makeVideo(path, 2.0,
                                          {QStringLiteral("-output_ts_offset"), QStringLiteral("10")}, false);
         },
         true,
         true,
         {{11.0, 11.0}, {11.03, 11.0}, {11.05, 11.04}, {9.99, std::nullopt}}},
        {"variable rate",
         "variable.mp4",
         [](const QString& path) { return MediaFiles::makeVariableRateVideo(path, 2.0); },
         true,
         false,
         {{0.05, 0.0}, {0.07, 0.06}, {0.0795, 0.08}, {1.99, MediaFiles::variableFrameTime(49)}}},
        {"frames 3 ms apart",
         "jittered.mp4",
         [](const QString& path) { return MediaFiles::makeJitteredVideo(path, 2.0); },
         true,
         false,
         {{0.002, 0.0}, {0.0035, 0.003}, {1.0, MediaFiles::jitteredFrameTime(29)}}},
        {"variable rate with reordered frames",
         "jittered-reordered.mp4",
         [&](const QString& path) { return MediaFiles::makeJitteredVideo(path, 2.0, reordered); },
         false,
         false,
         {}},
        {"Matroska, whose index holds key frames only: read as asked for",
         "frames.mkv",
         [](const QString& path) { return MediaFiles::makeVideo(path, 2.0, {}, false); },
         true,
         false,
         {{0.05, 0.04},
          {0.0795, 0.08},
          {0.0, 0.0},
          {1.99, 1.96},
          {2.01, std::nullopt},
          {-0.1, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = mFolder.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.make(path));
        const MediaProbeInfo info = probe(path);
        const MediaProbeInfo::Stream* video = firstOfType(info, "video");
        ASSERT_NE(video, nullptr);
        // Checks both directions: frame times that are missing where they can be known, and ones
        // that are given where they cannot.
        ASSERT_EQ(video->frameTimes != nullptr, c.known);
        if (!c.known)
            continue;
        EXPECT_EQ(video->frameTimes->isEvenlySpaced(), c.even);
        EXPECT_EQ(video->frameTimes->frameCount(), video->frameCount);
        for (const Time& t : c.times) {
            SCOPED_TRACE(t.at);
            const std::optional<double> start = video->frameTimes->startOfFrameAt(t.at);
            // Fatal, because both optionals are read below and must be filled or empty together.
            ASSERT_EQ(start.has_value(), t.start.has_value());
            if (start) {
                // Tight enough to catch rounded times: frame 29 at 0.9676333... s, rounded to
                // whole microseconds, would be off by about 0.0000003 s and fail.
                EXPECT_NEAR(*start, *t.start, 1e-9);
            }
        }
    }
}

// The frame starts of the file's first video stream in presentation order, as ffprobe lists its
// packets, and where the last frame ends.
struct ListedFrames
{
    // In seconds, ascending.
    std::vector<double> starts;
    // The latest end of any packet, from which the caller works out how long the last frame lasts.
    double end = 0.0;
};

ListedFrames ffprobeFrameStarts(const QString& path)
{
    // In the stream's own units, so that the times are exact.
    const auto run = [&path](const QString& entries) {
        // Called twice, for the time base and for the packets; both ask for the first video stream
        // only, so the unit fits the times.
        QProcess process;
        process.start(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-select_streams"),
                       QStringLiteral("v:0"), QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                       QStringLiteral("csv=p=0"), path});
        process.waitForFinished(60000);
        return process.readAllStandardOutput();
    };
    ListedFrames listed;
    // The answer is a fraction such as "1/90000". A frame at 3003 units then starts at 3003 /
    // 90000 = 0.033367 s. If the answer is missing, the divisor becomes 1 and not 0.
    const QList<QByteArray> base =
        run(QStringLiteral("stream=time_base")).split('\n').value(0).trimmed().split('/');
    const double unit = base.value(0).toDouble() / std::max(1.0, base.value(1).toDouble());
    for (const QByteArray& line : run(QStringLiteral("packet=pts,duration")).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        bool ok = false;
        const qint64 pts = fields.value(0).toLongLong(&ok);
        // Skips the empty last line and packets without a number for their time; taken as 0 they
        // would add a frame that does not exist.
        if (!ok)
            continue;
        listed.starts.push_back(double(pts) * unit);
        // Time and duration are added as integers and scaled once. A duration that is not a number
        // counts as 0.
        listed.end = std::max(listed.end, double(pts + fields.value(1).toLongLong()) * unit);
    }
    // ffprobe lists packets in the order they are stored, which with reordered frames is not the
    // order of their times.
    std::sort(listed.starts.begin(), listed.starts.end());
    return listed;
}

// The starts listed by ffprobe are put into a VideoFrameTimes of their own, and both objects are
// asked the same times. They have to agree on whether there is a frame and on its start, and the
// probed one must manage with few reads of the file.
TEST_F(MediaProbeTest, ContainersThatIndexKeyFramesAtMostTellFrameStartsAsTheyAreAskedFor)
{
    // Matroska, WebM and transport streams, with reordered and hidden frames, long and short runs
    // between key frames, and a live WebM without an index: at every time the frame on screen is
    // the one ffprobe's packet times say, by the same rule as a list of every frame.
    struct Case
    {
        const char* what;
        const char* name;
        QString rate;
        QStringList options;
    };
    // A key frame at most every 60 frames, which is 2.4 s at 25 frames a second, so most frames
    // lie well after the key frame they depend on.
    const QStringList vp9{QStringLiteral("-c:v"),      QStringLiteral("libvpx-vp9"),
                          QStringLiteral("-deadline"), QStringLiteral("realtime"),
                          QStringLiteral("-cpu-used"), QStringLiteral("8"),
                          QStringLiteral("-g"),        QStringLiteral("60")};
    const Case cases[] = {
        {"Matroska, 29.97 fps with reordered frames",
         "reordered.mkv",
         QStringLiteral("30000/1001"),
         {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("100")}},
        {"WebM, VP9", "frames.webm", QStringLiteral("25"), vp9},
        {"WebM, VP8 with hidden reference frames",
         "altref.webm",
         QStringLiteral("25"),
         {QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-auto-alt-ref"),
          QStringLiteral("1"), QStringLiteral("-lag-in-frames"), QStringLiteral("16"),
          QStringLiteral("-deadline"), QStringLiteral("good"), QStringLiteral("-cpu-used"),
          QStringLiteral("8")}},
        {"live WebM, without an index", "live.webm", QStringLiteral("25"),
         vp9 + QStringList{QStringLiteral("-f"), QStringLiteral("webm"), QStringLiteral("-live"),
                           QStringLiteral("1")}},
        {"transport stream, reordered frames, a key frame every 10 s",
         "long.ts",
         QStringLiteral("25"),
         {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("250")}},
        {"transport stream, 29.97 fps, a key frame every 12 frames",
         "short.ts",
         QStringLiteral("30000/1001"),
         {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("12")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = mFolder.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(MediaFiles::makeNumberedVideo(path, c.rate, 12.0, c.options));
        const ListedFrames truth = ffprobeFrameStarts(path);
        // 12 s give about 300 frames at 25 a second and 360 at 29.97. Far fewer would mean that
        // ffprobe failed, and an empty list could not be used below.
        ASSERT_GT(truth.starts.size(), 200u);
        const MediaProbeInfo info = probe(path);
        const MediaProbeInfo::Stream* video = firstOfType(info, "video");
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(video->frameTimes != nullptr);
        EXPECT_TRUE(video->frameTimes->isReadAsNeeded());

        // The second argument is the length of the last frame, which no following start can tell.
        const VideoFrameTimes listed = VideoFrameTimes::listed(truth.starts, truth.end - truth.starts.back());
        const VideoFrameTimes& probed = *video->frameTimes;
        // Needed to reach the count of file reads, and null if the frame times are backed by
        // another kind of reader.
        const auto* reader = dynamic_cast<const DemuxedFrameStarts*>(probed.reader().get());
        ASSERT_NE(reader, nullptr);
        std::vector<double> times;
        // The step is no divisor of a frame's 40 or 33.37 ms, so the times fall on different
        // places within the frames. The range goes 50 ms past both ends to cover times without a
        // frame.
        for (double at = truth.starts.front() - 0.05; at < truth.end + 0.05; at += 0.0113)
            times.push_back(at);
        // Out of order too, and on and just around starts.
        for (size_t i = 0; i < truth.starts.size(); i += 7)
            for (const double near : {0.0, -0.0004, 0.0004, -0.0006})
                times.push_back(truth.starts[truth.starts.size() - 1 - i] + near);
        // Counts only the times that gave a frame. The check after the loop sets the file reads
        // against it: 1200 such answers would allow at most 299 reads.
        int asked = 0;
        // The rising times come first, then jumps from the last frame back to the first, so
        // answers must not depend on being asked in order.
        for (const double at : times) {
            SCOPED_TRACE(at);
            const std::optional<VideoFrameTimes::Frame> expected = listed.frameAt(at);
            const std::optional<VideoFrameTimes::Frame> got = probed.frameAt(at);
            ASSERT_EQ(got.has_value(), expected.has_value());
            if (!got)
                continue;
            ++asked;
            EXPECT_NEAR(got->start, expected->start, 1e-6);
            // The probed frame may leave its predecessor out, but one it names must be right. The
            // fallback of -1 makes it fail if it names one where the list has none.
            if (got->previousStart) {
                EXPECT_NEAR(*got->previousStart, expected->previousStart.value_or(-1.0), 1e-6);
            }
            ASSERT_TRUE(got->keyFrameDecodeTime.has_value());
            // Decoding has to begin at or before the frame itself; the small margin is for
            // rounding only.
            EXPECT_LE(*got->keyFrameDecodeTime, got->start + 1e-6);
        }
        // Nearby times are answered from what was read before.
        EXPECT_LT(reader->fileReads(), asked / 4);
    }
}

// The sound is loud for the first half of each second and quiet for the rest, which lets a
// variable rate really vary. Only preciseTiming tells the cases apart, as the length must be about
// right in all of them.
TEST_F(MediaProbeTest, VariableBitRateMp3HasImpreciseTimingAndConstantBitRateHasNot)
{
    struct Case
    {
        const char* name;
        QStringList encoder;
        bool precise;
    };
    const Case cases[] = {
        {"vbr.mp3", {QStringLiteral("-q:a"), QStringLiteral("2")}, false},
        {"cbr.mp3", {QStringLiteral("-b:a"), QStringLiteral("128k")}, true},
        {"cbr-noheader.mp3",
         {QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-write_xing"), QStringLiteral("0")},
         true},
        {"adts.aac", {QStringLiteral("-c:a"), QStringLiteral("aac")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = mFolder.file(QString::fromLatin1(c.name));
        // Noise makes the encoder's frame sizes vary when it is free to.
        QStringList args{
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral(
                "anoisesrc=d=4:c=pink:a=0.3,volume='if(lt(mod(t\\,1)\\,0.5)\\,1\\,0.05)':eval=frame")};
        // The AAC case names its own codec. contains() compares whole list entries, so it matches
        // that name and no part of another option.
        if (!c.encoder.contains(QStringLiteral("aac")))
            args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
        // ffmpeg applies options to the file named after them, so the output path has to come
        // last.
        args << c.encoder << path;
        QString output;
        ASSERT_TRUE(MediaFiles::ffmpeg(args, &output)) << output.toStdString();
        const MediaProbeInfo info = probe(path);
        EXPECT_EQ(info.preciseTiming, c.precise);
        // An imprecise length still has to lie within 0.2 s of the 4 s asked for.
        EXPECT_NEAR(info.duration.value_or(0), 4.0, 0.2);
    }
}

TEST_F(MediaProbeTest, CoverArtIsNoVideo)
{
    const QString path = mFolder.file(QStringLiteral("song.mp3"));
    ASSERT_TRUE(MediaFiles::makeSongWithCover(path));
    const MediaProbeInfo info = probe(path);
    EXPECT_TRUE(info.hasAudio());
    EXPECT_FALSE(info.hasVideo());
    // The cover is listed as a stream of type video, so the type alone does not tell that a file
    // has moving pictures; attachedPicture does.
    const auto* picture = firstOfType(info, "video");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->attachedPicture);
}

// The sources fail for different reasons, among them damaged or missing data, a folder, a pipe and
// an empty path. Each must give an error text and no half-filled list of streams.
TEST_F(MediaProbeTest, UnreadableSourcesGiveAClearError)
{
    const QString damaged = mFolder.file(QStringLiteral("damaged.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(damaged, QByteArray(2048, '\x33')));
    const QString empty = mFolder.file(QStringLiteral("empty.wav"));
    ASSERT_TRUE(verbexa::test::writeBytes(empty, QByteArray()));
    const QString truncated = mFolder.file(QStringLiteral("truncated.mp4"));
    const QString video = mFolder.file(QStringLiteral("frames.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(video, 2.0));
    // The first 600 bytes begin like a real movie, so recognising the format is not enough to
    // succeed.
    ASSERT_TRUE(verbexa::test::writeBytes(truncated, verbexa::test::readBytes(video).left(600)));
    const QString fifo = mFolder.file(QStringLiteral("pipe.wav"));
    // Opening a pipe for reading normally waits until someone writes to it, and nobody does here,
    // so a probe that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString colon = mFolder.file(QStringLiteral("concat:x.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(colon, QByteArray(100, 'x')));

    const QString cases[] = {damaged,        empty,
                             truncated,      fifo,
                             mFolder.path(), mFolder.file(QStringLiteral("missing.mp4")),
                             colon,          QStringLiteral("relative.mp4"),
                             QString()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // Not the fixture's probe(), which would report the expected failure as an error.
        const MediaProbeInfo info = MediaProbe().probe(path);
        EXPECT_FALSE(info.ok);
        EXPECT_FALSE(info.error.isEmpty());
        EXPECT_TRUE(info.streams.isEmpty());
    }
}

// The support function calls the lambda with the path of each file it makes, and the checks run
// once for each.
TEST_F(MediaProbeTest, AFileThatNamesOtherFilesIsRefusedPromptlyAndOpensNone)
{
    MediaFiles::forEachReferringFile(mFolder.path(), 4000, [](const QString& path) {
        const MediaProbeInfo info = MediaProbe().probe(path);
        // Nothing of the neighbours is described: the list itself is no medium.
        EXPECT_FALSE(info.ok);
        EXPECT_FALSE(info.error.isEmpty());
        EXPECT_TRUE(info.streams.isEmpty());
    });
}

// FFmpeg can take a word before a colon for the name of a protocol, so a path handed over
// carelessly would not be looked for on disk.
TEST_F(MediaProbeTest, AFileNameWithAColonIsStillAFile)
{
    const QString path = mFolder.file(QStringLiteral("take:1.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(path, 1.0));
    const MediaProbeInfo info = probe(path);
    EXPECT_EQ(info.formatName, QStringLiteral("wav"));
}

} // namespace
