// Load benchmark: how fast, and in how much memory, a DXF drawing is read.
//
// The synthetic schematics of about 2k, 20k and 200k entities are generated into a temporary
// folder once. Then, in the same run:
//   naive/<size>     the baseline: std::getline into a vector of (code, std::string) pairs;
//   drawing/<size>   torvane::dxf::Drawing::readFile: tags, entity model and geometry;
//   document/<size>  the engine's full load: the drawing opened as a document of the embedded
//                    application and its R-tree built by a first probe;
//   ezdxf            ezdxf.readfile of the same files through bench/ezdxf_load.py, when
//                    /usr/bin/python3 has ezdxf.
// Times are the process's CPU time (user and system, page faults included), which other work on
// the shared cores disturbs far less than the wall clock; each load is repeated three times and
// the median counts. Each reader's peak memory is taken once in a forked child (counter peak_MB
// and its ratio to the file size, peak_x_file). At the end a table gives the ratios of the full
// load against the naive reader and ezdxf, and the goals for the 200k drawing.
//
// Own flags (before Google Benchmark's): --sizes=2k,20k,200k  --dxf_version=R2010
// --ezdxf_runs=3  --ezdxf_budget=120  --no_ezdxf  --python=/usr/bin/python3  --keep_files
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/load_measure.h"
#include "bench/naive_reader.h"
#include "cad/cad.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "tools/schematic_generator.h"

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

// Results gathered for the table, by reader ("naive", "drawing", "document", "ezdxf") and size:
// the peak memory of each, and ezdxf's time (the others' times are the cases' own).
struct Measure {
    double seconds = std::numeric_limits<double>::quiet_NaN();
    double peakBytes = std::numeric_limits<double>::quiet_NaN();
};
std::map<std::string, std::map<std::string, Measure>> results;
CaseTimes times;

using Loader = void (*)(const fs::path&);

void loadNaive(const fs::path& file)
{
    auto tags = readDxfTagsNaive(file);
    benchmark::DoNotOptimize(tags.data());
}

void loadDrawing(const fs::path& file)
{
    auto drawing = torvane::dxf::Drawing::readFile(file);
    benchmark::DoNotOptimize(drawing->entityCount());
}

void loadDocument(const fs::path& file)
{
    using namespace torvane::cad;
    torvane::engine::EmbeddedApplication application;
    application.open(file);
    // The first spatial query builds the R-tree over the entity bounds.
    auto set = application.activeDocument()->selectionSets()->add("TORVANE_LOAD_BENCH");
    set->selectByPolygon(SelectMode::CrossingPolygon,
                         {{-0.1, 0.1, 0.0}, {0.1, 0.1, 0.0}, {0.1, -0.1, 0.0}, {-0.1, -0.1, 0.0}},
                         Filter{}.add(0, "LINE"));
    benchmark::DoNotOptimize(set->count());
    set->erase();
}

struct Reader {
    const char* name;
    Loader load;
};

constexpr Reader readers[] = {{"naive", loadNaive}, {"drawing", loadDrawing}, {"document", loadDocument}};

void runLoad(benchmark::State& state, const std::string& reader, Loader load, const Sample& sample)
{
    Measure& m = results[reader][sample.size];
    if (std::isnan(m.peakBytes)) { // once per reader and size, before the timed loads
        const auto peak = peakMemoryOfChild([&] { load(sample.file); });
        m.peakBytes = peak ? static_cast<double>(*peak) : std::numeric_limits<double>::quiet_NaN();
    }
    for (auto _ : state) {
        try {
            load(sample.file);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sample.bytes));
    state.counters["file_MB"] = static_cast<double>(sample.bytes) / kMiB;
    state.counters["peak_MB"] = m.peakBytes / kMiB;
    state.counters["peak_x_file"] = m.peakBytes / static_cast<double>(sample.bytes);
}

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

Measure measured(const std::string& reader, const std::string& size)
{
    Measure m;
    if (const auto r = results.find(reader); r != results.end())
        if (const auto found = r->second.find(size); found != r->second.end())
            m = found->second;
    if (reader != "ezdxf")
        m.seconds = times.cpuSeconds(reader + "/" + size);
    return m;
}

