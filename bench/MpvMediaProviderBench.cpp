// Figures of the mpv media provider: opening a file to ready (with the container probe), the probe
// of a Matroska file whole, cut short and written live (which reads its element headers, and for a
// cut or live file its last clusters), one derivation of the attributes (run on every load check and
// reference change) and one state read with its end check (run four times a second by the media pane).
#include "BenchMediaFile.h"
#include "BenchSamples.h"
#include "document/MediaReference.h"
#include "media/MpvMediaProvider.h"
#include "media/RemoteCommandIds.h"
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

BenchMediaFile& benchMedia()
{
    static BenchMediaFile media(QStringLiteral("provider-bench.mov"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=1280x720:r=25:d=30"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=30"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                 QStringLiteral("-timecode"), QStringLiteral("10:00:00:00")});
    return media;
}

std::unique_ptr<MpvPlayer> quietPlayer()
{
    MpvPlayer::Options options;
    options.audioOutput = false;
    return std::make_unique<MpvPlayer>(options);
}

std::shared_ptr<MediaReference> reference()
{
    return std::make_shared<MediaReference>(
        MediaReference::newFileReference(QFileInfo(benchMedia().path), std::nullopt));
}

bool loadToReady(MediaProvider& provider)
{
    QElapsedTimer clock;
    clock.start();
    provider.checkLoadProgress();
    while (provider.loadState() != MediaProvider::LoadStateReady && clock.elapsed() < 15000) {
        if (provider.loadState() == MediaProvider::LoadStateFailed)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
        provider.checkLoadProgress();
    }
    return provider.loadState() == MediaProvider::LoadStateReady;
}

void BM_MpvProviderOpenToReady(benchmark::State& state)
{
    if (!benchMedia().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    auto player = quietPlayer();
    for (auto _ : state) {
        MpvMediaProvider provider(reference(), player.get(), nullptr);
        if (!loadToReady(provider)) {
            state.SkipWithError("not ready");
            return;
        }
        provider.prepareForRelease();
    }
}
BENCHMARK(BM_MpvProviderOpenToReady)->Iterations(10)->Unit(benchmark::kMillisecond);

BenchMediaFile& matroskaMedia()
{
    static BenchMediaFile media(QStringLiteral("probe-bench.mkv"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=1280x720:r=25:d=30"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=30"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    return media;
}

// The same written live, as to a pipe: no segment size, no length, no cue index.
BenchMediaFile& liveMatroskaMedia()
{
    static BenchMediaFile media(QStringLiteral("probe-bench-live.mkv"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=1280x720:r=25:d=30"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=30"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                 QStringLiteral("-live"), QStringLiteral("1")});
    return media;
}

// Arg 0: the whole file; 1: its first 60 %; 2: the file written live.
void BM_MediaProbeMatroska(benchmark::State& state)
{
    if (!matroskaMedia().ok || (state.range(0) == 2 && !liveMatroskaMedia().ok)) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    QString path = state.range(0) == 2 ? liveMatroskaMedia().path : matroskaMedia().path;
    if (state.range(0) == 1) {
        path = matroskaMedia().dir.filePath(QStringLiteral("probe-bench-cut.mkv"));
        QFile whole(matroskaMedia().path);
        QFile cut(path);
        if (!whole.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly) ||
            cut.write(whole.read(whole.size() * 6 / 10)) <= 0) {
            state.SkipWithError("the cut copy could not be written");
            return;
        }
    }
    for (auto _ : state) {
        const MediaProbeInfo info = MediaProbe().probe(path);
        if (!info.ok) {
            state.SkipWithError("not probed");
            return;
        }
        benchmark::DoNotOptimize(info.dataEnd);
    }
}
BENCHMARK(BM_MediaProbeMatroska)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MpvProviderUpdateAttributes(benchmark::State& state)
{
    if (!benchMedia().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    auto player = quietPlayer();
    MpvMediaProvider provider(reference(), player.get(), nullptr);
    if (!loadToReady(provider)) {
        state.SkipWithError("not ready");
        return;
    }
    for (auto _ : state) {
        provider.updateAttributes();
        benchmark::DoNotOptimize(provider.attrs().width);
    }
    provider.prepareForRelease();
}
BENCHMARK(BM_MpvProviderUpdateAttributes)->Unit(benchmark::kMicrosecond);

void BM_MpvProviderStateRead(benchmark::State& state)
{
    if (!benchMedia().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    auto player = quietPlayer();
    MpvMediaProvider provider(reference(), player.get(), nullptr);
    if (!loadToReady(provider)) {
        state.SkipWithError("not ready");
        return;
    }
    provider.doCommand(RemoteCommand(10));
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider.state().logicalState());
    }
    provider.prepareForRelease();
}
BENCHMARK(BM_MpvProviderStateRead)->Unit(benchmark::kMicrosecond);

// Runs the event loop for that long.
void runFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
}

// Runs the event loop until the medium moves: no seek runs, and the position has gone on from
// where it stood once the seeks were done (the next frame shown). Answers the milliseconds since the
// clock started, or -1 after ten seconds.
double untilMoving(MpvMediaProvider& provider, MpvPlayer& player, const QElapsedTimer& clock)
{
    bool seeksDone = false;
    double settled = 0;
    while (clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        if (provider.seekInProgress() || player.isSeeking()) {
            seeksDone = false;
        } else if (const std::optional<double> now = player.doubleProperty("time-pos")) {
            if (!seeksDone) {
                seeksDone = true;
                settled = *now;
            } else if (*now > settled + 1e-6) {
                return double(clock.nsecsElapsed()) / 1e6;
            }
        }
        QThread::usleep(500);
    }
    return -1;
}

// Runs the event loop until no seek runs.
void untilSettled(MpvMediaProvider& provider, MpvPlayer& player)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && (provider.seekInProgress() || player.isSeeking())) {
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    runFor(50);
}

