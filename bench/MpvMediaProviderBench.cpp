// Figures of the mpv media provider: opening a file to ready (with the container probe), the probe
// of a Matroska file whole, cut short and written live (which reads its element headers, and for a
// cut or live file its last clusters), one derivation of the attributes (run on every load check and
// reference change) and one state read with its end check (run four times a second by the media pane).
#include "BenchMediaFile.h"
#include "document/MediaReference.h"
#include "media/MpvMediaProvider.h"
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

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

} // namespace
