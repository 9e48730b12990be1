#include "BenchClock.h"
#include "timecode/TimeCode.h"
#include "transcript/CaptionsDOM.h"
#include "transcript/PatternSearch.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

// Transcript parsing throughput against a plain regular-expression pass over the same text, and
// lookup cost in large navigation indexes.
namespace {

constexpr qint64 kMegabyte = 1000 * 1000;

// A transcript of about `bytes` characters: lines of words, a timecode every 100 to 300 characters
// (some with a source name), a few accented letters. The same text for the same size.
const QString& transcriptOfSize(qint64 bytes)
{
    static std::map<qint64, QString> cache;
    auto found = cache.find(bytes);
    if (found != cache.end()) {
        return found->second;
    }
    static const char* const words[] = {
        "the", "interview", "continues", "with", "questions", "about", "caf\xC3\xA9", "and",
        "a",   "long",      "answer",    "that", "wanders",   "over",  "many",        "topics"};
    std::mt19937 random(42);
    QString text;
    text.reserve(bytes + 400);
    qint64 nextTimecode = 0;
    qint64 frames = 0;
    qint64 lineLength = 0;
    while (text.size() < bytes) {
        if (text.size() >= nextTimecode) {
            frames += 1 + random() % 9;
            TimeCode time;
            time.setFields(30, 0, 0, 0, frames, false);
            if (random() % 5 == 0) {
                time.setSource(QStringLiteral("cam-2"));
            }
            text += time.toFormattedString(QStringLiteral("[x]"), 30, true, false);
            text += QLatin1Char(' ');
            nextTimecode = text.size() + 100 + static_cast<qint64>(random() % 201);
        }
        const QString word = QString::fromUtf8(words[random() % (sizeof words / sizeof *words)]);
        text += word;
        lineLength += word.size() + 1;
        if (lineLength > 70) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return cache.emplace(bytes, text).first->second;
}

const QStringList& linesOfSize(qint64 bytes)
{
    static std::map<qint64, QStringList> cache;
    auto found = cache.find(bytes);
    if (found == cache.end()) {
        found = cache.emplace(bytes, transcriptOfSize(bytes).split(QLatin1Char('\n'))).first;
    }
    return found->second;
}

void setThroughput(benchmark::State& state, qint64 bytes, qint64 timecodes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["timecodes"] = static_cast<double>(timecodes);
}

// The raw engine, compiled as QRegularExpression compiles (UTF, JIT): one pass over the text,
// one match data for all matches, no per-match objects.
class RawPcre2Pass
{
public:
    explicit RawPcre2Pass(const QString& pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        mCode = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                 PCRE2_UTF, &error, &offset, nullptr);
        if (mCode == nullptr || pcre2_jit_compile_16(mCode, PCRE2_JIT_COMPLETE) != 0)
            std::abort();
        mData = pcre2_match_data_create_from_pattern_16(mCode, nullptr);
    }
    ~RawPcre2Pass()
    {
        pcre2_match_data_free_16(mData);
        pcre2_code_free_16(mCode);
    }
    RawPcre2Pass(const RawPcre2Pass&) = delete;
    RawPcre2Pass& operator=(const RawPcre2Pass&) = delete;

    // The number of matches.
    qint64 run(const QString& text) const
    {
        const auto subject = reinterpret_cast<PCRE2_SPTR16>(text.utf16());
        const auto length = PCRE2_SIZE(text.size());
        PCRE2_SIZE offset = 0;
        qint64 count = 0;
        while (pcre2_jit_match_16(mCode, subject, length, offset, 0, mData, nullptr) > 0) {
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_16(mData);
            benchmark::DoNotOptimize(ovector[0]);
            offset = ovector[1];
            ++count;
        }
        return count;
    }

private:
    pcre2_code_16* mCode = nullptr;
    pcre2_match_data_16* mData = nullptr;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

// The raw yardstick alone.
void BM_TranscriptPcre2Pass(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QString& text = transcriptOfSize(bytes);
    const RawPcre2Pass pass(TranscriptParser().getSearchPattern().pattern());
    qint64 count = 0;
    for (auto _ : state)
        count = pass.run(text);
    setThroughput(state, bytes, count);
}

// The yardstick: one global-match pass with the parser's own pattern.
void BM_TranscriptRegexPass(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QString& text = transcriptOfSize(bytes);
    const QRegularExpression expression = TranscriptParser().getSearchPattern();
    qint64 count = 0;
    for (auto _ : state) {
        count = 0;
        QRegularExpressionMatchIterator matches = expression.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            benchmark::DoNotOptimize(match.capturedStart(0));
            ++count;
        }
    }
    setThroughput(state, bytes, count);
}

// The colouring parse: the transcript as lines, into a navigation index.
void BM_TranscriptParseIndexLines(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QStringList& lines = linesOfSize(bytes);
    qint64 count = 0;
    for (auto _ : state) {
        TranscriptParser parser;
        parser.frameRate = 30;
        const auto dom = parser.parseDOM(lines, QStringLiteral("\n"));
        count = dom->spanCount();
        benchmark::DoNotOptimize(dom.get());
    }
    setThroughput(state, bytes, count);
}

// The same index from the transcript as one text.
void BM_TranscriptParseIndexText(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QString& text = transcriptOfSize(bytes);
    qint64 count = 0;
    for (auto _ : state) {
        TranscriptParser parser;
        parser.frameRate = 30;
        const auto dom = parser.parseDOM(text);
        count = dom->spanCount();
        benchmark::DoNotOptimize(dom.get());
    }
    setThroughput(state, bytes, count);
}

// The parser and the yardsticks in turns over the same text, so that all see the same machine
// load; times are the thread's CPU time. The best time of each gives the throughput ratios against one
// QRegularExpression pass (textRatio, linesRatio: parser throughput / regular-expression throughput); each
// round's times against the raw PCRE2 pass of the same round give the time ratios (parser time / raw time)
// whose median and 95th percentile are reported (textVsPcre2_*, linesVsPcre2_*), beside the ratio of
// the best times (*_best), which the load of other work on the machine disturbs least.
void BM_TranscriptParserVsRegex(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QString& text = transcriptOfSize(bytes);
    const QStringList& lines = linesOfSize(bytes);
    const QRegularExpression expression = TranscriptParser().getSearchPattern();
    const RawPcre2Pass raw(expression.pattern());
    using Clock = ThreadCpuClock;
    double bestRegex = 1e300;
    double bestText = 1e300;
    double bestLines = 1e300;
    double bestRaw = 1e300;
    std::vector<double> rawMs;
    std::vector<double> textVsRaw;
    std::vector<double> linesVsRaw;
    for (auto _ : state) {
        const auto r0 = Clock::now();
        benchmark::DoNotOptimize(raw.run(text));
        const auto t0 = Clock::now();
        qint64 count = 0;
        QRegularExpressionMatchIterator matches = expression.globalMatch(text);
        while (matches.hasNext()) {
            benchmark::DoNotOptimize(matches.next().capturedStart(0));
            ++count;
        }
        const auto t1 = Clock::now();
        {
            TranscriptParser parser;
            parser.frameRate = 30;
            const auto dom = parser.parseDOM(text);
            benchmark::DoNotOptimize(dom->spanCount());
        }
        const auto t2 = Clock::now();
        {
            TranscriptParser parser;
            parser.frameRate = 30;
            const auto dom = parser.parseDOM(lines, QStringLiteral("\n"));
            benchmark::DoNotOptimize(dom->spanCount());
        }
        const auto t3 = Clock::now();
        bestRegex = std::min(bestRegex, std::chrono::duration<double>(t1 - t0).count());
        bestText = std::min(bestText, std::chrono::duration<double>(t2 - t1).count());
        bestLines = std::min(bestLines, std::chrono::duration<double>(t3 - t2).count());
        const double rawTime = std::chrono::duration<double>(t0 - r0).count();
        bestRaw = std::min(bestRaw, rawTime);
        rawMs.push_back(rawTime * 1e3);
        textVsRaw.push_back(std::chrono::duration<double>(t2 - t1).count() / rawTime);
        linesVsRaw.push_back(std::chrono::duration<double>(t3 - t2).count() / rawTime);
        benchmark::DoNotOptimize(count);
    }
    state.counters["rounds"] = static_cast<double>(rawMs.size());
    state.counters["pcre2Ms_median"] = percentile(rawMs, 0.5);
    state.counters["textVsPcre2_median"] = percentile(textVsRaw, 0.5);
    state.counters["textVsPcre2_p95"] = percentile(textVsRaw, 0.95);
    state.counters["linesVsPcre2_median"] = percentile(linesVsRaw, 0.5);
    state.counters["linesVsPcre2_p95"] = percentile(linesVsRaw, 0.95);
    state.counters["textVsPcre2_best"] = bestText / bestRaw;
    state.counters["linesVsPcre2_best"] = bestLines / bestRaw;
    const double megabytes = static_cast<double>(bytes) / 1e6;
    state.counters["regexMBps"] = megabytes / bestRegex;
    state.counters["textMBps"] = megabytes / bestText;
    state.counters["linesMBps"] = megabytes / bestLines;
    state.counters["textRatio"] = bestRegex / bestText;
    state.counters["linesRatio"] = bestRegex / bestLines;
}

// The search alone against the raw pass where nearly every word could begin a timecode and none
// does (hyphens, numbers, brackets): the search must not fall far behind the engine's own there.
// Alternating rounds; median and 95th percentile of the time ratios (search time / raw time).
void BM_TranscriptSearchWithoutTimecodes(benchmark::State& state)
{
    const QString text =
        QStringLiteral("a well-known 1999 answer [sic] to 12 or -3 questions ").repeated(20000);
    const QString pattern = TranscriptParser().getSearchPattern().pattern();
    const RawPcre2Pass raw(pattern);
    using Clock = ThreadCpuClock;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto r0 = Clock::now();
        benchmark::DoNotOptimize(raw.run(text));
        const auto r1 = Clock::now();
        PatternSearch search(pattern);
        qint64 count = 0;
        search.forEachMatch(QStringView(text), [&](qsizetype, qsizetype) { ++count; });
        benchmark::DoNotOptimize(count);
        const auto r2 = Clock::now();
        ratios.push_back(std::chrono::duration<double>(r2 - r1).count() /
                         std::chrono::duration<double>(r1 - r0).count());
    }
    state.counters["searchVsPcre2_median"] = percentile(ratios, 0.5);
    state.counters["searchVsPcre2_p95"] = percentile(ratios, 0.95);
}

