// Media engine bookkeeping: the end check that every state read runs (at least four times a
// second per window), one emulated scan step, and reading a Broadcast WAV header.
#include "document/MediaReference.h"
#include "media/BWF_Info.h"
#include "media/OfflineStopwatchProvider.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

namespace {

std::unique_ptr<OfflineStopwatchProvider> runningStopwatch()
{
    auto media = std::make_shared<MediaReference>(
        MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt));
    media->duration = 3600;
    auto provider = std::make_unique<OfflineStopwatchProvider>(media, nullptr);
    provider->checkLoadProgress();
    // The stopwatch is already playing when handed over, so the benchmarks that use it time a
    // running medium and leave the setup out.
    provider->doCommand(RemoteCommand(RemoteCommandIds::Play));
    return provider;
}

void BM_StateReadWithEndCheck(benchmark::State& state)
{
    auto provider = runningStopwatch();
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider->state().logicalState());
    }
}
BENCHMARK(BM_StateReadWithEndCheck);

void BM_EmulatedScanStep(benchmark::State& state)
{
    auto provider = runningStopwatch();
    RemoteCommand cue(RemoteCommandIds::Cue);
    cue.addParam(2.0);
    // Cue is sent once, before the timed loop, and not released, so every iteration steps the same
    // scan at 2.0.
    provider->doCommand(cue);
    for (auto _ : state) {
        provider->updateScanPosition();
    }
}
BENCHMARK(BM_EmulatedScanStep);

// Lowest byte first, as RIFF stores its numbers: 48000 is 0xBB80 and gives 80 BB 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char((v >> (8 * i)) & 0xff);
    }
    return b;
}

void BM_BroadcastWavHeader(benchmark::State& state)
{
    // The 16 bytes are PCM (1), one channel, 48000 samples a second, 96000 bytes a second (48000 *
    // 2), 2 bytes a frame and 16 bits a sample.
    QByteArray fmt = QByteArray("fmt ") + le32(16) + QByteArray::fromHex("01000100") + le32(48000) +
                     le32(96000) + QByteArray::fromHex("02001000");
    QByteArray bext = QByteArray("bext") + le32(602) + QByteArray(602, '\0');
    QByteArray data = QByteArray("data") + le32(4096) + QByteArray(4096, '\0');
    const QByteArray chunks = fmt + bext + data;
    // The RIFF size leaves out its own 8-byte header but counts "WAVE": chunks of 24 + 610 + 4104
    // = 4738 bytes give 4742.
    const QByteArray file = QByteArray("RIFF") + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
    for (auto _ : state) {
        QBuffer buffer;
        // The data must be set before opening, since QBuffer ignores setData while open. A fresh
        // buffer makes each parse start at byte 0.
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(BWF_Info::parseWAV(buffer));
    }
}
BENCHMARK(BM_BroadcastWavHeader);

} // namespace
