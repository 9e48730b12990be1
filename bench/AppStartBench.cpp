// How long the program takes to start, as a user starts it on a private home folder: from process
// start to the first transcript window drawn on screen, and to the end of its start-up chain.
// Two starts: a first start (no saved layout: the untitled window and the palettes), and a start
// that brings back ten documents of 1 MB each from the layout a first run with them saved.
//
// The chain holds two deliberate delays: one 200 ms tick that gathers the launch events, and
// 1000 ms with the splash before the services start. The "withoutDelays" counters are the times
// less those 1200 ms; "sinceEntry" is the program's own count from its entry point, so the time
// before it (loading the program and its libraries) is the difference. The program runs on the
// offscreen platform unless QT_QPA_PLATFORM names another (xcb under an X server, for instance).
//
// The splash: from process start to the splash drawn on screen, in rounds that alternate the
// program with a minimal Qt Widgets program (bench/yardstick) on the same display, so that the
// machine's load weighs on both alike. Run it under an X server with QT_QPA_PLATFORM=xcb (for
// instance xvfb-run); VERBEXA_BENCH_START_ROUNDS sets the number of rounds (default 20).
#include "core/Logger.h"
#include "document/TranscriptDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr double DeliberateDelaysMs = 200 + 1000;
constexpr int RestoredDocuments = 10;

QString settingsFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral(".local/share/Verbexa"));
}

void writeMegabyteDocument(const QString& path)
{
    const QString line = QStringLiteral("[01:02:03.04] Speaker: a line of transcript text to start with.\n");
    TranscriptDocument doc;
    doc.setTranscript(
        TranscriptContent::fromString(line.repeated(1024 * 1024 / static_cast<int>(line.size()))));
    doc.backend().setFile(FileUtilities::Item(path));
    if (doc.save() != FileBackend::SaveResultSaved)
        std::abort();
}

struct StartBenchFiles
{
    StartBenchFiles()
    {
        Logger::setLevel(Logger::LevelCritical);
        for (const QTemporaryDir* home : {&firstHome, &restoreHome}) {
            QDir().mkpath(settingsFolder(*home));
            QFile file(settingsFolder(*home) + QStringLiteral("/settings.json"));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(R"({"__type__": "settings", "__schema__": 30, "first.time.user": false,)"
                           R"( "autoupdate.enabled": false})") < 0)
                std::abort();
        }
        for (int i = 1; i <= RestoredDocuments; ++i) {
            const QString path = documents.filePath(QStringLiteral("megabyte-%1.verdoc").arg(i));
            writeMegabyteDocument(path);
            documentPaths.append(path);
        }
    }
    QTemporaryDir firstHome;
    QTemporaryDir restoreHome;
    QTemporaryDir documents;
    QStringList documentPaths;
};

StartBenchFiles& files()
{
    static StartBenchFiles f;
    return f;
}

QProcessEnvironment environmentFor(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/verbexa");
}

struct StartTimes
{
    double firstWindowMs = -1;
    double firstWindowSinceEntryMs = -1;
    double completeMs = -1;
};

// Starts the program, waits for both of its lines, then ends it without its quit, so that the
// saved layout stays as it was for the next start.
StartTimes startOnce(const QTemporaryDir& home)
{
    QProcess program;
    QProcessEnvironment env = environmentFor(home);
    env.insert(QStringLiteral("VERBEXA_TEST_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    static const QRegularExpression shownLine(
        QStringLiteral(R"(first transcript window shown after (\d+) ms)"));
    StartTimes times;
    QElapsedTimer clock;
    clock.start();
    program.start(programPath(), {});
    QByteArray output;
    while ((times.firstWindowMs < 0 || times.completeMs < 0) && program.waitForReadyRead(30000)) {
        output += program.readAll();
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QRegularExpressionMatch shown = shownLine.match(QString::fromUtf8(output));
        if (times.firstWindowMs < 0 && shown.hasMatch()) {
            times.firstWindowMs = now;
            times.firstWindowSinceEntryMs = shown.captured(1).toDouble();
        }
        if (times.completeMs < 0 && output.contains("start-up complete"))
            times.completeMs = now;
    }
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(30000);
    }
    return times;
}