// Caption records with out points, as an export builds them (every timecode read into a time).
void BM_TranscriptCaptions(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * kMegabyte;
    const QString& text = transcriptOfSize(bytes);
    qint64 count = 0;
    for (auto _ : state) {
        CaptionsDOM captions;
        captions.setParseOutPoints(true);
        captions.setSourceFPS(30);
        captions.setTargetFPS(1000);
        captions.parse(text, true, TimeCode::fromSeconds(1e7));
        count = captions.recordCount();
        benchmark::DoNotOptimize(count);
    }
    setThroughput(state, bytes, count);
}

// An index of `count` adjacent timecodes, one per second, with its time order already sorted.
const TranscriptDOM& indexWithTimecodes(qint64 count)
{
    static std::map<qint64, std::shared_ptr<TranscriptDOM>> cache;
    auto found = cache.find(count);
    if (found != cache.end()) {
        return *found->second;
    }
    auto dom = std::make_shared<TranscriptDOM>(30);
    for (qint64 i = 0; i < count; ++i) {
        TimeCode time;
        time.setFields(30, 0, 0, i, 0, false);
        const QString written = time.toFormattedString(QStringLiteral("[x]"), 30, false, false);
        dom->tpTimeCode(written, i * 20);
        dom->tpTextRun(QStringLiteral(" words.\n"));
    }
    dom->spansByTime();
    return *cache.emplace(count, dom).first->second;
}

