#include "core/Logger.h"
#include "core/LoggerFile.h"
#include "core/ZDK_Broadcaster.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class CountingListener : public ZDK_Listener
{
public:
    void handleMessage(const ZDK_MessagePtr&) override { ++count; }
    qint64 count = 0;
};

class BenchSender
{
};

// One broadcast to a broadcaster holding as many type subscriptions as a session with several
// open windows has; a quarter of them match.
void BM_BroadcastTypeMessage(benchmark::State& state)
{
    ZDK_Broadcaster broadcaster;
    std::vector<std::unique_ptr<CountingListener>> listeners;
    const char* types[] = {"transcript.change", "transcript.dirty", "media.provider", "preference.changed"};
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<CountingListener>());
        broadcaster.addTypeListener(listeners.back().get(), nullptr, QString::fromLatin1(types[i % 4]));
    }
    BenchSender sender;
    for (auto _ : state) {
        broadcaster.broadcastMessage(&sender, QStringLiteral("media.provider"), {7});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BroadcastTypeMessage)->Arg(8)->Arg(64);

// One log entry appended to a real file (opened and closed per entry).
void BM_LogFileAppend(benchmark::State& state)
{
    QTemporaryDir folder;
    LoggerFile file(folder.filePath(QStringLiteral("verbexa_log.txt")), LoggerFile::DefaultMaxSize,
                    LoggerFile::DefaultTruncatedSize);
    const QDateTime date = QDateTime::currentDateTime();
    for (auto _ : state) {
        file.log(date, QStringLiteral("INFO"), QStringLiteral("bench"),
                 QStringLiteral("an ordinary log message"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFileAppend);

// Cutting a log just over the limit back to its last 500,000 characters at start-up.
void BM_LogCutBack(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("verbexa_log.txt"));
    const QByteArray body = QByteArray("2026-12-19 04:05:06 INFO [bench] line of the log\n").repeated(210000);
    for (auto _ : state) {
        state.PauseTiming();
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(body) != body.size()) {
            state.SkipWithError("cannot write the log");
            return;
        }
        out.close();
        state.ResumeTiming();
        LoggerFile file(path, LoggerFile::DefaultMaxSize, LoggerFile::DefaultTruncatedSize);
    }
    state.counters["kept_bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["written_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_LogCutBack)->Unit(benchmark::kMillisecond);

} // namespace
