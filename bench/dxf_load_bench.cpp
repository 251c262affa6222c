// Load benchmark: how fast, and in how much memory, a DXF drawing is read.
//
// The synthetic schematics of about 2k, 20k and 200k entities are generated into a temporary
// folder once. Then, in the same run:
//   naive/<size>   the baseline: std::getline into a vector of (code, std::string) pairs;
//   engine/<size>  the embedded engine's load, torvane::dxf::Drawing::readFile (tags, entity
//                  model, geometry), when the engine is built;
//   ezdxf          ezdxf.readfile of the same files through bench/ezdxf_load.py, when
//                  /usr/bin/python3 has ezdxf.
// Each load is repeated three times and the median counts. Each reader's peak memory is taken
// once in a forked child (counter peak_MB and its ratio to the file size, peak_x_file). At the
// end a table gives the ratios engine vs naive and engine vs ezdxf, and the goals for the 200k
// drawing.
//
// Own flags (before Google Benchmark's): --sizes=2k,20k,200k  --dxf_version=R2010
// --ezdxf_runs=3  --ezdxf_budget=120  --no_ezdxf  --python=/usr/bin/python3  --keep_files
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/load_measure.h"
#include "bench/naive_reader.h"
#include "bench/schematic_generator.h"

#ifdef TORVANE_HAVE_DXF
#include "cad/embedded/dxf/drawing.h"
#endif

namespace {

using namespace torvane::bench;
namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;

struct Settings {
    std::vector<SizePreset> sizes{SizePreset::Small, SizePreset::Medium, SizePreset::Large};
    DxfVersion version = DxfVersion::R2010;
    int ezdxfRuns = 3;
    double ezdxfBudget = 120.0;
    bool ezdxf = true;
    std::string python = "/usr/bin/python3";
    bool keepFiles = false;
};

struct Sample {
    std::string size;
    fs::path file;
    std::uintmax_t bytes = 0;
};

// Results gathered for the table, by reader ("naive", "engine", "ezdxf") and size.
struct Measure {
    double seconds = std::numeric_limits<double>::quiet_NaN();
    double peakBytes = std::numeric_limits<double>::quiet_NaN();
    bool fromMedian = false;
};
std::map<std::string, std::map<std::string, Measure>> results;

using Loader = void (*)(const fs::path&);

void loadNaive(const fs::path& file)
{
    auto tags = readDxfTagsNaive(file);
    benchmark::DoNotOptimize(tags.data());
}

#ifdef TORVANE_HAVE_DXF
void loadEngine(const fs::path& file)
{
    auto drawing = torvane::dxf::Drawing::readFile(file);
    benchmark::DoNotOptimize(drawing->entityCount());
}
#endif

void runLoad(benchmark::State& state, const std::string& reader, Loader load, const Sample& sample)
{
    Measure& m = results[reader][sample.size];
    if (std::isnan(m.peakBytes)) { // once per reader and size, before the timed loads
        const auto peak = peakMemoryOfChild([&] { load(sample.file); });
        m.peakBytes = peak ? static_cast<double>(*peak) : std::numeric_limits<double>::quiet_NaN();
    }
    for (auto _ : state) {
        load(sample.file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sample.bytes));
    state.counters["file_MB"] = static_cast<double>(sample.bytes) / kMiB;
    state.counters["peak_MB"] = m.peakBytes / kMiB;
    state.counters["peak_x_file"] = m.peakBytes / static_cast<double>(sample.bytes);
}

// Keeps the console output and notes each run's time per iteration for the table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // The median of the repetitions when there are several, else the best single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0 || run.error_occurred) {
                continue;
            }
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) {
                continue;
            }
            const std::string reader = name.substr(0, slash);
            std::string size = name.substr(slash + 1);
            size = size.substr(0, size.find('/'));
            Measure& m = results[reader][size];
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (median) {
                m.seconds = seconds;
                m.fromMedian = true;
            } else if (!m.fromMedian) {
                m.seconds = std::isnan(m.seconds) ? seconds : std::min(m.seconds, seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::optional<Settings> parseOwnFlags(int& argc, char** argv)
{
    Settings s;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view flag) -> std::optional<std::string> {
            if (arg.substr(0, flag.size() + 1) == std::string(flag) + "=") {
                return std::string(arg.substr(flag.size() + 1));
            }
            return std::nullopt;
        };
        if (const auto sizes = value("--sizes")) {
            s.sizes.clear();
            for (std::size_t start = 0; start <= sizes->size();) {
                const std::size_t end = std::min(sizes->find(',', start), sizes->size());
                const auto preset = parseSizePreset(sizes->substr(start, end - start));
                if (!preset) {
                    std::cerr << "dxf_load_bench: unknown size in " << arg << " (2k, 20k, 200k)\n";
                    return std::nullopt;
                }
                s.sizes.push_back(*preset);
                start = end + 1;
            }
        } else if (const auto versionName = value("--dxf_version")) {
            const auto version = parseDxfVersion(*versionName);
            if (!version) {
                std::cerr << "dxf_load_bench: unknown DXF version " << *versionName << "\n";
                return std::nullopt;
            }
            s.version = *version;
        } else if (const auto runs = value("--ezdxf_runs")) {
            s.ezdxfRuns = std::max(1, std::stoi(*runs));
        } else if (const auto budget = value("--ezdxf_budget")) {
            s.ezdxfBudget = std::stod(*budget);
        } else if (const auto python = value("--python")) {
            s.python = *python;
        } else if (arg == "--no_ezdxf") {
            s.ezdxf = false;
        } else if (arg == "--keep_files") {
            s.keepFiles = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(rest.size());
    std::copy(rest.begin(), rest.end(), argv);
    return s;
}

std::string cell(double value, int precision, std::string_view suffix = "")
{
    if (std::isnan(value)) {
        return "-";
    }
    std::vector<char> buffer(32);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, value);
    return std::string(buffer.data()) + std::string(suffix);
}

void printTable(const std::vector<Sample>& samples)
{
    const auto get = [](const std::string& reader, const std::string& size) {
        const auto r = results.find(reader);
        if (r == results.end()) {
            return Measure{};
        }
        const auto m = r->second.find(size);
        return m == r->second.end() ? Measure{} : m->second;
    };
    std::printf("\n%-6s %9s | %10s %10s %10s | %13s %13s | %12s %12s %12s\n", "size", "file MB", "naive s", "engine s",
                "ezdxf s", "naive/engine", "ezdxf/engine", "naive mem/f", "engine mem/f", "ezdxf mem/f");
    for (const auto& s : samples) {
        const Measure naive = get("naive", s.size);
        const Measure engine = get("engine", s.size);
        const Measure ezdxf = get("ezdxf", s.size);
        const double file = static_cast<double>(s.bytes);
        std::printf("%-6s %9s | %10s %10s %10s | %13s %13s | %12s %12s %12s\n", s.size.c_str(),
                    cell(file / kMiB, 1).c_str(), cell(naive.seconds, 4).c_str(), cell(engine.seconds, 4).c_str(),
                    cell(ezdxf.seconds, 3).c_str(), cell(naive.seconds / engine.seconds, 2, "x").c_str(),
                    cell(ezdxf.seconds / engine.seconds, 1, "x").c_str(), cell(naive.peakBytes / file, 2, "x").c_str(),
                    cell(engine.peakBytes / file, 2, "x").c_str(), cell(ezdxf.peakBytes / file, 2, "x").c_str());
    }
    std::printf("\nGoals on the 200k drawing: engine load >= 2x faster than naive, >= 40x faster than ezdxf,\n"
                "peak memory <= 3x the file size (naive needs about 7x, ezdxf about 12x).\n");
    const Measure engine = get("engine", "200k");
    if (std::isnan(engine.seconds)) {
        std::printf("(the 200k engine load was not measured in this run)\n");
        return;
    }
    const auto verdict = [](double value, double goal, bool atLeast) {
        if (std::isnan(value)) {
            return "not measured";
        }
        return (atLeast ? value >= goal : value <= goal) ? "met" : "NOT met";
    };
    const Measure naive = get("naive", "200k");
    const Measure ezdxf = get("ezdxf", "200k");
    double file = 0.0;
    for (const auto& s : samples) {
        file = s.size == "200k" ? static_cast<double>(s.bytes) : file;
    }
    std::printf("  vs naive: %s   vs ezdxf: %s   memory: %s\n", verdict(naive.seconds / engine.seconds, 2.0, true),
                verdict(ezdxf.seconds / engine.seconds, 40.0, true), verdict(engine.peakBytes / file, 3.0, false));
}

} // namespace

