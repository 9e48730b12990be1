/*
 * Runs the ffmpeg tool to make test clips whose right answers can be computed. Frames of the
 * numbered clips carry their own number as black and white blocks, which frameCode reads back from
 * a decoded picture, and the functions ending in FrameTime tell when a frame is due. Drawing and
 * reading share one layout, and each time function shares its formula with a filter expression, so
 * they must change in step. Another part writes text files that refer to other media and checks,
 * with a fifo and a watching thread, that work on them ends in time and does not wait on the pipe.
 */
#include "MediaFilesSupport.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace MediaFiles {

const std::vector<ReferringFile>& referringFiles()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Several of the texts bear a video's name: a reader that goes by content would follow them to
    // the neighbour, and from talk.mp4 to the pipe first.
    static const std::vector<ReferringFile> files = {
        {"talk.mp4", "ffconcat version 1.0\nfile pipe.mp4\nfile neighbour.mp4\n"},
        {"list.mp4", "ffconcat version 1.0\nfile neighbour.mp4\n"},
        {"playlist.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                          "#EXTINF:2.0,\nneighbour.ts\n#EXT-X-ENDLIST\n"},
        {"talk2.mp4", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                      "#EXTINF:2.0,\nneighbour.ts\n#EXT-X-ENDLIST\n"},
        {"songs.m3u", "#EXTM3U\n#EXTINF:2,Neighbour\nneighbour.mp4\n"},
        {"cut.mp4", "# mpv EDL v0\nneighbour.mp4,0,1\n"},
    };
    return files;
}

bool makeReferringFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!makeVideo(dir.filePath(QStringLiteral("neighbour.mp4")), 2.0) ||
        !makeVideo(dir.filePath(QStringLiteral("neighbour.ts")), 2.0))
        return false;
    // mkfifo fails when the name is taken, so a second call on the same folder returns false. A
    // plain open of this pipe for reading blocks until a writer opens it.
    if (::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mp4"))).constData(), 0600) != 0)
        return false;
    for (const ReferringFile& file : referringFiles()) {
        QFile out(dir.filePath(QString::fromLatin1(file.name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.contents) < 0)
            return false;
    }
    return true;
}

void forEachReferringFile(const QString& folder, int limitMs,
                          const std::function<void(const QString& path)>& work)
{
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(makeReferringFiles(folder));
    const QDir dir(folder);
    for (const ReferringFile& file : referringFiles()) {
        SCOPED_TRACE(file.name);
        // The rescuer waits a second longer than the limit, so work stuck on the pipe is let go
        // only when it has already missed the limit. With limitMs 5000 the pipe is opened at about
        // 6000: the checks fail, but the run does not hang.
        FifoRescuer rescuer(dir.filePath(QStringLiteral("pipe.mp4")), limitMs + 1000);
        QElapsedTimer clock;
        clock.start();
        work(dir.filePath(QString::fromLatin1(file.name)));
        EXPECT_LT(clock.elapsed(), limitMs);
        EXPECT_FALSE(rescuer.rescued());
    }
}

FifoRescuer::FifoRescuer(const QString& fifo, int afterMs)
{
    const QByteArray path = QFile::encodeName(fifo);
    // The path is captured by value because the local is gone while the thread still runs. The
    // members are reached through this, so the object has to outlive the thread, which the join in
    // the destructor ensures.
    mThread = std::thread([this, path, afterMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
        while (!mDone.load()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                // Succeeds only while a reader has it open (or waits in its open).
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                // The open ends a reader's wait and the close gives it end of file. The loop goes
                // on after that, since the same work may open the pipe again.
                if (fd >= 0) {
                    mRescued.store(true);
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

FifoRescuer::~FifoRescuer()
{
    // Set before the join, or the loop would never end. The join then waits out at most the sleep
    // in progress, about 20 ms.
    mDone.store(true);
    mThread.join();
}

// The arguments follow the common options, so they hold the inputs, the output's options and,
// last, its path. An existing output file is overwritten because of -y.
bool ffmpeg(const QStringList& arguments, QString* output, const QString& level)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), level, QStringLiteral("-y")} +
                      arguments);
    // False after 60 seconds, and also when the program could not be started. A process still
    // running then is killed when the QProcess is destroyed on return.
    const bool finished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so the status is tested first.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

// The frame-numbered pictures at the rate: frame N draws bit i of N as a white block at x = 16 i
// in the top 40 rows, black where the bit is clear, mid grey below. Drawn as boxes that each
// frame's number switches on, not as a per-pixel expression: a two-minute clip at 59.94 fps is
// made in a tenth of the processor time, which a busy machine's test run feels.
QString numberedFrames(const QString& rate, double seconds)
{
    QString graph = QStringLiteral("color=c=0x404040:s=%1x%2:r=%3:d=%4,format=yuv420p,"
                                   "drawbox=x=0:y=0:w=%1:h=40:color=black:t=fill")
                        .arg(kWidth)
                        .arg(kHeight)
                        .arg(rate)
                        .arg(QString::number(seconds, 'f', 3));
    // Frame 5 is binary 101, so the boxes of bits 0 and 2 are on, at x = 0 and x = 32. There are
    // kWidth / 16 bits; from frame 2^(kWidth / 16) on, the pictures repeat.
    for (int bit = 0; bit < kWidth / 16; ++bit)
        graph += QStringLiteral(",drawbox=x=%1:y=0:w=16:h=40:color=white:t=fill:"
                                "enable='mod(floor(n/pow(2\\,%2))\\,2)'")
                     .arg(16 * bit)
                     .arg(bit);
    return graph;
}

// The extra options stand between the encoder's options and the path, where ffmpeg applies them to
// this output.
bool encodeNumberedFrames(const QString& path, const QString& graph, const QStringList& extra)
{
    QString output;
    const bool ok = ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       graph, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                       QStringLiteral("-preset"), QStringLiteral("ultrafast")} +
                               extra + QStringList{path},
                           &output);
    if (!ok)
        qWarning("ffmpeg failed: %s", qPrintable(output));
    return ok;
}

} // namespace

