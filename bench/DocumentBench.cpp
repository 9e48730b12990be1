// Opening and saving a document with a 10 MB transcript (of six kinds of text), beside a plain
// read and a plain write of the same bytes (with and without the sync to disk that every document
// save makes). Opening is also measured against a plain read and decode in alternating rounds,
// warm (in this process) and fresh (each round in two new processes of this program), at 10 and
// 100 MB; saving against a plain write and sync of the same bytes in alternating rounds.
#include "BenchChild.h"
#include "BenchClock.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "settings/KeyValueKernels.h"
#include "settings/ZDK_DictionaryFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include <unistd.h>

namespace {

// The transcript's lines, each kind a road of its own through the reader and the writer: English
// with the characters the file escapes; German, whose letters take two bytes and dashes three;
// data pasted from elsewhere, with tabs, backslashes and "=" every few bytes (nearly every block
// of the file holds several escapes); Chinese and Japanese, whose letters take three bytes;
// messages full of emoji, which take four; and a million lines of ten bytes, each line end an
// escape of its own.
enum class BenchText { Plain, Accented, EscapeDense, Cjk, Emoji, ShortLines };

QString benchLine(BenchText kind)
{
    switch (kind) {
    case BenchText::Plain:
        break;
    case BenchText::Accented:
        return QStringLiteral("[01:02:03.04] Sprecherin: für die Woche – äh, ja, schön größer.\n");
    case BenchText::EscapeDense:
        return QStringLiteral("a=1\tb=2\tC:\\dir\\f.txt\tx=y=z\t\\\\srv\\share\tk=v;w=\\\n");
    case BenchText::Cjk:
        return QStringLiteral(
            "[01:02:03.04] 話者A：えーと、今日の会議の議事録を書き起こします。这是一行中文转录文本。\n");
    case BenchText::Emoji:
        return QStringLiteral("[01:02:03.04] 😀😃 yes 👍👍 great 🎉🎉🎉 ok 😂😂 thanks 🙏❤\uFE0F🔥\n");
    case BenchText::ShortLines:
        return QStringLiteral("00:01 abc\n");
    }
    return QStringLiteral("[01:02:03.04] Speaker: a line of transcript text, with = and \\ in it.\n");
}

struct DocumentBenchFiles
{
    explicit DocumentBenchFiles(int megabytes = 10, BenchText kind = BenchText::Plain)
    {
        Logger::setLevel(Logger::LevelCritical);
        // As many lines as make the size in UTF-8, as the file holds them.
        const QString line = benchLine(kind);
        text = line.repeated(megabytes * 1024 * 1024 / static_cast<int>(line.toUtf8().size()) + 1);
        document = folder.filePath(QStringLiteral("bench.verdoc"));
        plain = folder.filePath(QStringLiteral("plain.txt"));
        TranscriptDocument doc;
        doc.setTranscript(TranscriptContent::fromString(text));
        doc.setMedia(
            MediaReference::newURLReference(QStringLiteral("https://media.example/talk.mp4"), std::nullopt));
        doc.backend().setFile(FileUtilities::Item(document));
        if (doc.save() != FileBackend::SaveResultSaved)
            std::abort();
        QFile file(document);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
    QTemporaryDir folder;
    QString text;
    QString document;
    QString plain;
    QByteArray bytes;
};

DocumentBenchFiles& files()
{
    static DocumentBenchFiles f;
    return f;
}

DocumentBenchFiles& filesOfSize(int megabytes, BenchText kind = BenchText::Plain)
{
    static std::map<std::pair<int, BenchText>, std::unique_ptr<DocumentBenchFiles>> cache;
    std::unique_ptr<DocumentBenchFiles>& f = cache[{megabytes, kind}];
    if (!f)
        f = std::make_unique<DocumentBenchFiles>(megabytes, kind);
    return *f;
}

// The benchmark's second argument: the kind of transcript, in the order of BenchText.
BenchText textOf(const benchmark::State& state)
{
    return static_cast<BenchText>(state.range(1));
}

// Every kind of transcript, at 10 MB.
void everyText(benchmark::internal::Benchmark* bench)
{
    for (int kind = 0; kind <= static_cast<int>(BenchText::ShortLines); ++kind)
        bench->Args({10, kind});
    bench->ArgNames({"MB", "text"});
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

// The yardstick: the file's bytes read and decoded as one text.
void plainReadAndDecode(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    benchmark::DoNotOptimize(text);
}

void openDocument(const QString& path)
{
    auto doc = TranscriptDocument::openFile(FileUtilities::Item(path));
    if (!doc)
        std::abort();
    benchmark::DoNotOptimize(doc);
}

// Each round: the plain read and decode, then the open, of the same file; the ratio of the two
// times (the thread's CPU time) of each round, its median and 95th percentile.
void BM_DocumentOpenVsPlainRead(benchmark::State& state)
{
    DocumentBenchFiles& f = filesOfSize(static_cast<int>(state.range(0)), textOf(state));
    using Clock = ThreadCpuClock;
    std::vector<double> plainMs;
    std::vector<double> openMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainReadAndDecode(f.document);
        const auto t1 = Clock::now();
        openDocument(f.document);
        const auto t2 = Clock::now();
        plainMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        openMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratios.push_back(openMs.back() / plainMs.back());
    }
    state.counters["plainMs_median"] = percentile(plainMs, 0.5);
    state.counters["openMs_median"] = percentile(openMs, 0.5);
    state.counters["openMs_p95"] = percentile(openMs, 0.95);
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_p95"] = percentile(ratios, 0.95);
}
BENCHMARK(BM_DocumentOpenVsPlainRead)->Apply(everyText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DocumentOpenVsPlainRead)
    ->Args({100, 0})
    ->ArgNames({"MB", "text"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

// In a fresh process the memory is new: every page a step touches is a page fault. Each child
// measures its one step itself (its CPU time), from after its start-up to the end of the step.
double timedInChild(const QString& task, const QString& path)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(BenchChild::TaskVariable, task + QLatin1Char(':') + path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

const bool registeredChildren = [] {
    const auto timed = [](void (*step)(const QString&)) {
        return [step](const QString& path) {
            const auto start = ThreadCpuClock::now();
            step(path);
            return std::chrono::duration<double, std::milli>(ThreadCpuClock::now() - start).count();
        };
    };
    BenchChild::add(QStringLiteral("plain-read"), timed(plainReadAndDecode));
    BenchChild::add(QStringLiteral("document-open"), timed(openDocument));
    return true;
}();

void BM_DocumentOpenVsPlainReadFresh(benchmark::State& state)
{
    DocumentBenchFiles& f = filesOfSize(static_cast<int>(state.range(0)));
    std::vector<double> plainMs;
    std::vector<double> openMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double plain = timedInChild(QStringLiteral("plain-read"), f.document);
        const double open = timedInChild(QStringLiteral("document-open"), f.document);
        if (plain <= 0 || open <= 0) {
            state.SkipWithError("a child failed");
            return;
        }
        plainMs.push_back(plain);
        openMs.push_back(open);
        ratios.push_back(open / plain);
    }
    state.counters["plainMs_median"] = percentile(plainMs, 0.5);
    state.counters["openMs_median"] = percentile(openMs, 0.5);
    state.counters["openMs_p95"] = percentile(openMs, 0.95);
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_p95"] = percentile(ratios, 0.95);
}
BENCHMARK(BM_DocumentOpenVsPlainReadFresh)
    ->Arg(10)
    ->Arg(100)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

void BM_DocumentOpen10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    for (auto _ : state) {
        auto doc = TranscriptDocument::openFile(FileUtilities::Item(f.document));
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_DocumentOpen10MB)->Unit(benchmark::kMillisecond);

void BM_DocumentSave10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    auto doc = TranscriptDocument::openFile(FileUtilities::Item(f.document));
    for (auto _ : state) {
        doc->setDirty(true, false);
        if (doc->save() != FileBackend::SaveResultSaved)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_DocumentSave10MB)->Unit(benchmark::kMillisecond);

// The yardstick of a save: the document's bytes written to a file of their own and synced.
void plainWriteAndSync(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.flush();
    ::fsync(file.handle());
}

// Each round: the plain write and sync, then a save of the open document (its file unchanged on
// disk since the last save, as between two saves of a transcriber); the ratio of the two wall
// times (both wait for the disk) of each round, its median and 95th percentile.
void BM_DocumentSaveVsPlainWrite(benchmark::State& state)
{
    DocumentBenchFiles& f = filesOfSize(10, textOf(state));
    auto doc = TranscriptDocument::openFile(FileUtilities::Item(f.document));
    using Clock = std::chrono::steady_clock;
    std::vector<double> plainMs;
    std::vector<double> saveMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainWriteAndSync(f.plain, f.bytes);
        const auto t1 = Clock::now();
        doc->setDirty(true, false);
        if (doc->save() != FileBackend::SaveResultSaved)
            state.SkipWithError("save failed");
        const auto t2 = Clock::now();
        plainMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        saveMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratios.push_back(saveMs.back() / plainMs.back());
    }
    state.counters["plainMs_median"] = percentile(plainMs, 0.5);
    state.counters["saveMs_median"] = percentile(saveMs, 0.5);
    state.counters["saveMs_p95"] = percentile(saveMs, 0.95);
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_p95"] = percentile(ratios, 0.95);
}
BENCHMARK(BM_DocumentSaveVsPlainWrite)->Apply(everyText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The key=value layer alone: the document file's bytes to its elements and back.
void BM_KeyValueParse10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    for (auto _ : state) {
        QVariantMap elements;
        ZDK_DictionaryFile reader;
        if (!reader.parse(elements, f.bytes))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_KeyValueParse10MB)->Unit(benchmark::kMillisecond);

// The key=value reader and writer alone, in each form of their block loops (scalar, SSE2,
// SSSE3, AVX2), over each kind of transcript, beside their yardsticks in alternating rounds: the
// reading beside QString::fromUtf8 of the same bytes, the writing beside QString::toUtf8 of the
// same text (the thread's CPU time of each; the ratio of each round, its median). What each form
// is worth, with the file system left out.
void BM_KeyValueParseByForm(benchmark::State& state)
{
    DocumentBenchFiles& f = filesOfSize(10, textOf(state));
    const auto path = static_cast<KeyValueKernels::Path>(state.range(2));
    if (!KeyValueKernels::supports(path)) {
        state.SkipWithError("this processor lacks the form");
        return;
    }
    const KeyValueKernels::Path active = KeyValueKernels::activePath();
    KeyValueKernels::useActivePath(path);
    using Clock = ThreadCpuClock;
    std::vector<double> plainMs;
    std::vector<double> parseMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QString text = QString::fromUtf8(f.bytes);
        benchmark::DoNotOptimize(text);
        const auto t1 = Clock::now();
        QVariantMap elements;
        ZDK_DictionaryFile reader;
        if (!reader.parse(elements, f.bytes))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(elements);
        const auto t2 = Clock::now();
        plainMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        parseMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratios.push_back(parseMs.back() / plainMs.back());
    }
    KeyValueKernels::useActivePath(active);
    state.counters["plainMs_median"] = percentile(plainMs, 0.5);
    state.counters["parseMs_median"] = percentile(parseMs, 0.5);
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_p95"] = percentile(ratios, 0.95);
}

void BM_KeyValueToBytesByForm(benchmark::State& state)
{
    DocumentBenchFiles& f = filesOfSize(10, textOf(state));
    const auto path = static_cast<KeyValueKernels::Path>(state.range(2));
    if (!KeyValueKernels::supports(path)) {
        state.SkipWithError("this processor lacks the form");
        return;
    }
    QVariantMap elements;
    ZDK_DictionaryFile dictFile;
    dictFile.parse(elements, f.bytes);
    const KeyValueKernels::Path active = KeyValueKernels::activePath();
    KeyValueKernels::useActivePath(path);
    using Clock = ThreadCpuClock;
    std::vector<double> plainMs;
    std::vector<double> writeMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QByteArray plain = f.text.toUtf8();
        benchmark::DoNotOptimize(plain);
        const auto t1 = Clock::now();
        const QByteArray bytes = dictFile.toBytes(elements, true);
        benchmark::DoNotOptimize(bytes);
        const auto t2 = Clock::now();
        plainMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        writeMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratios.push_back(writeMs.back() / plainMs.back());
    }
    KeyValueKernels::useActivePath(active);
    state.counters["plainMs_median"] = percentile(plainMs, 0.5);
    state.counters["writeMs_median"] = percentile(writeMs, 0.5);
    state.counters["ratio_median"] = percentile(ratios, 0.5);
    state.counters["ratio_p95"] = percentile(ratios, 0.95);
}

void everyTextAndForm(benchmark::internal::Benchmark* bench)
{
    for (int kind = 0; kind <= static_cast<int>(BenchText::ShortLines); ++kind) {
        for (int form = 0; form <= static_cast<int>(KeyValueKernels::Path::Avx2); ++form)
            bench->Args({10, kind, form});
    }
    bench->ArgNames({"MB", "text", "form"});
}
BENCHMARK(BM_KeyValueParseByForm)->Apply(everyTextAndForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KeyValueToBytesByForm)->Apply(everyTextAndForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_KeyValueToBytes10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    QVariantMap elements;
    ZDK_DictionaryFile dictFile;
    dictFile.parse(elements, f.bytes);
    for (auto _ : state) {
        const QByteArray bytes = dictFile.toBytes(elements, true);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_KeyValueToBytes10MB)->Unit(benchmark::kMillisecond);

void BM_PlainRead10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    for (auto _ : state) {
        QFile file(f.document);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_PlainRead10MB)->Unit(benchmark::kMillisecond);

void BM_PlainWrite10MB(benchmark::State& state)
{
    DocumentBenchFiles& f = files();
    for (auto _ : state) {
        QFile file(f.plain);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(f.text.toUtf8());
        if (state.range(0) != 0) {
            file.flush();
            ::fsync(file.handle());
        }
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_PlainWrite10MB)->Arg(0)->Arg(1)->ArgName("synced")->Unit(benchmark::kMillisecond);

} // namespace
