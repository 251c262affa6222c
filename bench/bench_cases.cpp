/*
 * Keeps each case's per-iteration times from Google Benchmark's reports while still printing them
 * through the console reporter. The program calls runCases with this reporter, then reads the
 * times back by case name.
 */
#include "bench/bench_cases.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace torvane::bench {

void CaseTimes::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Skips failed runs and runs with zero iterations, which would divide by zero below. Among
        // aggregates, only the median is kept.
        if (run.error_occurred || run.iterations == 0 || (run.run_type != Run::RT_Iteration && !median))
            continue;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        const double iterations = static_cast<double>(run.iterations);
        const Time time{run.cpu_accumulated_time / iterations, run.real_accumulated_time / iterations, median};
        const auto [kept, added] = times_.try_emplace(name, time);
        // A median replaces any non-median, and a later median never replaces it. Otherwise the
        // faster run wins: iterations of 0.12 s and 0.10 s, then a median of 0.11 s, leave 0.11 s.
        if (added || (median && !kept->second.median) ||
            (!median && !kept->second.median && time.cpu < kept->second.cpu))
            kept->second = time;
    }
    ConsoleReporter::ReportRuns(runs);
}

double CaseTimes::cpuSeconds(const std::string& name) const
{
    const auto found = times_.find(name);
    return found == times_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second.cpu;
}

double CaseTimes::realSeconds(const std::string& name) const
{
    const auto found = times_.find(name);
    return found == times_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second.real;
}

bool runCases(const char* program, CaseTimes& times)
{
    // A count of zero means no registered case matched the filter.
    if (benchmark::RunSpecifiedBenchmarks(&times) > 0)
        return true;
    std::fprintf(stderr, "%s: no benchmark case ran (none is registered, or the filter selects none)\n", program);
    return false;
}

} // namespace torvane::bench
