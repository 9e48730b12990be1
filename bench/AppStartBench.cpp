// How long the program takes to start: from process start to the end of its start-up chain (the
// event loop then idles), with no document and with one 1 MB document on the command line. The
// program is started as a user starts it, on a private home folder. The chain holds two deliberate
// delays (one 200 ms tick for the launch events, 1000 ms before the services start); the counter
// "withoutDelays_ms" is the time less those 1200 ms.
#include "core/Logger.h"
#include "document/TranscriptDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr double DeliberateDelaysMs = 200 + 1000;

struct StartBenchFiles
{
    StartBenchFiles()
    {
        Logger::setLevel(Logger::LevelCritical);
        const QString settings = home.filePath(QStringLiteral(".local/share/Verbexa"));
        QDir().mkpath(settings);
        QFile file(settings + QStringLiteral("/settings.json"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"__type__": "settings", "__schema__": 30, "first.time.user": false,)"
                       R"( "autoupdate.enabled": false})") < 0)
            std::abort();
        file.close();

        const QString line =
            QStringLiteral("[01:02:03.04] Speaker: a line of transcript text to start with.\n");
        TranscriptDocument doc;
        doc.setTranscript(
            TranscriptContent::fromString(line.repeated(1024 * 1024 / static_cast<int>(line.size()))));
        document = documents.filePath(QStringLiteral("megabyte.verdoc"));
        doc.backend().setFile(FileUtilities::Item(document));
        if (doc.save() != FileBackend::SaveResultSaved)
            std::abort();
    }
    QTemporaryDir home;
    QTemporaryDir documents;
    QString document;
};

StartBenchFiles& files()
{
    static StartBenchFiles f;
    return f;
}

// Starts the program and answers the milliseconds until it reports its start-up complete, or a
// negative number when it did not.
double startOnce(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = files().home.path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VERBEXA_TEST_QUIT_WHEN_STARTED"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/verbexa"), arguments);
    QByteArray output;
    double elapsed = -1;
    while (program.waitForReadyRead(30000)) {
        output += program.readAll();
        if (output.contains("start-up complete")) {
            elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    program.waitForFinished(30000);
    return elapsed;
}

void runStarts(benchmark::State& state, const QStringList& arguments)
{
    double total = 0;
    for (auto _ : state) {
        const double ms = startOnce(arguments);
        if (ms < 0) {
            state.SkipWithError("the program did not report its start-up complete");
            return;
        }
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["startupComplete_ms"] = mean;
    state.counters["withoutDelays_ms"] = mean - DeliberateDelaysMs;
}

void BM_AppStartNoDocument(benchmark::State& state)
{
    runStarts(state, {});
}

void BM_AppStartOneMegabyteDocument(benchmark::State& state)
{
    runStarts(state, {files().document});
}

} // namespace

BENCHMARK(BM_AppStartNoDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppStartOneMegabyteDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
