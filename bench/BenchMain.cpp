#include "BenchChild.h"
#include "platform/MemoryTuning.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <clocale>

// Benchmarks of controls and menus need a widget application; none needs a display.
int main(int argc, char** argv)
{
    // Measured as the program runs: it keeps freed memory for reuse.
    MemoryTuning::keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // libmpv and the stored number formats need the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    // A fresh process for one step of a benchmark (BenchChild.h).
    if (const int code = BenchChild::runIfChild(); code >= 0)
        return code;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
