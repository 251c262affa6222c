// Wire-scan benchmark: the wire-number scan ("線番取得", scanWireNumbers) of synthetic projects of 1,
// 10 and 100 sheets on the embedded engine, against the same scan with the spatial index switched
// off (every query tests every entity of its drawing) and against loading the drawings it scans.
//
// Two layouts of the same sheets (about 1,500 wiring lines each, the generator's default):
//   project  one drawing per sheet (generateProject), opened as documents in order;
//   drawing  all sheets side by side in one drawing (generateSchematic).
// Benchmarks, per layout and number of sheets:
//   load/<layout>/<sheets>    the drawings opened as documents, each with its R-tree built by a
//                             first probe (the engine's full load);
//   scan/<layout>/<sheets>    scanWireNumbers on freshly opened documents (the opening is not
//                             timed), with the spatial index;
//   linear/<layout>/<sheets>  the same scan with EmbeddedApplication::setUseSpatialIndex(false),
//                             measured once (one iteration).
// A linear scan of the 100-sheet drawing would take minutes, so that one is measured on the
// first part of the scan only (--linear_part, 2% of the stop checks by default): the scan is
// stopped at the same stop check with and without the index (part/... is the indexed run of
// that part), both runs trace the same nets, and the ratio of the two is the one reported.
// --full_linear measures every linear scan whole.
//
// Times are CPU time; load and scan are the median of three repetitions. The table at the end
// gives the ratios the goals name, each marked met or not:
//   the 100-sheet scan at least 30x faster than the linear baseline;
//   time per wiring line growing by no more than 1.5x from 10 to 100 sheets;
//   the scan taking no longer than loading the drawings it scans.
//
// Own flags (before Google Benchmark's): --sheets=1,10,100  --layouts=project,drawing
// --linear_part=0.02  --full_linear  --keep_files
#include <benchmark/benchmark.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_cases.h"
#include "cad/cad.h"
#include "cad/connection.h"
#include "commands/list_layouts.h"
#include "engine/engine.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "tools/schematic_generator.h"
#include "wires/wire_scan.h"

namespace {

using namespace torvane;
using torvane::bench::CaseTimes;
using torvane::bench::runCases;
namespace fs = std::filesystem;

struct Options {
    std::vector<int> sheets{1, 10, 100};
    std::vector<std::string> layouts{"project", "drawing"};
    double linearPart = 0.02;
    bool fullLinear = false;
    bool keepFiles = false;
};
Options options;

// One project as files, with what the generator drew.
struct Project {
    std::string layout;
    int sheets = 0;
    std::vector<fs::path> files;
    int lines = 0; // wiring lines in all its drawings
};

// Stop checks (pumps) of one whole indexed scan of each project, for the scans made in part.
std::map<std::string, int> stopChecks;

std::string key(const Project& p)
{
    return p.layout + "/" + std::to_string(p.sheets);
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written)
        throw std::runtime_error("cannot write " + file.string());
}

Project generate(const fs::path& folder, const std::string& layout, int sheets)
{
    Project p{layout, sheets, {}, 0};
    bench::SchematicOptions o;
    o.sheets = sheets;
    const fs::path dir = folder / (layout + "-" + std::to_string(sheets));
    fs::create_directories(dir);
    std::vector<bench::GeneratedDrawing> drawings;
    if (layout == "project")
        drawings = bench::generateProject(o);
    else
        drawings.push_back(bench::generateSchematic(o));
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%03zu.dxf", i + 1);
        p.files.push_back(dir / name);
        writeFile(p.files.back(), drawings[i].dxf);
        p.lines += drawings[i].info.lines;
    }
    return p;
}

// The engine's full load: every drawing opened as a document, and a first probe in each, which
// builds its R-tree.
std::unique_ptr<engine::EmbeddedApplication> load(const Project& p)
{
    auto app = std::make_unique<engine::EmbeddedApplication>();
    for (const fs::path& file : p.files) {
        app->open(file);
        auto set = app->activeDocument()->selectionSets()->add("TORVANE_SCAN_BENCH");
        set->selectByPolygon(cad::SelectMode::CrossingPolygon,
                             {{-0.1, 0.1, 0.0}, {0.1, 0.1, 0.0}, {0.1, -0.1, 0.0}, {-0.1, -0.1, 0.0}},
                             cad::Filter{}.add(0, "LINE"));
        benchmark::DoNotOptimize(set->count());
        set->erase();
    }
    return app;
}