// In turns: a plain Play from a pause (the yardstick, as Tab starts it), and the release of a Cue
// (Arg 0) or a Review (Arg 1) at 2x held for a second during play, with the scan stepped by a
// 250 ms timer as the media pane does; each timed from the command to the medium moving on. The
// goal is the yardstick's time.
void BM_MpvProviderCueReleaseToPlay(benchmark::State& state)
{
    if (!benchMedia().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    auto player = quietPlayer();
    MpvMediaProvider provider(reference(), player.get(), nullptr);
    if (!loadToReady(provider)) {
        state.SkipWithError("not ready");
        return;
    }
    QTimer scan;
    scan.setInterval(250);
    QObject::connect(&scan, &QTimer::timeout, [&] { provider.updateScanPosition(); });
    RemoteCommand cue(state.range(0) == 1 ? RemoteCommandIds::Review : RemoteCommandIds::Cue);
    cue.addParam(2.0);
    std::vector<double> plays, releases;
    double load = 0;
    int round = 0;
    for (auto _ : state) {
        // From 3 s on in a 30 s medium (5 s for a Review, which goes back 2 s), a little further
        // each round, never near either end.
        const double from = (state.range(0) == 1 ? 5.0 : 3.0) + (round % 10) * 2.0;
        auto fromPause = [&] {
            provider.doCommand(RemoteCommand(RemoteCommandIds::Pause));
            provider.setRawCurrentTime(TimeCode::fromSeconds(from));
            untilSettled(provider, *player);
            QElapsedTimer clock;
            clock.start();
            provider.doCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
            return untilMoving(provider, *player, clock);
        };
        auto fromCue = [&] {
            provider.doCommand(RemoteCommand(RemoteCommandIds::Pause));
            provider.setRawCurrentTime(TimeCode::fromSeconds(from));
            provider.doCommand(RemoteCommand(RemoteCommandIds::Play));
            QElapsedTimer playing;
            playing.start();
            if (untilMoving(provider, *player, playing) < 0)
                return -1.0;
            runFor(300);
            provider.doCommand(cue);
            scan.start();
            runFor(1000);
            scan.stop();
            QElapsedTimer clock;
            clock.start();
            provider.doCommandReleased(cue);
            return untilMoving(provider, *player, clock);
        };
        double play = 0, release = 0;
        if (round++ % 2 == 0) {
            play = fromPause();
            release = fromCue();
        } else {
            release = fromCue();
            play = fromPause();
        }
        if (play < 0 || release < 0) {
            state.SkipWithError("the medium did not move");
            return;
        }
        plays.push_back(play);
        releases.push_back(release);
        load = std::max(load, loadAverage());
    }
    provider.prepareForRelease();
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    reportSamples(state, "play", plays);
    reportSamples(state, "release", releases);
    state.counters["ratio_of_medians"] = median(releases) / median(plays);
    state.counters["release_max_ms"] = *std::max_element(releases.begin(), releases.end());
    state.counters["load_max"] = load;
}
BENCHMARK(BM_MpvProviderCueReleaseToPlay)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// The label Insert Time writes, taken from the frame on screen, beside the clock written as it
// stands (what the label was before it named the frame on screen): paused between two frames, as a
// scan leaves the media, a thousand labels of each by turns, microseconds a label.
void BM_MpvProviderLabelOfTheFrameOnScreen(benchmark::State& state)
{
    if (!benchMedia().ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    auto player = quietPlayer();
    MpvMediaProvider provider(reference(), player.get(), nullptr);
    if (!loadToReady(provider)) {
        state.SkipWithError("not ready");
        return;
    }
    provider.updateFrameRate(TimeCode::kRate25);
    provider.setAdjustedCurrentTime(TimeCode::fromSeconds(provider.adjustedStartTime().getSeconds() + 12.53));
    QElapsedTimer settle;
    settle.start();
    while ((provider.seekInProgress() || player->isSeeking()) && settle.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> label;
    std::vector<double> clock;
    const auto each = [](const std::function<QString()>& take) {
        QElapsedTimer timer;
        timer.start();
        QString text;
        for (int i = 0; i < 1000; ++i)
            text = take();
        benchmark::DoNotOptimize(text);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (auto _ : state) {
        const double labelUs = each([&] {
            return provider.adjustedLabelTime(TimeCode::kRate25)
                .toFormattedString(QStringLiteral("[x]"), 25, false, false);
        });
        const double clockUs = each([&] {
            return provider.adjustedCurrentTime().toFormattedString(QStringLiteral("[x]"), 25, false, false);
        });
        label.push_back(labelUs);
        clock.push_back(clockUs);
        state.SetIterationTime(labelUs / 1000.0);
    }
    std::sort(label.begin(), label.end());
    std::sort(clock.begin(), clock.end());
    state.counters["label_us"] = label[label.size() / 2];
    state.counters["clock_yardstick_us"] = clock[clock.size() / 2];
    state.counters["ratio_of_medians"] = label[label.size() / 2] / clock[clock.size() / 2];
    provider.prepareForRelease();
}
BENCHMARK(BM_MpvProviderLabelOfTheFrameOnScreen)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20);

} // namespace
