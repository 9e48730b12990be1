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

#include <cstdlib>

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

} // namespace

BENCHMARK(BM_AppFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppStartRestoringTenMegabyteDocuments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
