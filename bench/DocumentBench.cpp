// Opening and saving a document with a 10 MB transcript, beside a plain read and a plain write of
// the same bytes (with and without the sync to disk that every document save makes).
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "settings/ZDK_DictionaryFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct DocumentBenchFiles
{
    DocumentBenchFiles()
    {
        Logger::setLevel(Logger::LevelCritical);
        const QString line =
            QStringLiteral("[01:02:03.04] Speaker: a line of transcript text, with = and \\ in it.\n");
        text = line.repeated(10 * 1024 * 1024 / static_cast<int>(line.size()) + 1);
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
