#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Media made by the ffmpeg tool for the tests, and reading back the frame number that the test
// videos draw into each picture. Files put together byte by byte are in WavBuilderSupport.h.
namespace MediaFiles {

// Width and height of the test videos; each shows its frame number in binary in the top third:
// bit i is a white (set) or black (clear) block 16 pixels wide at x = 16 i, under it mid grey.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 25;

// Runs ffmpeg with the arguments (after "-v <level> -y"); false on failure. *output gets what it
// printed.
bool ffmpeg(const QStringList& arguments, QString* output = nullptr,
            const QString& level = QStringLiteral("error"));

// A video of the given length with a 1 kHz tone; extra output options go before the file name
// (e.g. "-output_ts_offset", "10").
bool makeVideo(const QString& path, double seconds = 10.0, const QStringList& extra = {},
               bool withAudio = true);
// The same video written by ffmpeg to a pipe, as a live recording or a stream saved as it came is
// written: the muxer cannot go back, so a Matroska or WebM file names no size for its segment and
// (with "-live", "1") holds no length and no cue index. format is ffmpeg's muxer name ("webm",
// "matroska"); extra output options go before the muxer.
bool makeVideoThroughPipe(const QString& path, const QString& format, double seconds = 10.0,
                          const QStringList& extra = {});
bool makeTone(const QString& path, double seconds = 3.0, int sampleRate = 48000);
// An MP3 song of two seconds with a red 64 x 64 cover picture.
bool makeSongWithCover(const QString& path);
// A Broadcast WAV of the given length whose time reference is that many samples at 48 kHz.
bool makeBroadcastWav(const QString& path, quint64 timeReference, double seconds = 3.0);
// A QuickTime movie of the frame-numbered test video with a timecode track starting there.
bool makeTimecodeMovie(const QString& path, const QString& timecode, double seconds = 2.0);
// A frame-numbered video without sound at an ffmpeg frame rate ("24000/1001", "30"); extra output
// options go before the file name (e.g. "-timecode", "01:00:00:00" for a timecode track).
bool makeNumberedVideo(const QString& path, const QString& rate, double seconds,
                       const QStringList& extra = {});
// A frame-numbered MP4 without sound whose frames last 60 and 20 ms by turns: frame n starts at
// variableFrameTime(n).
bool makeVariableRateVideo(const QString& path, double seconds);
double variableFrameTime(qint64 frame);
// A frame-numbered MP4 without sound at about 30 fps whose frames start up to 6 ms off that grid,
// by an irregular pattern, and every fourth 3 ms after the one before it: frame n starts at
// jitteredFrameTime(n) (milliseconds kept). Extra output options go before the file name (e.g.
// "-bf", "2" for reordered frames).
bool makeJitteredVideo(const QString& path, double seconds, const QStringList& extra = {});
double jitteredFrameTime(qint64 frame);

// A frame-numbered MP4 without sound whose frames come in pairs, the second the gap after the
// first (a millisecond or less), the pairs on a 12.5 fps grid: frame n starts at
// closeFrameTime(n, gap), microseconds kept.
bool makeCloseFramesVideo(const QString& path, double seconds, double gap);
double closeFrameTime(qint64 frame, double gap);

// A video that shows one plain colour for each whole second, colourOfSecond(n) during second n
// (160 x 120, 25 fps, no sound), for checking which moment a still shows.
bool makeColourPerSecondVideo(const QString& path, int seconds = 8);
// The colour of second n (n from 0; the colours repeat after ten seconds).
QColor colourOfSecond(int second);

// Files that name other files beside them, the way a hostile medium would: each is written into
// the folder with a real video ("neighbour.mp4", "neighbour.ts") and a FIFO ("pipe.mp4") beside it.
struct ReferringFile
{
    const char* name;     // the file that refers
    const char* contents; // what it holds
};
// An ffconcat list named talk.mp4 that lists the FIFO and then the neighbour, one that lists only
// the neighbour, an HLS playlist naming the neighbour, the same playlist named talk2.mp4, a plain
// playlist and an edit list named like a movie.
const std::vector<ReferringFile>& referringFiles();
// Writes the neighbours, the FIFO and the referring files into the folder.
bool makeReferringFiles(const QString& folder);

// Makes the referring files in the folder and runs the work on each, in a scope of its own with a
// FifoRescuer on the FIFO; fails the test when the work blocked on the FIFO or took longer than
// limitMs.
void forEachReferringFile(const QString& folder, int limitMs,
                          const std::function<void(const QString& path)>& work);

// While it lives, a thread watches a FIFO: when the time is up and something still waits to read
// it, the thread opens it for writing and closes it again, so the reader sees its end and goes on.
// rescued() tells whether that was needed, that is whether a reader blocked on it.
class FifoRescuer
{
public:
    FifoRescuer(const QString& fifo, int afterMs);
    ~FifoRescuer();
    FifoRescuer(const FifoRescuer&) = delete;
    FifoRescuer& operator=(const FifoRescuer&) = delete;
    bool rescued() const { return mRescued.load(); }

private:
    std::atomic<bool> mDone{false};
    std::atomic<bool> mRescued{false};
    std::thread mThread;
};

// The frame number drawn in a test video picture, or -1 when the picture is not one of them. Ten
// bits are drawn, so the numbers repeat every kFrameCodes frames: compare with frameCodeOf(n).
int frameCode(const QImage& image);
constexpr qint64 kFrameCodes = 1 << (kWidth / 16);
constexpr int frameCodeOf(qint64 frame)
{
    return int(frame % kFrameCodes);
}

} // namespace MediaFiles
