/*
 * Times in-memory sorting at several levels: four sort algorithms on shared pointers to integers,
 * a sort of time spans, and one introsort run both through a stored compare handler and with the
 * comparison passed as a lambda. Each benchmark builds its input once from a fixed seed or
 * formula, before the timed loop. Each round then sorts a fresh copy, so the copying counts in the
 * reported time. The two index-order benchmarks share their input and comparison, which makes
 * their times directly comparable.
 */
#include "transcript/ArraySorter.h"
#include "transcript/SortSteps.h"
#include "transcript/TimeSpanSorter.h"
#include "transcript/TranscriptTimeSpan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using Key = std::shared_ptr<int>;

std::vector<Key> randomKeys(std::size_t count)
{
    // The fixed seed gives the same keys on every run, and a shorter input is a prefix of a longer
    // one.
    std::mt19937 random(5);
    std::vector<Key> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(std::make_shared<int>(static_cast<int>(random() % 100000)));
    }
    return keys;
}

void sortBench(benchmark::State& state, int kind)
{
    const auto input = randomKeys(static_cast<std::size_t>(state.range(0)));
    ArraySorter<Key> sorter;
    // Keys lie in 0 to 99999, so the int subtraction stays within -99999 to 99999 and can't
    // overflow.
    sorter.setCompareHandler([](const Key& a, const Key& b) -> qint64 { return *a - *b; });
    for (auto _ : state) {
        // Without a new copy, each round after the first would sort input already in order. Only
        // the pointers are copied; the integers stay shared.
        auto items = input;
        switch (kind) {
        case 0:
            sorter.introSort(items);
            break;
        case 1:
            sorter.mergeSort(items);
            break;
        case 2:
            sorter.heapSort(items);
            break;
        default:
            sorter.shellSort(items);
            break;
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArraySorterIntroSort(benchmark::State& state)
{
    sortBench(state, 0);
}
void BM_ArraySorterMergeSort(benchmark::State& state)
{
    sortBench(state, 1);
}
void BM_ArraySorterHeapSort(benchmark::State& state)
{
    sortBench(state, 2);
}
void BM_ArraySorterShellSort(benchmark::State& state)
{
    sortBench(state, 3);
}

// The time order of a navigation index: spans out of order, times already parsed.
void BM_TimeSpanSorterByTime(benchmark::State& state)
{
    std::mt19937 random(8);
    TimeSpanSorter::Spans spans;
    for (qint64 i = 0; i < state.range(0); ++i) {
        auto span = std::make_shared<TranscriptTimeSpan>(30);
        const int seconds = static_cast<int>(random() % 36000);
        // 3723 seconds, for example, is written as [01:02:03.ff], with a random frame from 00 to
        // 29.
        span->addTime(QStringLiteral("[%1:%2:%3.%4]")
                          .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                          .arg(static_cast<int>(random() % 30), 2, 10, QLatin1Char('0')),
                      i * 40);
        // Called here, outside the timed loop, so that reading the text into a time isn't counted
        // as sorting.
        span->time();
        spans.push_back(span);
    }
    for (auto _ : state) {
        auto items = spans;
        TimeSpanSorter sorter;
        sorter.sortByTime(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The navigation index's own sort by time: a time key and a span index per element, a million of
// them as in a long transcript pasted together (ascending runs of 36000 times, each time ~28 times),
// through the sorter's Compare event and through the same steps with the comparison compiled in.
struct TimeEntry
{
    double key;
    quint32 at;
    // Equality goes by index alone: entries with equal times are still different elements.
    bool operator==(const TimeEntry& other) const { return at == other.at; }
};

std::vector<TimeEntry> pastedTimes(std::size_t count)
{
    std::vector<TimeEntry> entries(count);
    // The key is seconds times 30 plus a frame. Entries 1 and 36001 both get 1 * 30 + 1 = 31, as
    // 36000 is a multiple of 30.
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = {double((i % 36000) * 30 + i % 30), quint32(i)};
    return entries;
}

qint64 compareTimes(const TimeEntry& a, const TimeEntry& b)
{
    // A NaN key compares equal to everything, which is no consistent order among mixed keys;
    // pastedTimes makes none.
    if (!std::isnan(a.key) && !std::isnan(b.key))
        return a.key == b.key ? 0 : (a.key > b.key ? 1 : -1);
    return 0;
}

void BM_IndexOrderThroughCompareEvent(benchmark::State& state)
{
    const auto input = pastedTimes(std::size_t(state.range(0)));
    ArraySorter<TimeEntry> sorter;
    sorter.setCompareHandler(compareTimes);
    for (auto _ : state) {
        auto entries = input;
        sorter.introSort(entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IndexOrderThroughSortSteps(benchmark::State& state)
{
    const auto input = pastedTimes(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto entries = input;
        // The accessor returns a reference, so the steps move elements within entries itself. The
        // bounds are inclusive: a million entries run from 0 to 999999.
        SortSteps::introSort([&](qint64 index) -> TimeEntry& { return entries[std::size_t(index)]; }, 0,
                             qint64(entries.size()) - 1,
                             ArraySorterLimits::introSortDepthLimit(qint64(entries.size())),
                             [](const TimeEntry& a, const TimeEntry& b) { return compareTimes(a, b); });
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_IndexOrderThroughCompareEvent)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOrderThroughSortSteps)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySorterIntroSort)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ArraySorterMergeSort)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ArraySorterHeapSort)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ArraySorterShellSort)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TimeSpanSorterByTime)->Arg(5000);
