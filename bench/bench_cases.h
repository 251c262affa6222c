// What every benchmark program with a table of ratios shares: the times of its cases, kept as
// Google Benchmark reports them, and the run that refuses to print a table over no cases.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace torvane::bench {

// Prints the runs as the console reporter does and keeps each case's time per iteration, in
// seconds, by the name it was registered under (without the /repeats:, /iterations: and other
// suffixes Google Benchmark adds): the median of its repetitions when there are several, else
// its fastest run. Runs that failed are not kept.
class CaseTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // CPU time and wall-clock time; NaN for a case that was not measured.
    double cpuSeconds(const std::string& name) const;
    double realSeconds(const std::string& name) const;

private:
    struct Time {
        double cpu = 0.0;
        double real = 0.0;
        bool median = false;
    };
    std::map<std::string, Time> times_;
};

// Runs the registered cases the filter selects, reporting to `times`. False, with a message
// naming the program on the standard error, when no case ran: the program's table of ratios
// would rate nothing, so the program fails instead of printing it.
bool runCases(const char* program, CaseTimes& times);

} // namespace torvane::bench