// One million lookups of one kind: 0 the timecode at a position, 1 and 2 the next and previous
// timecode by position, 3 and 4 by time, 5 the closest timecode to a time.
void BM_TranscriptIndexLookups(benchmark::State& state)
{
    const qint64 spans = state.range(0);
    const int kind = static_cast<int>(state.range(1));
    const TranscriptDOM& dom = indexWithTimecodes(spans);
    constexpr int kLookups = 1000 * 1000;
    std::mt19937 random(7);
    std::vector<qint64> positions(kLookups);
    std::vector<TimeCode> times(kLookups);
    for (int i = 0; i < kLookups; ++i) {
        positions[size_t(i)] = static_cast<qint64>(random() % static_cast<quint64>(spans * 20));
        times[size_t(i)] =
            TimeCode::fromSeconds(static_cast<double>(random() % static_cast<quint64>(spans)) + 0.5);
    }
    qint64 found = 0;
    for (auto _ : state) {
        found = 0;
        for (size_t i = 0; i < size_t(kLookups); ++i) {
            switch (kind) {
            case 0:
                found += dom.timecodeAtCharPos(positions[i]).has_value();
                break;
            case 1:
                found += dom.spanAfter(positions[i]) != nullptr;
                break;
            case 2:
                found += dom.spanBefore(positions[i]) != nullptr;
                break;
            case 3:
                found += dom.spanAfter(times[i]) != nullptr;
                break;
            case 4:
                found += dom.spanBefore(times[i]) != nullptr;
                break;
            default:
                found += dom.getClosestSpan(times[i]) != nullptr;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["spans"] = static_cast<double>(spans);
    state.counters["found"] = static_cast<double>(found);
}

// The first lookups by time right after a timecode was typed over, in a transcript of a million
// timecodes pasted together out of time order (ascending runs of 36000 times, so each time stands
// about 28 times): the index after the edit keeps the times read but not their order. The first 1,
// 8 and 64 closest-span lookups at random times, then the rest of the order sorted for a list of
// every time. The index after the edit is made untimed each round.
void BM_TranscriptLookupsAfterATimecodeEdit(benchmark::State& state)
{
    constexpr int kLines = 1000 * 1000;
    static QStringList lines = [] {
        QStringList made;
        made.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            TimeCode time;
            time.setFields(30, 0, 0, i % 36000, i % 30, false);
            made << time.toFormattedString(QStringLiteral("[x]"), 30, false, false) +
                        QStringLiteral(" words.");
        }
        return made;
    }();
    TranscriptParser parser;
    parser.frameRate = 30;
    parser.recognizeUnbracketedTimeCodes = false;
    static const std::shared_ptr<const TranscriptDOM> sorted = [&] {
        std::shared_ptr<TranscriptDOM> built = parser.parseDOM(lines, QStringLiteral("\n"));
        built->prepareOrderByTime();
        return built;
    }();
    const int lookups = int(state.range(0));
    std::mt19937 random(19);
    double first = 0;
    double rest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last digit of the seconds of one line's timecode, [00:00:0S.ff], typed over by another.
        const int line = int(random() % kLines);
        const QString before = lines[line];
        lines[line][8] = QLatin1Char(char('0' + (before[8].digitValue() + 1 + int(random() % 9)) % 10));
        const std::shared_ptr<const TranscriptDOM> edited =
            parser.parseDOMAfterEdit(*sorted, lines, QStringLiteral("\n"), line, line, line);
        lines[line] = before;
        std::vector<TimeCode> times;
        for (int i = 0; i < lookups; ++i)
            times.push_back(TimeCode::fromSeconds(double(random() % 36000) + 0.5));
        if (edited == nullptr) {
            state.SkipWithError("the edit made no index");
            break;
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (const TimeCode& time : times)
            benchmark::DoNotOptimize(edited->getClosestSpan(time));
        first += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(edited->timesByTime().size());
        rest += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double rounds = double(state.iterations());
    state.counters["lookups_ms"] = first / rounds;
    state.counters["per_lookup_ms"] = first / rounds / lookups;
    state.counters["then_whole_order_ms"] = rest / rounds;
}

} // namespace

BENCHMARK(BM_TranscriptLookupsAfterATimecodeEdit)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_TranscriptPcre2Pass)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TranscriptRegexPass)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TranscriptParseIndexLines)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_TranscriptParseIndexText)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_TranscriptParserVsRegex)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// Enough rounds at 100 MB for a median and a 95th percentile.
BENCHMARK(BM_TranscriptParserVsRegex)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_TranscriptSearchWithoutTimecodes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TranscriptCaptions)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TranscriptIndexLookups)
    ->ArgsProduct({{1000, 1000 * 1000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