// The rate is handed to the filter as text, so a fraction such as 60000/1001 keeps its exact
// value.
bool makeNumberedVideo(const QString& path, const QString& rate, double seconds, const QStringList& extra)
{
    return encodeNumberedFrames(path, numberedFrames(rate, seconds), extra);
}

// Odd frames come 20 ms late on a 25 fps grid: 0, 0.06, 0.08, 0.14 s, so the gaps alternate
// between 60 and 20 ms. The setpts expression in makeVariableRateVideo holds the same formula.
double variableFrameTime(qint64 frame)
{
    return double(frame) / 25.0 + (frame % 2 == 1 ? 0.02 : 0.0);
}

bool makeVariableRateVideo(const QString& path, double seconds)
{
    // Frame times on a millisecond grid, kept as they are (no frame duplicated or dropped).
    const QString graph = numberedFrames(QString::number(kFps), seconds) +
                          QStringLiteral(",settb=1/1000,setpts='(N/25+mod(N\\,2)*0.02)/TB'");
    // With a timescale of 1000 the file counts in milliseconds, so 0.06 s is stored exactly, as
    // 60.
    return encodeNumberedFrames(path, graph,
                                {QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                                 QStringLiteral("-video_track_timescale"), QStringLiteral("1000")});
}

namespace {

// Whole milliseconds off the 30 fps grid by -6 to +6.
qint64 jitteredMilliseconds(qint64 frame)
{
    // 7919 leaves 2 when divided by 13, so from one frame to the next the offset rises by 2 or
    // falls by 11; with grid steps of 33 or 34 ms the times still rise. Frame 2 gives 66 + 4 - 6 =
    // 64. The last term lifts frame 0 from -6 to 0, so that no time is negative.
    return frame * 1000 / 30 + (frame * 7919) % 13 - 6 + (frame == 0 ? 6 : 0);
}

} // namespace

// The first frames come at 0, 3, 64, 100, 135 and 138 ms: frames 1 and 5 hang on frames 0 and 4,
// the others have their own offset.
double jitteredFrameTime(qint64 frame)
{
    // Every fourth frame follows the one before it after 3 ms only.
    const qint64 ms = frame % 4 == 1 ? jitteredMilliseconds(frame - 1) + 3 : jitteredMilliseconds(frame);
    return double(ms) / 1000.0;
}

bool makeJitteredVideo(const QString& path, double seconds, const QStringList& extra)
{
    // The sum of jitteredMilliseconds in ffmpeg's expression language, with %1 for the frame
    // number. The floor stands for the integer division in C++ and the eq term for the case of
    // frame 0. If the two differ, jitteredFrameTime no longer tells the times in the clip.
    const QString jittered = QStringLiteral("(floor(%1*1000/30)+mod(%1*7919\\,13)-6+eq(%1\\,0)*6)");
    // Here %1 takes the sum for the frame before, N-1, and %2 the sum for N itself.
    const QString graph = numberedFrames(QStringLiteral("30"), seconds) +
                          QStringLiteral(",settb=1/1000,setpts='if(eq(mod(N\\,4)\\,1)\\,%1+3\\,%2)/1000/TB'")
                              .arg(jittered.arg(QStringLiteral("(N-1)")), jittered.arg(QStringLiteral("N")));
    return encodeNumberedFrames(path, graph,
                                QStringList{QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                                            QStringLiteral("-video_track_timescale"),
                                            QStringLiteral("1000")} +
                                    extra);
}

