#include "settings/TypedDictionary.h"

#include <benchmark/benchmark.h>

namespace {

// A store the size of a document's settings: a dozen keys of the usual kinds.
TypedDictionary documentSized()
{
    TypedDictionary d;
    for (int i = 0; i < 8; ++i)
        d.setInteger(QStringLiteral("key.%1").arg(i), i);
    d.setInteger(QStringLiteral("timecode.fps"), 30);
    d.setBoolean(QStringLiteral("timecode.allow.unbracketed"), true);
    d.setString(QStringLiteral("transcript.font"), QStringLiteral("Helvetica"));
    d.setString(QStringLiteral("timecode.format"), QStringLiteral("[%H:%M:%S.%F]"));
    return d;
}

// The getters every setting of a document or of the preferences goes through.
void BM_GetInteger(benchmark::State& state)
{
    const TypedDictionary d = documentSized();
    const QString key = QStringLiteral("timecode.fps");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.getInteger(key, 0));
}
BENCHMARK(BM_GetInteger);

void BM_GetBoolean(benchmark::State& state)
{
    const TypedDictionary d = documentSized();
    const QString key = QStringLiteral("timecode.allow.unbracketed");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.getBoolean(key, false));
}
BENCHMARK(BM_GetBoolean);

void BM_GetString(benchmark::State& state)
{
    const TypedDictionary d = documentSized();
    const QString key = QStringLiteral("transcript.font");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.getString(key, QString()));
}
BENCHMARK(BM_GetString);

// A missing key, as a document that falls back to the preferences asks first.
void BM_HasKeyMissing(benchmark::State& state)
{
    const TypedDictionary d = documentSized();
    const QString key = QStringLiteral("print.units");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.hasKey(key));
}
BENCHMARK(BM_HasKeyMissing);

// The copy a worker is handed: the content is shared until either side changes it.
void BM_Clone(benchmark::State& state)
{
    const TypedDictionary d = documentSized();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.clone());
}
BENCHMARK(BM_Clone);

} // namespace
