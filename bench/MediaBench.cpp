// Media engine figures: opening to ready, exact seeks, still frames, playback cost, backward play.
#include "BenchMediaFile.h"
#include "platform/MpvPlayer.h"
#include "platform/MpvSoftwareRenderer.h"
#include "platform/MpvStillFrameGrabber.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// One set of media for the whole run: a 720p, 30 fps H.264 video with AAC sound and key frames
// every 250 frames (as cameras and encoders commonly write them), and a WAV tone.
struct BenchMedia
{
    BenchMediaFile videoFile{QStringLiteral("bench.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=s=1280x720:r=30:d=60"), QStringLiteral("-f"),
                              QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=60"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                              QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("250"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")}};
    BenchMediaFile toneFile{QStringLiteral("tone.wav"),
                            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=60")}};
    // The same picture with a key frame every second, 20 s.
    BenchMediaFile shortGopFile{QStringLiteral("short-gop.mp4"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=1280x720:r=30:d=20"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("30")}};
    QString video = videoFile.path;
    QString tone = toneFile.path;
    QString shortGop = shortGopFile.path;
    bool ok = videoFile.ok && toneFile.ok && shortGopFile.ok;
};

BenchMedia& media()
{
    static BenchMedia m;
    return m;
}

MpvPlayer::Options quiet()
{
    MpvPlayer::Options o;
    o.audioOutput = false;
    return o;
}

// Runs the event loop until the signal arrives or the time is up; answers whether it arrived.
template <typename Signal> bool waitFor(MpvPlayer& player, Signal signal, int timeoutMs = 10000)
{
    QEventLoop loop;
    bool arrived = false;
    auto c = QObject::connect(&player, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return arrived;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void reportPercentiles(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["max_ms"] = ms.back();
}

// Peak resident memory of the process so far, in MiB.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_MediaOpenToReady(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MpvPlayer player(quiet());
        player.loadFile(media().video);
        if (!waitFor(player, &MediaPlayer::ready)) {
            state.SkipWithError("not ready");
            return;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_MediaOpenToReady)->Iterations(20)->Unit(benchmark::kMillisecond);

// state.range(0): 0 the 60 s video with key frames every 250 frames, 1 the 20 s one with a key
// frame every second.
void BM_MediaExactSeekRandom(benchmark::State& state)
{
    const bool shortGop = state.range(0) == 1;
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    MpvPlayer player(quiet());
    player.loadFile(shortGop ? media().shortGop : media().video);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int> frame(0, (shortGop ? 19 : 59) * 30);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        player.seekExact(frame(random) / 30.0);
        if (!waitFor(player, &MediaPlayer::seekCompleted)) {
            state.SkipWithError("seek did not complete");
            return;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_MediaExactSeekRandom)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_MediaStillFrameRandom(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    MpvStillFrameGrabber grabber(media().video);
    grabber.frameAt(0.0); // opening is measured above
    std::mt19937 random(7);
    std::uniform_int_distribution<int> frame(0, 59 * 30);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = grabber.frameAt(frame(random) / 30.0);
        if (image.isNull()) {
            state.SkipWithError("no frame");
            return;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_MediaStillFrameRandom)->Iterations(50)->Unit(benchmark::kMillisecond);

// Processor time (all threads) per second of 1x playback of a WAV tone to the null audio output.
void BM_MediaAudioPlaybackCpu(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    MpvPlayer player(quiet());
    player.loadFile(media().tone);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    double cpu = 0, wall = 0, media = 0;
    for (auto _ : state) {
        const double start = player.currentTime().value_or(0);
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        player.play();
        spin(3000);
        player.pause();
        wall += double(clock.nsecsElapsed()) / 1e9;
        cpu += cpuSeconds() - cpu0;
        media += player.currentTime().value_or(0) - start;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / wall;
    state.counters["media_s_per_wall_s"] = media / wall;
}
BENCHMARK(BM_MediaAudioPlaybackCpu)->Iterations(2)->Unit(benchmark::kMillisecond);

// The same for the video with software rendering of every frame (the GUI thread's share).
void BM_MediaVideoPlaybackCpu(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    MpvPlayer::Options options = quiet();
    options.video = MpvPlayer::Options::Video::Render;
    MpvPlayer player(options);
    MpvSoftwareRenderer renderer(&player);
    player.loadFile(media().video);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    double cpu = 0, wall = 0;
    qint64 frames = 0;
    for (auto _ : state) {
        const qint64 frames0 = renderer.renderedFrameCount();
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        player.play();
        spin(3000);
        player.pause();
        wall += double(clock.nsecsElapsed()) / 1e9;
        cpu += cpuSeconds() - cpu0;
        frames += renderer.renderedFrameCount() - frames0;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / wall;
    state.counters["frames_per_s"] = double(frames) / wall;
    state.counters["last_render_ms"] = renderer.lastRenderMilliseconds();
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_MediaVideoPlaybackCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// Backward play at 1x: the delay until the position first moves back, then the rate, the rendered
// frames per second and the longest gap between two rendered frames.
// state.range(0) as for the seeks.
void BM_MediaBackwardPlay(benchmark::State& state)
{
    const bool shortGop = state.range(0) == 1;
    if (!media().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    MpvPlayer::Options options = quiet();
    options.video = MpvPlayer::Options::Video::Render;
    MpvPlayer player(options);
    MpvSoftwareRenderer renderer(&player);
    player.loadFile(shortGop ? media().shortGop : media().video);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    double startDelay = 0, rate = 0, fps = 0, maxGap = 0, cpu = 0;
    for (auto _ : state) {
        const double from0 = shortGop ? 15.0 : 40.0;
        player.seekExact(from0);
        waitFor(player, &MediaPlayer::seekCompleted);
        // Straight to mpv: the player offers backward play only for sound.
        player.setStringProperty("play-dir", "backward");
        QElapsedTimer clock;
        clock.start();
        player.play();
        while (player.currentTime().value_or(from0) > from0 - 0.01 && clock.elapsed() < 10000)
            spin(5);
        startDelay = double(clock.nsecsElapsed()) / 1e6;
        const double from = player.currentTime().value_or(0);
        const qint64 frames0 = renderer.renderedFrameCount();
        const double cpu0 = cpuSeconds();
        QElapsedTimer window;
        window.start();
        qint64 lastFrameAt = 0;
        auto c = QObject::connect(&renderer, &VideoFrameSource::frameChanged, [&] {
            const qint64 now = window.nsecsElapsed();
            if (lastFrameAt)
                maxGap = std::max(maxGap, double(now - lastFrameAt) / 1e6);
            lastFrameAt = now;
        });
        spin(5000);
        QObject::disconnect(c);
        const double seconds = double(window.nsecsElapsed()) / 1e9;
        rate = (from - player.currentTime().value_or(0)) / seconds;
        fps = double(renderer.renderedFrameCount() - frames0) / seconds;
        cpu = 1000.0 * (cpuSeconds() - cpu0) / seconds;
        player.pause();
        player.setStringProperty("play-dir", "forward");
    }
    state.counters["start_delay_ms"] = startDelay;
    state.counters["rate"] = rate;
    state.counters["frames_per_s"] = fps;
    state.counters["max_frame_gap_ms"] = maxGap;
    state.counters["cpu_ms_per_s"] = cpu;
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_MediaBackwardPlay)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