// Frames come in pairs: the even one on the kFps grid, the odd one the gap (in seconds) after it.
// Frame 5 is due at 4 / kFps + gap. The gap has to stay below 2 / kFps for the times to rise.
double closeFrameTime(qint64 frame, double gap)
{
    return double(frame - frame % 2) / double(kFps) + (frame % 2 == 1 ? gap : 0.0);
}

bool makeCloseFramesVideo(const QString& path, double seconds, double gap)
{
    // Microsecond stamps, in the encoder too (it would otherwise move them to its own coarser
    // grid, where frames this close fall together).
    const QString graph = numberedFrames(QString::number(kFps), seconds) +
                          QStringLiteral(",settb=1/1000000,setpts='(floor(N/2)*2/%1+mod(N\\,2)*%2)/TB'")
                              .arg(kFps)
                              .arg(QString::number(gap, 'f', 6));
    // The gap is written with six decimals to match this microsecond grid; a finer one is rounded
    // to it.
    return encodeNumberedFrames(path, graph,
                                {QStringLiteral("-enc_time_base"), QStringLiteral("1/1000000"),
                                 QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                                 QStringLiteral("-video_track_timescale"), QStringLiteral("1000000")});
}

bool makeVideo(const QString& path, double seconds, const QStringList& extra, bool withAudio)
{
    const QString duration = QString::number(seconds, 'f', 3);
    const QString video = numberedFrames(QString::number(kFps), seconds);
    // Inputs come before the output's options, because ffmpeg applies an option to the next file
    // named.
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), video};
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=%1").arg(duration);
    // A keyframe comes at least every kFps frames, which is once a second, so a seek has little to
    // decode.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-g") << QString::number(kFps);
    if (withAudio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    // Placed after the defaults, so that an option given again here, such as another -g, takes the
    // place of the one above.
    args << extra << path;
    QString output;
    const bool ok = ffmpeg(args, &output);
    if (!ok)
        qWarning("ffmpeg failed: %s", qPrintable(output));
    return ok;
}

// ffmpeg writes to its standard output and cannot seek back there, so nothing already written,
// such as a duration in the header, is filled in afterwards. A format that relies on seeking, such
// as plain mp4, needs options in extra that let it be streamed.
bool makeVideoThroughPipe(const QString& path, const QString& format, double seconds,
                          const QStringList& extra)
{
    // In the small picture below, X is the bit number: row 0 holds the bits, rows 1 and 2 the grey
    // value 64. Frame 6 gives 0, 255, 255 for X = 0, 1, 2. The neighbor scaling copies pixels
    // without blending, which keeps the blocks' edges hard.
    const QString duration = QString::number(seconds, 'f', 3);
    // The numbered pictures drawn one pixel a block and scaled up: the same pictures as
    // numberedFrames draws, at a fraction of its cost over minutes of video.
    const QString pictures = QStringLiteral("color=c=black:s=%1x3:r=%2:d=%3,format=gray,"
                                            "geq=lum='if(lt(Y\\,1)\\,255*mod(floor(N/pow(2\\,X))\\,2)\\,64)',"
                                            "scale=%4:%5:flags=neighbor,format=yuv420p")
                                 .arg(kWidth / 16)
                                 .arg(kFps)
                                 .arg(duration)
                                 .arg(kWidth)
                                 .arg(kHeight);
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     pictures,
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=%1").arg(duration)};
    // One thread: the encoder's helper threads spin on a busy machine, many times the work.
    if (format == QLatin1String("webm"))
        args << QStringLiteral("-c:v") << QStringLiteral("libvpx") << QStringLiteral("-deadline")
             << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
             << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-c:a")
             << QStringLiteral("libopus");
    else
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast") << QStringLiteral("-g") << QString::number(kFps)
             << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-c:a")
             << QStringLiteral("aac");
    // A pipe has no file ending to tell the format by, so -f names it.
    args << extra << QStringLiteral("-f") << format << QStringLiteral("pipe:1");
    QProcess process;
    // Standard output goes straight into the file, so the channels stay separate here: merged as
    // in ffmpeg(), the tool's messages would land in the video.
    process.setStandardOutputFile(path);
    process.start(QStringLiteral("ffmpeg"), args);
    const bool finished = process.waitForFinished(120000);
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning("ffmpeg failed: %s", process.readAllStandardError().constData());
    return ok;
}

// The colours repeat after ten seconds: second 12 is blue, like second 2. The second must not be
// negative, as it becomes an array index.
QColor colourOfSecond(int second)
{
    // Far apart from one another, so that even a strongly compressed still tells them apart.
    static const QColor colours[] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                     QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255),
                                     QColor(255, 128, 0), QColor(128, 0, 255), QColor(255, 255, 255),
                                     QColor(0, 0, 0)};
    return colours[second % 10];
}

