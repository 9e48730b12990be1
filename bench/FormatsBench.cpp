// Exporting 100,000 captions to SubRip, WebVTT and XML, and importing a transcript of the same
// captions as plain text, beside the yardstick: ffmpeg reading the same SubRip file and writing it
// out again ("ffmpeg -i captions.srt -f srt out.srt"), process start included. Importing the same
// captions as the program's own tab-delimited export, in alternating rounds beside a plain read of
// the file split into lines and fields.
#include "BenchClock.h"
#include "BenchSamples.h"
#include "BracketedTimeCodeWindow.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataFormatFactory.h"
#include "formats/ImportTextField.h"
#include "formats/PlainTextFormat.h"
#include "formats/SubripFormat.h"
#include "formats/TabDelimitedFormat.h"
#include "formats/TranscriptImporter.h"
#include "formats/WebVTTFormat.h"
#include "formats/XMLFormat.h"
#include "transcript/TranscriptContent.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Sets the length of the transcript and, through endTime, the end of the last caption.
constexpr int kCaptions = 100000;
// The frame field of the generated timecodes, the document and the importers use this one rate;
// they must agree, or the frame numbers would mean other times.
constexpr qint64 kRate = 30;

// Receives the imported text in memory, with no widget in the timing. Since insert replaces the
// text outright, selectAll has nothing to do.
class BenchField : public ImportTextField
{
public:
    void selectAll() override {}
    void insert(const QString& inserted) override { text = inserted; }
    QString text;
};

// One caption every ten frames at 30 fps, so the last starts after nine hours.
QString captionTranscript()
{
    QString text;
    // A line with a five-digit caption number has 56 characters. The shorter early lines make up
    // for the last one, which has 57, so the string need not grow.
    text.reserve(kCaptions * 56);
    for (int n = 0; n < kCaptions; ++n) {
        // For n = 4 this is 40 frames, which is 1 s and 10 frames, written [00:00:01.10]. The
        // last, n = 99999, gives 999990 frames or 33333 s, written [09:15:33.00].
        const qint64 frames = qint64(n) * 10;
        const qint64 seconds = frames / kRate;
        text += QStringLiteral("[%1:%2:%3.%4] Caption %5, a line of transcript text.\n")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg(frames % kRate, 2, 10, QLatin1Char('0'))
                    .arg(n + 1);
    }
    return text;
}

// Holds the inputs the benchmarks share: the document and the same captions as plain text, SubRip
// and a tab-delimited table. The member initialisers run before the constructor body, so the
// folder and the end time are ready when the files are written. A failed step aborts the run, as
// later figures would rest on a missing or partial file.
struct FormatsBenchFiles
{
    FormatsBenchFiles()
    {
        Logger::setLevel(Logger::LevelCritical);
        // Both import benchmarks call files() before their first doImport(), so this has run by
        // then.
        ForeignDataFormatFactory::install();
        document.setTimecodeFPS(kRate);
        const QString transcript = captionTranscript();
        document.setTranscript(TranscriptContent::fromString(transcript));
        transcriptFile = folder.filePath(QStringLiteral("transcript.txt"));
        QFile file(transcriptFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(transcript.toUtf8()) < 0)
            std::abort();
        // Closing flushes the buffered bytes, so an importer opening the path finds the complete
        // text.
        file.close();
        subrip = folder.filePath(QStringLiteral("captions.srt"));
        SubripFormat format;
        format.setExportFIle(FileUtilities::Item(subrip));
        format.exportDocument(document, endTime);
        if (format.isError())
            std::abort();
        tabbed = folder.filePath(QStringLiteral("captions.txt"));
        TabDelimitedFormat table;
        // Gives the table the SPEAKER column, one of the four that the tab-delimited import reads.
        table.setSpeakerField(true);
        table.setExportFIle(FileUtilities::Item(tabbed));
        table.exportDocument(document, endTime);
        if (table.isError())
            std::abort();
    }
    QTemporaryDir folder;
    TranscriptDocument document;
    // Captions start a third of a second apart, so this is about 33343.3 s, some ten seconds after
    // the last one starts at 33333 s.
    std::optional<TimeCode> endTime = TimeCode::fromSeconds(kCaptions / 3.0 + 10);
    QString transcriptFile;
    QString subrip;
    QString tabbed;
};

// Built on the first call, which each benchmark makes before its timed loop, so the preparation is
// not measured. The temporary folder goes when the static is destroyed at exit.
FormatsBenchFiles& files()
{
    static FormatsBenchFiles f;
    return f;
}

// The format object is made anew in each iteration, so no state carries over from one export to
// the next, and its construction is part of the time.
template <typename Format> void exportCaptions(benchmark::State& state, const char* fileName)
{
    FormatsBenchFiles& f = files();
    const QString target = f.folder.filePath(QString::fromLatin1(fileName));
    for (auto _ : state) {
        Format format;
        format.setExportFIle(FileUtilities::Item(target));
        format.exportDocument(f.document, f.endTime);
        if (format.isError()) {
            state.SkipWithError(format.getErrorMessage().toStdString().c_str());
            return;
        }
    }
    // The total is the size of the last file times the iterations, which holds because each
    // iteration writes the same document to the same path.
    state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
    state.counters["captions"] = kCaptions;
}

