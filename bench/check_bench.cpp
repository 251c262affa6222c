// Drawing-check benchmark: the check (checkDrawings) of the synthetic 100-sheet project, one
// drawing per sheet as the generator draws it (generateProject, about 1,500 wiring lines a
// sheet), against the wire-number scan (scanWireNumbers) of the same drawings, in one run.
//
// Both run on freshly opened documents (the opening is not timed), as when a user opens a
// project and checks it: nothing the engine keeps from earlier queries is there yet. Times are
// CPU time, the median of three repetitions. The table at the end gives the ratio check / scan,
// whose goal is at most 2: the check asks what the scan asks, answers the lookups around each
// line end from a grid of the wiring lines and marks it has read, and asks the drawing only
// where that cannot tell (the symbols at an open end, the lines around a mark).
//
// Own flags (before Google Benchmark's): --sheets=100
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "cad/connection.h"
#include "check/drawing_check.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "tools/schematic_generator.h"
#include "wires/wire_scan.h"

namespace {

using namespace torvane;

int sheets = 100;
std::vector<std::string> drawings; // the project's DXF texts
int lines = 0;

std::unique_ptr<engine::EmbeddedApplication> open()
{
    auto app = std::make_unique<engine::EmbeddedApplication>();
    for (std::size_t i = 0; i < drawings.size(); ++i)
        app->adopt(dxf::Drawing::readBytes(drawings[i], "sheet-" + std::to_string(i + 1) + ".dxf"));
    return app;
}

template <class Body> void timeOnFreshDocuments(benchmark::State& state, Body body)
{
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = open();
        state.ResumeTiming();
        found = body(*app);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["found"] = static_cast<double>(found);
}

void runScan(benchmark::State& state)
{
    timeOnFreshDocuments(state, [](engine::EmbeddedApplication& app) {
        ScriptedHost host;
        host.defaultAnswer = true;
        TextGrid grid;
        layOutWireList(grid);
        FixedConnector connector(app);
        scanWireNumbers(connector, Settings{}, host, grid);
        return static_cast<std::size_t>(grid.rowCount() - 1);
    });
}

void runCheck(benchmark::State& state)
{
    timeOnFreshDocuments(state, [](engine::EmbeddedApplication& app) {
        ScriptedHost host;
        FixedConnector connector(app);
        return checkDrawings(connector, Settings{}, CheckSettings{}, host).findings.size();
    });
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--sheets="))
            sheets = std::max(1, std::atoi(arg.c_str() + 9));
        else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    benchmark::Initialize(&argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(argc, rest.data()))
        return 2;

    bench::SchematicOptions options;
    options.sheets = sheets;
    for (bench::GeneratedDrawing& d : bench::generateProject(options)) {
        lines += d.info.lines;
        drawings.push_back(std::move(d.dxf));
    }
    const std::string suffix = "/" + std::to_string(sheets);
    using Run = void (*)(benchmark::State&);
    for (const auto& [name, run] :
         {std::pair<std::string, Run>{"scan", runScan}, std::pair<std::string, Run>{"check", runCheck}})
        benchmark::RegisterBenchmark((name + suffix).c_str(), run)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
    bench::CaseTimes times;
    const bool ran = bench::runCases("check_bench", times);
    benchmark::Shutdown();
    if (!ran)
        return 1;

    const double scan = times.cpuSeconds("scan" + suffix);
    const double check = times.cpuSeconds("check" + suffix);
    const double ratio = check / scan;
    std::printf("\n%d sheets, %d wiring lines: scan %.3f s, check %.3f s (CPU, median of three)\n", sheets, lines, scan,
                check);
    std::printf("check / scan = %.2f (goal: at most 2) %s\n", ratio,
                std::isnan(ratio) ? "not measured"
                : ratio <= 2.0    ? "met"
                                  : "NOT met");
    return 0;
}
