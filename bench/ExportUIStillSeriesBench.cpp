// Figures of the still-frame series: 100 frames of a 720p video grabbed by the paused second mpv
// handle and written as JPEGs at quality 80, against one ffmpeg process per frame for the same
// times ("ffmpeg -ss T -i video -frames:v 1 out.jpg"). The goal is to be faster than ffmpeg.
#include "BenchMediaFile.h"
#include "exportui/StillFrameWriter.h"
#include "platform/MpvStillFrameGrabber.h"

#include <benchmark/benchmark.h>

#include <QProcess>

namespace {

// Both benchmarks take this many frames an iteration, so their figures compare. The last time
// asked for is 9.9 s, inside the 11 s clip; more than 110 frames would run past its end.
constexpr int kFrames = 100;

// The first call runs ffmpeg to make the clip, and both benchmarks then share it. Each calls this
// before its timed loop, so the encoding is not measured.
BenchMediaFile& media()
{
    static BenchMediaFile made(QStringLiteral("still-series.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=s=1280x720:r=25:d=11"), QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("veryfast")});
    return made;
}

// Steps of 0.1 s are 2.5 frames at 25 fps, so odd indexes fall between frame starts: i = 1 gives
// 0.1 s, between the frames at 0.08 and 0.12 s.
double frameTime(int i)
{
    return i * 0.1;
}

void BM_StillSeriesGrabAndWrite(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    for (auto _ : state) {
        // Made inside the timed loop, so the cost of opening the video counts, spread over the 100
        // frames.
        MpvStillFrameGrabber grabber(media().path);
        for (int i = 0; i < kFrames; ++i) {
            const QImage picture = grabber.frameAt(frameTime(i));
            if (!StillFrameWriter::writeJpeg(picture,
                                             media().dir.filePath(QStringLiteral("mpv-%1.jpg").arg(i)))) {
                state.SkipWithError("a frame could not be written");
                return;
            }
        }
    }
    // The rate divides the frame count by the elapsed time and the inversion turns it over: 4 s
    // for 100 frames gives 0.04.
    state.counters["s_per_frame"] = benchmark::Counter(
        kFrames * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Wall time is used because ffmpeg in the rival benchmark works in child processes, whose
// processor time is not this thread's.
BENCHMARK(BM_StillSeriesGrabAndWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StillSeriesFfmpegPerFrame(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            QProcess p;
            // With -ss ahead of -i, ffmpeg seeks in the input instead of decoding from the start.
            p.start(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                     QStringLiteral("-y"), QStringLiteral("-ss"), QString::number(frameTime(i)),
                     QStringLiteral("-i"), media().path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                     media().dir.filePath(QStringLiteral("ffmpeg-%1.jpg").arg(i))});
            if (!p.waitForFinished(60000) || p.exitCode() != 0) {
                state.SkipWithError("ffmpeg failed");
                return;
            }
        }
    }
    state.counters["s_per_frame"] = benchmark::Counter(
        kFrames * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StillSeriesFfmpegPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
