// The summary a benchmark program prints after its runs: ratios of two benchmarks' real times
// against the speed aimed at.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Collects the real time of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Prints a / b beside the aim; nothing when either did not run.
inline void ratio(SummaryReporter& rep, const char* what, const std::string& a, const std::string& b, double aim)
{
    if (!rep.times.count(a) || !rep.times.count(b) || rep.times[b] <= 0)
        return;
    const double r = rep.times[a] / rep.times[b];
    std::printf("%-46s %7.2f  (aim <= %.1f) %s\n", what, r, aim, r <= aim ? "ok" : "MISSED");
}

} // namespace bench_support