// One wire scan of all open documents; stopAfter > 0 stops it at that stop check. Returns the
// stop checks made and the rows listed.
std::pair<int, int> scan(engine::EmbeddedApplication& app, bool useIndex, int stopAfter)
{
    app.setUseSpatialIndex(useIndex);
    const Settings settings;
    ScriptedHost host;
    host.defaultAnswer = true;
    if (stopAfter > 0)
        host.onPump = [stopAfter](ScriptedHost& h) {
            if (h.pumps >= stopAfter)
                h.keepRunning = false;
        };
    TextGrid grid;
    layOutWireList(grid);
    FixedConnector connector(app);
    scanWireNumbers(connector, settings, host, grid);
    app.setUseSpatialIndex(true);
    return {host.pumps, grid.rowCount() - 1};
}

// A part of the scan is used for the linear baseline of this project.
bool linearInPart(const Project& p)
{
    return !options.fullLinear && p.layout == "drawing" && p.sheets >= 100;
}

// Where a scan made in part stops: at that share of the stop checks of a whole scan.
int partStop(const Project& p)
{
    int& checks = stopChecks[key(p)];
    if (checks == 0)
        checks = scan(*load(p), true, 0).first;
    return std::max(1, static_cast<int>(std::lround(checks * options.linearPart)));
}