int main(int argc, char** argv)
{
    const auto settings = parseOwnFlags(argc, argv);
    if (!settings) {
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }

    const fs::path folder = fs::temp_directory_path() / ("torvane-load-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<Sample> samples;
    for (SizePreset preset : settings->sizes) {
        Sample s;
        s.size = std::string(sizePresetName(preset));
        s.file = folder / ("schematic-" + s.size + ".dxf");
        {
            const std::string dxf = generateSchematicDxf(presetOptions(preset, settings->version));
            std::FILE* out = std::fopen(s.file.c_str(), "wb");
            if (out == nullptr || std::fwrite(dxf.data(), 1, dxf.size(), out) != dxf.size() || std::fclose(out) != 0) {
                std::cerr << "dxf_load_bench: cannot write " << s.file << "\n";
                return 1;
            }
        }
        s.bytes = fs::file_size(s.file);
        samples.push_back(s);
    }

    for (const auto& s : samples) {
        benchmark::RegisterBenchmark(("naive/" + s.size).c_str(),
                                     [s](benchmark::State& state) { runLoad(state, "naive", loadNaive, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
#ifdef TORVANE_HAVE_DXF
        benchmark::RegisterBenchmark(("engine/" + s.size).c_str(),
                                     [s](benchmark::State& state) { runLoad(state, "engine", loadEngine, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true);
#endif
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (settings->ezdxf && ezdxfAvailable(settings->python)) {
        std::vector<fs::path> files;
        for (const auto& s : samples) {
            files.push_back(s.file);
        }
        std::cout << "\nezdxf.readfile (" << settings->python << ", best of up to " << settings->ezdxfRuns
                  << " runs):" << std::endl;
        try {
            for (const auto& load : timeEzdxfLoads(settings->python, fs::path(TORVANE_BENCH_DIR) / "ezdxf_load.py",
                                                   files, settings->ezdxfRuns, settings->ezdxfBudget)) {
                for (const auto& s : samples) {
                    if (s.file == load.file) {
                        results["ezdxf"][s.size] = {load.seconds, static_cast<double>(load.peakBytes)};
                        std::cout << "  " << s.size << ": " << load.seconds << " s (" << load.runs << " runs), peak "
                                  << static_cast<double>(load.peakBytes) / kMiB << " MB" << std::endl;
                    }
                }
            }
        } catch (const std::exception& e) {
            std::cerr << "dxf_load_bench: " << e.what() << "\n";
        }
    } else if (settings->ezdxf) {
        std::cout << "\n(" << settings->python << " has no ezdxf: its loads are not measured)\n";
    }
#ifndef TORVANE_HAVE_DXF
    std::cout << "\n(the engine's DXF reader is not built yet: only the baselines are measured)\n";
#endif
    printTable(samples);

    if (settings->keepFiles) {
        std::cout << "\nDrawings kept in " << folder << "\n";
    } else {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return 0;
}