void printRow(const std::vector<std::string>& cells)
{
    std::printf("%-6s", cells[0].c_str());
    for (std::size_t i = 1; i < cells.size(); ++i) {
        std::printf(" %12s", cells[i].c_str());
    }
    std::printf("\n");
}

void printTable(const std::vector<Sample>& samples)
{
    std::vector<std::string> names;
    for (const auto& r : readers) {
        names.emplace_back(r.name);
    }
    names.emplace_back("ezdxf");
    const std::string full = "document";

    std::printf("\nCPU seconds per load (median of three; ezdxf: best of its runs) and peak memory / file size;\n"
                "full load = %s:\n",
                full.c_str());
    std::vector<std::string> header{"size", "file MB"};
    for (const auto& n : names) {
        header.push_back(n + " s");
    }
    header.insert(header.end(), {"naive/full", "ezdxf/full"});
    for (const auto& n : names) {
        header.push_back(n + " mem");
    }
    printRow(header);
    for (const auto& s : samples) {
        const double file = static_cast<double>(s.bytes);
        const Measure fullLoad = measured(full, s.size);
        std::vector<std::string> row{s.size, cell(file / kMiB, 1)};
        for (const auto& n : names) {
            row.push_back(cell(measured(n, s.size).seconds, 4));
        }
        row.push_back(cell(measured("naive", s.size).seconds / fullLoad.seconds, 2, "x"));
        row.push_back(cell(measured("ezdxf", s.size).seconds / fullLoad.seconds, 1, "x"));
        for (const auto& n : names) {
            row.push_back(cell(measured(n, s.size).peakBytes / file, 2, "x"));
        }
        printRow(row);
    }

    std::printf("\nGoals on the 200k drawing: full load >= 2x faster than naive, >= 40x faster than ezdxf,\n"
                "peak memory <= 3x the file size (naive needs about 7x, ezdxf about 12x).\n");
    const Measure fullLoad = measured(full, "200k");
    if (std::isnan(fullLoad.seconds)) {
        std::printf("(the full load of the 200k drawing was not measured in this run)\n");
        return;
    }
    const auto verdict = [](double value, double goal, bool atLeast) {
        if (std::isnan(value)) {
            return "not measured";
        }
        return (atLeast ? value >= goal : value <= goal) ? "met" : "NOT met";
    };
    double file = 0.0;
    for (const auto& s : samples) {
        file = s.size == "200k" ? static_cast<double>(s.bytes) : file;
    }
    std::printf("  vs naive: %s   vs ezdxf: %s   memory: %s\n",
                verdict(measured("naive", "200k").seconds / fullLoad.seconds, 2.0, true),
                verdict(measured("ezdxf", "200k").seconds / fullLoad.seconds, 40.0, true),
                verdict(fullLoad.peakBytes / file, 3.0, false));
}

} // namespace

int main(int argc, char** argv)
{
    const auto settings = parseOwnFlags(argc, argv);
    if (!settings) {
        return 2;
    }
#if defined(__GLIBC__)
    // Every load is a first load, as when a program opens a drawing: large blocks come fresh
    // from the system each time. Left alone, glibc raises its mmap threshold after the first
    // large free and later loads reuse warm heap pages, which made the same reader 10x faster
    // or slower from one run to the next depending on what ran before it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
        for (const auto& r : readers) {
            benchmark::RegisterBenchmark((std::string(r.name) + "/" + s.size).c_str(),
                                         [r, s](benchmark::State& state) { runLoad(state, r.name, r.load, s); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->DisplayAggregatesOnly(true);
        }
    }
    const bool ran = runCases("dxf_load_bench", times);
    benchmark::Shutdown();
    if (!ran) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return 1;
    }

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
    printTable(samples);

    if (settings->keepFiles) {
        std::cout << "\nDrawings kept in " << folder << "\n";
    } else {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return 0;
}