void runLoad(benchmark::State& state, const Project& p)
{
    for (auto _ : state) {
        auto app = load(p);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = p.lines;
}

// Every scan is the first one on freshly opened drawings, as when a user opens a project and
// scans it: nothing the engine keeps from earlier queries is there yet. Opening and closing the
// drawings are not timed.
void runScan(benchmark::State& state, const Project& p, bool useIndex, bool part)
{
    const int stop = part ? partStop(p) : 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = load(p);
        state.ResumeTiming();
        rows = scan(*app, useIndex, stop).second;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = p.lines;
    state.counters["rows"] = rows;
    if (part)
        state.counters["stop_checks"] = stop;
}

CaseTimes times;

double measuredSeconds(const std::string& name)
{
    return times.cpuSeconds(name);
}

std::string number(double value, const char* format)
{
    if (std::isnan(value))
        return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

const char* verdict(double value, double goal, bool atLeast)
{
    if (std::isnan(value))
        return "not measured";
    return (atLeast ? value >= goal : value <= goal) ? "met" : "NOT met";
}

void printTable(const std::vector<Project>& projects)
{
    std::printf("\nCPU seconds (load and scan: median of three; linear: one run). index x = linear / scan time;\n"
                "for the parts marked *, both measured on the same first part of the scan.\n");
    std::printf("%-8s %6s %7s %9s %9s %11s %9s %12s %10s\n", "layout", "sheets", "lines", "load s", "scan s",
                "linear s", "index x", "us per line", "scan/load");
    std::map<std::string, double> perLine, indexRatio, scanLoad;
    for (const Project& p : projects) {
        const std::string k = key(p);
        const double loadTime = measuredSeconds("load/" + k);
        const double scanTime = measuredSeconds("scan/" + k);
        const bool part = linearInPart(p);
        const double linearTime = measuredSeconds("linear/" + k);
        const double base = part ? measuredSeconds("part/" + k) : scanTime;
        indexRatio[k] = linearTime / base;
        perLine[k] = scanTime / p.lines;
        scanLoad[k] = scanTime / loadTime;
        std::printf("%-8s %6d %7d %9s %9s %10s%s %9s %12s %10s\n", p.layout.c_str(), p.sheets, p.lines,
                    number(loadTime, "%.4f").c_str(), number(scanTime, "%.4f").c_str(),
                    number(linearTime, "%.3f").c_str(), part ? "*" : " ", number(indexRatio[k], "%.1fx").c_str(),
                    number(perLine[k] * 1e6, "%.2f").c_str(), number(scanLoad[k], "%.2f").c_str());
    }

    std::printf("\nGoals (100 sheets): scan >= 30x faster than the linear baseline; time per line growing <= 1.5x\n"
                "from 10 to 100 sheets; scan taking no longer than the load of its drawings.\n");
    for (const std::string& layout : options.layouts) {
        const std::string big = layout + "/100";
        const std::string mid = layout + "/10";
        const auto get = [](const std::map<std::string, double>& m, const std::string& k) {
            const auto found = m.find(k);
            return found == m.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
        };
        const double growth = get(perLine, big) / get(perLine, mid);
        std::printf("  %-8s index vs linear %s (%s)   per line 100 vs 10 sheets %s (%s)   scan / load %s (%s)\n",
                    layout.c_str(), number(get(indexRatio, big), "%.1fx").c_str(),
                    verdict(get(indexRatio, big), 30.0, true), number(growth, "%.2fx").c_str(),
                    verdict(growth, 1.5, false), number(get(scanLoad, big), "%.2f").c_str(),
                    verdict(get(scanLoad, big), 1.0, false));
    }
}

std::optional<Options> parseOwnFlags(int& argc, char** argv)
{
    Options o;
    std::vector<char*> rest{argv[0]};
    const auto list = [](const std::string& text) {
        std::vector<std::string> items;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find(',', start), text.size());
            items.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return items;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string_view flag) -> std::optional<std::string> {
            const std::string prefix = std::string(flag) + "=";
            if (arg.starts_with(prefix))
                return arg.substr(prefix.size());
            return std::nullopt;
        };
        try {
            if (const auto sheets = value("--sheets")) {
                o.sheets.clear();
                for (const std::string& s : list(*sheets))
                    o.sheets.push_back(std::max(1, std::stoi(s)));
            } else if (const auto layouts = value("--layouts")) {
                o.layouts = list(*layouts);
                for (const std::string& l : o.layouts)
                    if (l != "project" && l != "drawing")
                        throw std::invalid_argument(l);
            } else if (const auto part = value("--linear_part")) {
                o.linearPart = std::clamp(std::stod(*part), 1e-4, 1.0);
            } else if (arg == "--full_linear") {
                o.fullLinear = true;
            } else if (arg == "--keep_files") {
                o.keepFiles = true;
            } else {
                rest.push_back(argv[i]);
            }
        } catch (const std::exception&) {
            std::cerr << "wire_scan_bench: cannot read " << arg << "\n";
            return std::nullopt;
        }
    }
    argc = static_cast<int>(rest.size());
    std::copy(rest.begin(), rest.end(), argv);
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = parseOwnFlags(argc, argv);
    if (!parsed)
        return 2;
    options = *parsed;
#if defined(__GLIBC__)
    // Every load a first load, as in dxf_load_bench: large blocks come fresh from the system.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    const fs::path folder = fs::temp_directory_path() / ("torvane-scan-bench-" + std::to_string(::getpid()));
    std::vector<Project> projects;
    try {
        for (const std::string& layout : options.layouts)
            for (int sheets : options.sheets)
                projects.push_back(generate(folder, layout, sheets));
    } catch (const std::exception& e) {
        std::cerr << "wire_scan_bench: " << e.what() << "\n";
        return 1;
    }

    for (const Project& p : projects) {
        const std::string k = key(p);
        benchmark::RegisterBenchmark(("load/" + k).c_str(), [p](benchmark::State& s) { runLoad(s, p); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(("scan/" + k).c_str(), [p](benchmark::State& s) { runScan(s, p, true, false); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
        if (linearInPart(p))
            benchmark::RegisterBenchmark(("part/" + k).c_str(), [p](benchmark::State& s) { runScan(s, p, true, true); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(("linear/" + k).c_str(),
                                     [p](benchmark::State& s) { runScan(s, p, false, linearInPart(p)); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    const bool ran = runCases("wire_scan_bench", times);
    benchmark::Shutdown();
    if (ran)
        printTable(projects);

    if (options.keepFiles) {
        std::cout << "\nDrawings kept in " << folder << "\n";
    } else {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return ran ? 0 : 1;
}