bool makeColourPerSecondVideo(const QString& path, int seconds)
{
    QString graph;
    QString labels;
    for (int second = 0; second < seconds; ++second) {
        // The colour's name() is like "#ff0000"; mid(1) drops the sign for the 0x form. Each
        // source lasts one second and gets a label of its own for the join.
        graph += QStringLiteral("color=c=0x%1:s=%2x%3:r=%4:d=1[c%5];")
                     .arg(colourOfSecond(second).name().mid(1))
                     .arg(kWidth)
                     .arg(kHeight)
                     .arg(kFps)
                     .arg(second);
        labels += QStringLiteral("[c%1]").arg(second);
    }
    // For two seconds this adds [c0][c1]concat=n=2, which joins the pieces in the order of the
    // labels.
    graph += labels + QStringLiteral("concat=n=%1:v=1:a=0,format=yuv420p[out]").arg(seconds);
    QString output;
    const bool ok =
        ffmpeg({QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("[out]"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("ultrafast"), QStringLiteral("-g"), QString::number(kFps), path},
               &output);
    if (!ok)
        qWarning("ffmpeg failed: %s", qPrintable(output));
    return ok;
}

// No codec or format is named, so ffmpeg chooses both by the ending of the path.
bool makeTone(const QString& path, double seconds, int sampleRate)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=1000:sample_rate=%1:duration=%2")
                       .arg(sampleRate)
                       .arg(seconds, 0, 'f', 3),
                   path});
}

// Both inputs are mapped, the tone first and the picture second. The attached_pic disposition
// marks the picture as cover art instead of an ordinary video track, and -frames:v 1 keeps it to a
// single image.
bool makeSongWithCover(const QString& path)
{
    return ffmpeg({QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   QStringLiteral("sine=d=2"),
                   QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   QStringLiteral("color=c=red:s=64x64:d=0.04"),
                   QStringLiteral("-map"),
                   QStringLiteral("0"),
                   QStringLiteral("-map"),
                   QStringLiteral("1"),
                   QStringLiteral("-frames:v"),
                   QStringLiteral("1"),
                   QStringLiteral("-c:a"),
                   QStringLiteral("libmp3lame"),
                   QStringLiteral("-c:v"),
                   QStringLiteral("mjpeg"),
                   QStringLiteral("-disposition:v"),
                   QStringLiteral("attached_pic"),
                   path});
}

// The time reference counts samples since midnight, at the 48000 Hz fixed here: 172800000 stands
// for one hour. The muxer writes the broadcast chunk only when write_bext asks for it.
bool makeBroadcastWav(const QString& path, quint64 timeReference, double seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                   QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-write_bext"),
                   QStringLiteral("1"), QStringLiteral("-metadata"),
                   QStringLiteral("time_reference=%1").arg(timeReference), QStringLiteral("-metadata"),
                   QStringLiteral("origination_date=2023-04-05"), QStringLiteral("-metadata"),
                   QStringLiteral("origination_time=06:07:08"), QStringLiteral("-metadata"),
                   QStringLiteral("description=Interview take 3"), path});
}

// The path's ending has to name a format that stores a timecode, such as mov.
bool makeTimecodeMovie(const QString& path, const QString& timecode, double seconds)
{
    return makeVideo(path, seconds, {QStringLiteral("-timecode"), timecode});
}

// The reverse of numberedFrames: gives the frame number, modulo 2^(kWidth / 16), or -1 when the
// image is null or does not look like one of these frames. Positions are scaled to the image's
// size, so a resized still can be read too.
int frameCode(const QImage& image)
{
    if (image.isNull())
        return -1;
    const double sx = double(image.width()) / kWidth;
    const double sy = double(image.height()) / kHeight;
    auto grey = [&](int x, int y) { return qGray(image.pixel(int(x * sx), int(y * sy))); };
    // The lower part is mid grey in every frame of ours.
    const int background = grey(kWidth / 2, kHeight * 3 / 4);
    // The grey is drawn as 0x40, which is 64. The range leaves room for compression and colour
    // conversion, yet turns away pictures that are black or white there.
    if (background < 40 || background > 90)
        return -1;
    int code = 0;
    for (int bit = 0; bit < kWidth / 16; ++bit) {
        // Taken at the middle of the block, 8 pixels in and 20 rows down, farthest from edges that
        // scaling and compression blur. White blocks 0 and 2 give 1 + 4 = 5.
        const int value = grey(16 * bit + 8, 20);
        if (value > 170)
            code |= 1 << bit;
        else if (value > 85)
            return -1; // neither black nor white: not a clean frame
    }
    return code;
}

} // namespace MediaFiles
