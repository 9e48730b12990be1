#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QList>

#include <algorithm>
#include <string>
#include <vector>

// The machine's load average over the last minute, kept beside figures measured while other work
// keeps the machine busy.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toDouble();
}

// Median and 95th percentile of samples in milliseconds, as counters under a name.
inline void reportSamples(benchmark::State& state, const std::string& name, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters[name + "_median_ms"] = samples[samples.size() / 2];
    state.counters[name + "_p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}
