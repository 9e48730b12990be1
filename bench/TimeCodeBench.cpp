#include "timecode/TimeCode.h"
#include "timecode/TimeCodeEntry.h"
#include "timecode/TimeCodeFormatter.h"

#include <benchmark/benchmark.h>

namespace {

// Reading one bracketed timecode, as the transcript scans do for every timecode they find.
void BM_TimeCodeReadText(benchmark::State& state)
{
    const QString text = QStringLiteral("[cam-1 01:23:45;15]");
    TimeCode value;
    for (auto _ : state) {
        value.setTime(text, TimeCode::kRate2997Drop);
        benchmark::DoNotOptimize(value.units());
    }
}
BENCHMARK(BM_TimeCodeReadText);

// Writing a time in a wrapper, as every inserted or adjusted timecode is written.
void BM_TimeCodeFormattedString(benchmark::State& state)
{
    const TimeCode value(3723900, 600);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            value.toFormattedString(QStringLiteral("[x]"), TimeCode::kRate2997Drop, false, false));
}
BENCHMARK(BM_TimeCodeFormattedString);

// The template formatter of the entry fields and the still-frame names.
void BM_TimeCodeFormatter(benchmark::State& state)
{
    TimeCodeFormatter formatter(TimeCode::kRate30, false);
    formatter.defaultTemplate(true);
    formatter.setWrapper(QStringLiteral("[x]"));
    TimeCode value(3723900, 600);
    value.setSource(QStringLiteral("reel_001"));
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.format(value));
}
BENCHMARK(BM_TimeCodeFormatter);

// One keystroke's validation in a timecode entry field.
void BM_TimeCodeEntryValidate(benchmark::State& state)
{
    TimeCodeEntry entry;
    const QString text = QStringLiteral("01:23:45.15");
    for (auto _ : state)
        benchmark::DoNotOptimize(entry.validate(text));
}
BENCHMARK(BM_TimeCodeEntryValidate);

} // namespace
