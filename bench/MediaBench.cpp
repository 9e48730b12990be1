// Media engine figures: opening to ready, exact seeks (also off the transcript's frame grid, beside
// bare libmpv), still frames, playback cost, backward play.
#include "BenchMediaFile.h"
#include "BenchSamples.h"
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"
#include "platform/MpvSoftwareRenderer.h"
#include "platform/MpvStillFrameGrabber.h"
#include "platform/VideoFrameTimes.h"
#include "yardstick/BareMpvSeeker.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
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

// A minute of 720p H.264 with AAC sound (key frames every 250 frames, reordered frames, as
// encoders commonly write them) at an ffmpeg rate, made once a rate.
const BenchMediaFile& videoAtRate(const QString& rate)
{
    static std::map<QString, std::unique_ptr<BenchMediaFile>> made;
    std::unique_ptr<BenchMediaFile>& file = made[rate];
    if (!file)
        file = std::make_unique<BenchMediaFile>(
            QStringLiteral("rate-%1.mp4").arg(QString(rate).replace(QLatin1Char('/'), QLatin1Char('-'))),
            QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc2=s=1280x720:r=%1:d=60").arg(rate), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=60"),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                        QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("250"),
                        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
    return *file;
}

// Exact seeks to 60 times of a 30 fps transcript in media whose frames lie off that grid, each
// beside the same seek of a bare libmpv handle (the yardstick), in turns which goes first; the
// goal is at most 1.5 times the yardstick. state.range(0): 0 29.97 fps, 1 25 fps, 2 23.976 fps;
// state.range(1): 1 the player as the program uses it (with the frame times of the file's
// probe), 0 the player without them (as before they were used: a seek and a step back).
void BM_MediaExactSeekOffTheGrid(benchmark::State& state)
{
    static const QString rates[] = {QStringLiteral("30000/1001"), QStringLiteral("25"),
                                    QStringLiteral("24000/1001")};
    const BenchMediaFile& file = videoAtRate(rates[state.range(0)]);
    if (!file.ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    std::shared_ptr<const VideoFrameTimes> times;
    for (const MediaProbeInfo::Stream& stream : MediaProbe().probe(file.path).streams)
        if (stream.type == QLatin1String("video"))
            times = stream.frameTimes;
    if (!times) {
        state.SkipWithError("the probe found no frame times");
        return;
    }
    MpvPlayer player(quiet());
    player.loadFile(file.path);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    if (state.range(1) == 1)
        player.setVideoFrameTimes(times);
    BareMpvSeeker bare(file.path);
    if (!bare.ok()) {
        state.SkipWithError("the bare handle did not open the medium");
        return;
    }
    std::mt19937 random(61);
    std::uniform_int_distribution<int> frame(0, 59 * 30);
    std::vector<double> ours, theirs, ratios;
    int offGrid = 0, wrongFrames = 0, round = 0;
    double load = 0;
    for (auto _ : state) {
        const double at = frame(random) / 30.0;
        const double start = times->startOfFrameAt(at).value_or(at);
        offGrid += std::abs(start - at) > 0.0005 ? 1 : 0;
        double mine = 0, yardstick = 0;
        auto seekOurs = [&] {
            QElapsedTimer clock;
            clock.start();
            player.seekExact(at);
            if (!waitFor(player, &MediaPlayer::seekCompleted))
                return false;
            mine = double(clock.nsecsElapsed()) / 1e6;
            // The frame shown must be the one whose interval holds the time.
            wrongFrames += std::abs(player.doubleProperty("time-pos").value_or(-1) - start) > 0.0005 ? 1 : 0;
            return true;
        };
        auto seekBare = [&] {
            QElapsedTimer clock;
            clock.start();
            if (!bare.seek(at))
                return false;
            yardstick = double(clock.nsecsElapsed()) / 1e6;
            return true;
        };
        const bool done = round++ % 2 == 0 ? seekOurs() && seekBare() : seekBare() && seekOurs();
        if (!done) {
            state.SkipWithError("a seek did not complete");
            return;
        }
        ours.push_back(mine);
        theirs.push_back(yardstick);
        ratios.push_back(mine / yardstick);
        load = std::max(load, loadAverage());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["ours_median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(theirs);
    state.counters["ratio_of_medians"] = median(ours) / median(theirs);
    state.counters["ratio_median"] = median(ratios);
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_p90"] = ratios[std::min(ratios.size() - 1, ratios.size() * 9 / 10)];
    state.counters["off_grid"] = offGrid;
    state.counters["wrong_frames"] = wrongFrames;
    state.counters["load_max"] = load;
}
BENCHMARK(BM_MediaExactSeekOffTheGrid)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// A minute of 720p at 29.97 fps with sound in another container than MP4, made once a kind: 0
// Matroska (H.264, AAC), 1 WebM (VP9, Opus), 2 an MPEG transport stream (H.264, AAC), all with key
// frames every 250 frames, and 3 a transport stream with a key frame every 15 frames (half a
// second, as broadcasters write them).
const BenchMediaFile& videoInContainer(int container)
{
    static std::map<int, std::unique_ptr<BenchMediaFile>> made;
    std::unique_ptr<BenchMediaFile>& file = made[container];
    if (!file) {
        static const char* const names[] = {"container.mkv", "container.webm", "container.ts",
                                            "short-gop.ts"};
        QStringList arguments{
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc2=s=1280x720:r=30000/1001:d=60"),
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=60"),
            QStringLiteral("-g"), container == 3 ? QStringLiteral("15") : QStringLiteral("250")};
        if (container == 1)
            arguments << QStringLiteral("-c:v") << QStringLiteral("libvpx-vp9") << QStringLiteral("-deadline")
                      << QStringLiteral("realtime") << QStringLiteral("-cpu-used") << QStringLiteral("8")
                      << QStringLiteral("-row-mt") << QStringLiteral("1") << QStringLiteral("-b:v")
                      << QStringLiteral("2M") << QStringLiteral("-c:a") << QStringLiteral("libopus");
        else
            arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                      << QStringLiteral("veryfast") << QStringLiteral("-c:a") << QStringLiteral("aac");
        arguments << QStringLiteral("-shortest");
        file = std::make_unique<BenchMediaFile>(QString::fromLatin1(names[container]), arguments);
    }
    return *file;
}

// Where the frames of the file's first video stream start, in presentation order, as the ffmpeg
// tool's prober lists its packets: the truth the seeks are checked against.
std::vector<double> probedFrameStarts(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                   QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    std::vector<double> starts;
    if (!ffprobe.waitForFinished(120000))
        return starts;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        bool ok = false;
        // Some containers add empty fields after the time.
        const double value = line.split(',').first().trimmed().toDouble(&ok);
        if (ok)
            starts.push_back(value);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Exact seeks to 60 times of a 30 fps transcript in 29.97 fps media in other containers than MP4,
// each beside the same seek of a bare libmpv handle and beside that seek followed by a step back
// (the two yardsticks), in turns which goes first. state.range(0): the container, as
// videoInContainer numbers them. The goal: at most 1.5 times the bare seek where the container
// tells where the frames start (Matroska, WebM), at most the bare seek and a step back elsewhere;
// the frame shown always the one whose interval holds the time.
void BM_MediaExactSeekContainers(benchmark::State& state)
{
    const BenchMediaFile& file = videoInContainer(int(state.range(0)));
    if (!file.ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    const std::vector<double> truth = probedFrameStarts(file.path);
    std::shared_ptr<const VideoFrameTimes> times;
    double first = 0, containerStart = 0;
    const MediaProbeInfo info = MediaProbe().probe(file.path);
    containerStart = info.startTime.value_or(0.0);
    for (const MediaProbeInfo::Stream& stream : info.streams)
        if (stream.type == QLatin1String("video")) {
            times = stream.frameTimes;
            first = stream.startTime.value_or(0.0);
        }
    if (truth.size() < 2) {
        state.SkipWithError("the frame starts could not be listed");
        return;
    }
    MpvPlayer player(quiet());
    player.loadFile(file.path);
    if (!waitFor(player, &MediaPlayer::ready)) {
        state.SkipWithError("not ready");
        return;
    }
    player.setVideoFrameTimes(times);
    BareMpvSeeker bare(file.path);
    BareMpvSeeker bareStepping(file.path);
    if (!bare.ok() || !bareStepping.ok()) {
        state.SkipWithError("the bare handle did not open the medium");
        return;
    }
    std::mt19937 random(67);
    std::uniform_int_distribution<int> frame(0, 58 * 30);
    std::vector<double> ours, theirs, stepping;
    int wrongFrames = 0, round = 0;
    double load = 0;
    for (auto _ : state) {
        const double at = first + frame(random) / 30.0;
        const auto after = std::upper_bound(truth.begin(), truth.end(), at + 0.0005);
        const double start = after == truth.begin() ? truth.front() : *(after - 1);
        double mine = 0, yardstick = 0, yardstickStepping = 0;
        auto seekOurs = [&] {
            QElapsedTimer clock;
            clock.start();
            player.seekExact(at);
            if (!waitFor(player, &MediaPlayer::seekCompleted))
                return false;
            mine = double(clock.nsecsElapsed()) / 1e6;
            wrongFrames += std::abs(player.doubleProperty("time-pos").value_or(-1) - start) > 0.0005 ? 1 : 0;
            return true;
        };
        // The bare handles count from the container's start.
        auto seekBare = [&] {
            QElapsedTimer clock;
            clock.start();
            if (!bare.seek(at - containerStart))
                return false;
            yardstick = double(clock.nsecsElapsed()) / 1e6;
            return true;
        };
        auto seekBareAndStepBack = [&] {
            QElapsedTimer clock;
            clock.start();
            if (!bareStepping.seek(at - containerStart) || !bareStepping.stepBack())
                return false;
            yardstickStepping = double(clock.nsecsElapsed()) / 1e6;
            return true;
        };
        bool done = false;
        switch (round++ % 3) {
        case 0:
            done = seekOurs() && seekBare() && seekBareAndStepBack();
            break;
        case 1:
            done = seekBare() && seekBareAndStepBack() && seekOurs();
            break;
        default:
            done = seekBareAndStepBack() && seekOurs() && seekBare();
            break;
        }
        if (!done) {
            state.SkipWithError("a seek did not complete");
            return;
        }
        ours.push_back(mine);
        theirs.push_back(yardstick);
        stepping.push_back(yardstickStepping);
        load = std::max(load, loadAverage());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["ours_median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(theirs);
    state.counters["bare_step_median_ms"] = median(stepping);
    state.counters["ratio_to_bare"] = median(ours) / median(theirs);
    state.counters["ratio_to_bare_step"] = median(ours) / median(stepping);
    state.counters["frame_times_known"] = times ? 1 : 0;
    state.counters["wrong_frames"] = wrongFrames;
    state.counters["load_max"] = load;
}
BENCHMARK(BM_MediaExactSeekContainers)->DenseRange(0, 3)->Iterations(60)->Unit(benchmark::kMillisecond);

// A two-hour file for measuring what reading frame times as they are needed costs: a minute of
// small 29.97 fps video with sound, key frames every 250 frames, copied 120 times over into one
// file. state.range(0): 0 Matroska, 1 a transport stream.
struct LongFile
{
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    explicit LongFile(int container)
    {
        const QString extension = container == 0 ? QStringLiteral("mkv") : QStringLiteral("ts");
        const QString minute = dir.filePath(QStringLiteral("minute.") + extension);
        path = dir.filePath(QStringLiteral("two-hours.") + extension);
        auto run = [](const QStringList& arguments) {
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                     QStringLiteral("error"), QStringLiteral("-y")} +
                             arguments);
            return ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                   ffmpeg.exitCode() == 0;
        };
        const QString list = dir.filePath(QStringLiteral("list.txt"));
        QFile listFile(list);
        if (!listFile.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < 120; ++i)
            listFile.write(QStringLiteral("file '%1'\n").arg(minute).toUtf8());
        listFile.close();
        ok =
            run({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=s=320x240:r=30000/1001:d=60"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=60"), QStringLiteral("-g"),
                 QStringLiteral("250"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                 QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"),
                 QStringLiteral("aac"), QStringLiteral("-shortest"), minute}) &&
            run({QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
                 QStringLiteral("-i"), list, QStringLiteral("-c"), QStringLiteral("copy"), path});
    }
};

// What the frame times of a two-hour Matroska file or transport stream cost: the probe that opens
// the medium (which reads none of them), the first answer (which opens the file for them), and
// answers at random times after it, each a seek's worth of reading.
void BM_MediaFrameTimesOfALongFile(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<LongFile>> made;
    std::unique_ptr<LongFile>& file = made[int(state.range(0))];
    if (!file)
        file = std::make_unique<LongFile>(int(state.range(0)));
    if (!file->ok) {
        state.SkipWithError("ffmpeg could not make the media");
        return;
    }
    std::vector<double> probes, firsts, answers;
    std::mt19937 random(71);
    std::uniform_real_distribution<double> at(0.0, 7190.0);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const MediaProbeInfo info = MediaProbe().probe(file->path);
        probes.push_back(double(clock.nsecsElapsed()) / 1e6);
        std::shared_ptr<const VideoFrameTimes> times;
        double first = 0;
        for (const MediaProbeInfo::Stream& stream : info.streams)
            if (stream.type == QLatin1String("video")) {
                times = stream.frameTimes;
                first = stream.startTime.value_or(0.0);
            }
        if (!times) {
            state.SkipWithError("no frame times");
            return;
        }
        clock.restart();
        if (!times->frameAt(first + 3600.0)) {
            state.SkipWithError("no answer");
            return;
        }
        firsts.push_back(double(clock.nsecsElapsed()) / 1e6);
        for (int i = 0; i < 20; ++i) {
            clock.restart();
            if (!times->frameAt(first + at(random))) {
                state.SkipWithError("no answer");
                return;
            }
            answers.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["probe_median_ms"] = median(probes);
    state.counters["first_answer_median_ms"] = median(firsts);
    state.counters["answer_median_ms"] = median(answers);
    state.counters["answer_max_ms"] = *std::max_element(answers.begin(), answers.end());
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_MediaFrameTimesOfALongFile)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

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