void runStarts(benchmark::State& state, const QTemporaryDir& home, bool firstStart)
{
    StartTimes total;
    total.firstWindowMs = total.firstWindowSinceEntryMs = total.completeMs = 0;
    for (auto _ : state) {
        if (firstStart) {
            QFile::remove(settingsFolder(home) + QStringLiteral("/uistate.json"));
            QFile::remove(settingsFolder(home) + QStringLiteral("/recents.bin"));
        }
        const StartTimes times = startOnce(home);
        if (times.firstWindowMs < 0 || times.completeMs < 0) {
            state.SkipWithError("the program did not report its first window and its start-up complete");
            return;
        }
        state.SetIterationTime(times.firstWindowMs / 1000);
        total.firstWindowMs += times.firstWindowMs;
        total.firstWindowSinceEntryMs += times.firstWindowSinceEntryMs;
        total.completeMs += times.completeMs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["firstWindow_ms"] = total.firstWindowMs / n;
    state.counters["firstWindowWithoutDelays_ms"] = total.firstWindowMs / n - DeliberateDelaysMs;
    state.counters["firstWindowSinceEntry_ms"] = total.firstWindowSinceEntryMs / n;
    state.counters["startupComplete_ms"] = total.completeMs / n;
    state.counters["completeWithoutDelays_ms"] = total.completeMs / n - DeliberateDelaysMs;
    state.counters["deliberateDelays_ms"] = DeliberateDelaysMs;
}

void BM_AppFirstStart(benchmark::State& state)
{
    runStarts(state, files().firstHome, true);
}

// The layout is seeded as a user seeds it: one run with the documents on the command line, quit
// through File > Quit.
void BM_AppStartRestoringTenMegabyteDocuments(benchmark::State& state)
{
    const QTemporaryDir& home = files().restoreHome;
    if (!QFile::exists(settingsFolder(home) + QStringLiteral("/uistate.json"))) {
        QProcess seed;
        QProcessEnvironment env = environmentFor(home);
        env.insert(QStringLiteral("VERBEXA_TEST_QUIT_WHEN_STARTED"), QStringLiteral("1"));
        seed.setProcessEnvironment(env);
        seed.setProcessChannelMode(QProcess::MergedChannels);
        seed.start(programPath(), files().documentPaths);
        if (!seed.waitForFinished(60000) || seed.exitCode() != 0 ||
            !QFile::exists(settingsFolder(home) + QStringLiteral("/uistate.json"))) {
            state.SkipWithError("the seeding run did not save its layout");
            return;
        }
    }
    runStarts(state, home, false);
}

// Starts the program and waits for the line matching shownLine; returns the time from the start to
// that line and the number the line gives (the program's own count since its entry), or -1 for both
// when it never came.
std::pair<double, double> timeUntilShown(const QString& path, const QProcessEnvironment& env,
                                         const QRegularExpression& shownLine)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(path, {});
    QByteArray output;
    std::pair<double, double> times{-1, -1};
    while (times.first < 0 && program.waitForReadyRead(30000)) {
        output += program.readAll();
        const QRegularExpressionMatch shown = shownLine.match(QString::fromUtf8(output));
        if (shown.hasMatch())
            times = {static_cast<double>(clock.nsecsElapsed()) / 1e6, shown.captured(1).toDouble()};
    }
    program.kill();
    program.waitForFinished(30000);
    return times;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The splash drawn, against the minimal Qt Widgets program's window drawn, in alternating rounds
// (which goes first alternates too). The launch tick (200 ms) comes before the splash by design;
// the "lessLaunchTick" figures take it off, and the ratio the goal speaks of is that one's.
void BM_AppSplashAgainstMinimalQt(benchmark::State& state)
{
    const int rounds = std::max(3, qEnvironmentVariableIntValue("VERBEXA_BENCH_START_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("VERBEXA_BENCH_START_ROUNDS")
                                       : 20);
    constexpr double LaunchTickMs = 200;
    const QTemporaryDir& home = files().firstHome;
    QProcessEnvironment programEnv = environmentFor(home);
    programEnv.insert(QStringLiteral("VERBEXA_TEST_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    const QProcessEnvironment minimalEnv = environmentFor(home);
    static const QRegularExpression splashLine(QStringLiteral(R"(splash shown after (\d+) ms)"));
    static const QRegularExpression minimalLine(QStringLiteral(R"(window shown after (\d+) ms)"));
    const QString minimalPath =
        QCoreApplication::applicationDirPath() + QStringLiteral("/verbexa_minimal_qt_start");
    std::vector<double> program, programEntry, minimal, minimalEntry, ratios;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            std::pair<double, double> p, m;
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (round % 2 == 0))
                    p = timeUntilShown(programPath(), programEnv, splashLine);
                else
                    m = timeUntilShown(minimalPath, minimalEnv, minimalLine);
            }
            if (p.first < 0 || m.first < 0) {
                state.SkipWithError("the program or the minimal Qt program did not say its window was drawn");
                return;
            }
            program.push_back(p.first);
            programEntry.push_back(p.second);
            minimal.push_back(m.first);
            minimalEntry.push_back(m.second);
            ratios.push_back((p.first - LaunchTickMs) / m.first);
        }
        state.SetIterationTime(percentile(program, 0.5) / 1000);
    }
    const double programMedian = percentile(program, 0.5);
    const double minimalMedian = percentile(minimal, 0.5);
    state.counters["splash_median_ms"] = programMedian;
    state.counters["splash_p95_ms"] = percentile(program, 0.95);
    state.counters["splashLessLaunchTick_median_ms"] = programMedian - LaunchTickMs;
    state.counters["splashLessLaunchTick_p95_ms"] = percentile(program, 0.95) - LaunchTickMs;
    state.counters["splashSinceEntry_median_ms"] = percentile(programEntry, 0.5);
    state.counters["beforeEntry_median_ms"] = programMedian - percentile(programEntry, 0.5);
    state.counters["minimal_median_ms"] = minimalMedian;
    state.counters["minimal_p95_ms"] = percentile(minimal, 0.95);
    state.counters["minimalBeforeEntry_median_ms"] = minimalMedian - percentile(minimalEntry, 0.5);
    state.counters["ratioLessLaunchTick_median"] = (programMedian - LaunchTickMs) / minimalMedian;
    state.counters["ratioLessLaunchTick_p95"] = percentile(ratios, 0.95);
    state.counters["rounds"] = rounds;
}

} // namespace

BENCHMARK(BM_AppSplashAgainstMinimalQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppStartRestoringTenMegabyteDocuments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
