// The main() of the benchmarks that run the program's window in this process: offscreen, the core started.
#pragma once

#include "core/Log.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace bench_support {

// Runs the benchmarks (through the reporter when one is given), then 'after' while the core still runs.
inline int runProgramBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                                const std::function<void()>& after = {})
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    core::startCore();
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    core::finishCore();
    return 0;
}

} // namespace bench_support