void BM_FormatsExport100kSubRip(benchmark::State& state)
{
    exportCaptions<SubripFormat>(state, "out.srt");
}
BENCHMARK(BM_FormatsExport100kSubRip)->Unit(benchmark::kMillisecond);

void BM_FormatsExport100kWebVTT(benchmark::State& state)
{
    exportCaptions<WebVTTFormat>(state, "out.vtt");
}
BENCHMARK(BM_FormatsExport100kWebVTT)->Unit(benchmark::kMillisecond);

void BM_FormatsExport100kXML(benchmark::State& state)
{
    exportCaptions<XMLFormat>(state, "out.xml");
}
BENCHMARK(BM_FormatsExport100kXML)->Unit(benchmark::kMillisecond);

void BM_FormatsImport100kPlainText(benchmark::State& state)
{
    FormatsBenchFiles& f = files();
    BracketedTimeCodeWindow window;
    for (auto _ : state) {
        BenchField field;
        TranscriptImporter importer;
        importer.setWindow(&window);
        importer.setField(&field);
        importer.setDocument(&f.document);
        importer.setFile(FileUtilities::Item(f.transcriptFile));
        importer.setFormatID(QStringLiteral("text"));
        importer.setImportedFrameRate(kRate);
        // The text is checked as well as the answer, so an import that delivers nothing cannot
        // pass as a fast one.
        if (!importer.doImport() || field.text.isEmpty()) {
            state.SkipWithError("the plain-text import failed");
            return;
        }
        benchmark::DoNotOptimize(field.text);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.transcriptFile).size());
}
BENCHMARK(BM_FormatsImport100kPlainText)->Unit(benchmark::kMillisecond);

// The yardstick of the tab-delimited import: the file read, decoded, and split into lines and
// each line into its fields.
qsizetype readAndSplit(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    // Decoding is part of the yardstick because the import also has to turn the file's bytes into
    // text.
    const QString text = QString::fromUtf8(file.readAll());
    qsizetype fields = 0;
    // The views split without copying the text. Empty parts count, so "a\tb\n" gives 3 fields: two
    // from the row and one from the empty piece after the newline. The sum mainly gives the caller
    // a result to keep the work alive.
    for (const QStringView line : QStringView(text).split(u'\n'))
        fields += line.split(u'\t').size();
    return fields;
}

// Each round: the plain read and split, then the import of the same file (IN, OUT, SPEAKER and
// TRANSCRIPT columns, 100,000 rows) through the import context into a field; the thread's CPU time
// of each, and the ratio of the two in each round.
void BM_FormatsImport100kTabbedVsReadAndSplit(benchmark::State& state)
{
    FormatsBenchFiles& f = files();
    BracketedTimeCodeWindow window;
    using Clock = ThreadCpuClock;
    std::vector<double> plainMs;
    std::vector<double> importMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAndSplit(f.tabbed));
        // Ends the plain pass and starts the import, so setting up the field and importer counts
        // as import time.
        const auto t1 = Clock::now();
        BenchField field;
        TranscriptImporter importer;
        importer.setWindow(&window);
        importer.setField(&field);
        importer.setDocument(&f.document);
        importer.setFile(FileUtilities::Item(f.tabbed));
        importer.setFormatID(QStringLiteral("tabbed"));
        importer.setImportedFrameRate(kRate);
        if (!importer.doImport() || field.text.isEmpty()) {
            state.SkipWithError("the tab-delimited import failed");
            return;
        }
        benchmark::DoNotOptimize(field.text);
        // Taken before the field and the importer are destroyed, so their teardown is outside the
        // import figure.
        const auto t2 = Clock::now();
        plainMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        importMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        // Dividing within a round compares neighbours in time, so a slow spell of the machine
        // tends to touch both sides: 50 ms and 90 ms give 1.8.
        ratios.push_back(importMs.back() / plainMs.back());
    }
    reportSamples(state, "plain", plainMs);
    reportSamples(state, "import", importMs);
    std::sort(ratios.begin(), ratios.end());
    // With 10 rounds this is index 5, the upper of the two middle values, and the next line takes
    // index 9. The list has at least one entry here, since a failed round returns earlier.
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_p95"] = ratios[std::min(ratios.size() - 1, ratios.size() * 95 / 100)];
    state.counters["load"] = loadAverage();
}
// The longer minimum time gathers more rounds for the median and the 95th percentile.
BENCHMARK(BM_FormatsImport100kTabbedVsReadAndSplit)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The yardstick.
void BM_FormatsFfmpegSubRipRoundTrip100k(benchmark::State& state)
{
    FormatsBenchFiles& f = files();
    // Looked up first so that a missing tool is reported apart from a failed conversion.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("ffmpeg is missing");
        return;
    }
    const QString target = f.folder.filePath(QStringLiteral("ffmpeg.srt"));
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-y"), QStringLiteral("-i"), f.subrip, QStringLiteral("-f"),
                      QStringLiteral("srt"), target});
        // Waiting also fails if the process does not start or runs beyond two minutes.
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    // Counts the SubRip file read, whereas the export benchmarks count the file written.
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.subrip).size());
}
// The conversion runs in a child process, so this thread's processor time would miss it; wall time
// includes it.
BENCHMARK(BM_FormatsFfmpegSubRipRoundTrip100k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
