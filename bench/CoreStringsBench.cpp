#include "core/StringUtils.h"

#include <benchmark/benchmark.h>

namespace {

// One log line, as the Logger builds every entry.
void BM_SprintfLogLine(benchmark::State& state)
{
    const QString date = QStringLiteral("2026-12-19 04:50:00");
    const QString level = QStringLiteral("INFO");
    const QString category = QStringLiteral("settings");
    const QString message = QStringLiteral("Loaded /home/ann/.local/share/Verbexa/settings.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(StringUtils::Sprintf("%s %s [%s] %s", date, level, category, message));
}
BENCHMARK(BM_SprintfLogLine);

// Numbers with widths, precision and zero fill.
void BM_SprintfNumbers(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringUtils::Sprintf("%05d %8.2f %e %08x", -42, 3.14159, 1500.0, 255));
}
BENCHMARK(BM_SprintfNumbers);

// A long fill is made in one buffer of the final size.
void BM_Repeat(benchmark::State& state)
{
    const QString text = QStringLiteral("ab");
    for (auto _ : state)
        benchmark::DoNotOptimize(StringUtils::Repeat(text, state.range(0)));
}
BENCHMARK(BM_Repeat)->Arg(10)->Arg(10000);

} // namespace
