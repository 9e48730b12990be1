#pragma once

#include <QString>

#include <functional>

// Steps that a benchmark measures in a fresh process of this program: the benchmark starts the
// program again with TaskVariable set to "<name>:<argument>"; the program then runs that one
// step instead of the benchmarks, writes the milliseconds the step returns to its output and ends.
namespace BenchChild {

inline const QString TaskVariable = QStringLiteral("VERBEXA_BENCH_CHILD");

// Registered at static initialisation, before main.
void add(const QString& name, std::function<double(const QString& argument)> step);
// When this process is such a child: runs its step and gives the exit code; otherwise none (-1).
int runIfChild();

} // namespace BenchChild
