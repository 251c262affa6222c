// Desktop program benchmark, in one process on the offscreen platform:
//
//   startup/<set>     the main window made and shown, the drawings opened (each in its tab of
//                     the drawing view) and the first frame of the window and of the drawing
//                     view painted: what the user waits for after starting `torvane` on them;
//   info/<set>        the baseline: `torvane-cli info` on the same drawings, i.e. each drawing
//                     read with its load findings and its entities tallied by type, layer and
//                     block with their attribute tags;
//   load/<set>        the drawings opened as documents of the embedded engine;
//   firstframe/<set>  for every drawing, a drawing view made over it and its first frame
//                     painted (the view's index over the entities is built on the way).
//
// Sets: samples (samples/sheet1.dxf .. sheet3.dxf), project (10 drawings of one generated sheet
// each, about 20k entities in all, written into a temporary folder as torvane-gen would) and
// project100 (the same with 100 sheets, the size of a large real project).
// The table at the end gives startup/info (goal: at most 1.5) and firstframe/load (goal: at
// most 1) per set, of CPU time, with the real times beside them; with --benchmark_repetitions,
// of the medians (the machines are shared: interleave the repetitions as well, with
// --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/main_window.h"
#include "bench/bench_cases.h"
#include "bench/offscreen_qt.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "tools/schematic_generator.h"

namespace {

using torvane::app::DrawingView;
using torvane::app::MainWindow;

struct DrawingSet {
    QStringList files;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The generated sets and their numbers of sheets.
constexpr std::pair<const char*, int> projects[] = {{"project", 10}, {"project100", 100}};
constexpr const char* setNames[] = {"samples", "project", "project100"};

std::map<std::string, DrawingSet>& sets()
{
    static std::map<std::string, DrawingSet> made = [] {
        std::map<std::string, DrawingSet> s;
        const QString samples = QStringLiteral(TORVANE_SOURCE_DIR "/samples/");
        for (const char* name : {"sheet1.dxf", "sheet2.dxf", "sheet3.dxf"})
            s["samples"].files << samples + QString::fromLatin1(name);
        for (const auto& [name, sheets] : projects) {
            torvane::bench::SchematicOptions options;
            options.sheets = sheets;
            const std::vector<torvane::bench::GeneratedDrawing> project = torvane::bench::generateProject(options);
            for (std::size_t i = 0; i < project.size(); ++i) {
                const QString file =
                    folder().filePath(QStringLiteral("%1-%2.dxf").arg(QString::fromLatin1(name)).arg(i + 1));
                std::ofstream(file.toStdString(), std::ios::binary) << project[i].dxf;
                s[name].files << file;
            }
        }
        return s;
    }();
    return made;
}

// What `info` works out of a drawing besides reading it.
std::size_t tallyAsInfoDoes(const torvane::dxf::Drawing& d)
{
    std::map<std::string, std::size_t> types;
    std::map<std::string, std::map<std::string, std::size_t>> byLayer;
    std::map<std::string, std::set<std::string>> tags;
    for (std::size_t e = 0; e < d.entityCount(); ++e) {
        ++types[d.entityType(e)];
        ++byLayer[d.entityLayer(e)][d.entityType(e)];
        if (d.entityKind(e) == torvane::dxf::EntityKind::Insert) {
            const torvane::dxf::InsertData insert = d.insert(e);
            for (std::size_t a = 0; a < insert.attributeCount; ++a)
                tags[insert.blockName].insert(d.attribute(e, a).tag);
        }
    }
    return types.size() + byLayer.size() + tags.size();
}

void info(benchmark::State& state, const std::string& set)
{
    for (auto _ : state) {
        for (const QString& file : sets()[set].files) {
            torvane::dxf::LoadFindings findings;
            const auto drawing = torvane::dxf::Drawing::readFile(file.toStdString(), &findings);
            benchmark::DoNotOptimize(tallyAsInfoDoes(*drawing));
        }
    }
}

void load(benchmark::State& state, const std::string& set)
{
    for (auto _ : state) {
        torvane::engine::EmbeddedApplication app;
        for (const QString& file : sets()[set].files) {
            torvane::dxf::LoadFindings findings;
            app.open(file.toStdString(), &findings);
        }
        benchmark::DoNotOptimize(app.documentCount());
    }
}

void startup(benchmark::State& state, const std::string& set)
{
    const std::filesystem::path settings(folder().filePath(QStringLiteral("torvane.ini")).toStdString());
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(settings);
        window->show();
        window->openDrawings(sets()[set].files);
        // The first frames: the window and the drawing view with its current drawing.
        window->repaint();
        window->drawings().repaint();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void firstFrame(benchmark::State& state, const std::string& set)
{
    torvane::engine::EmbeddedApplication app;
    for (const QString& file : sets()[set].files)
        app.open(file.toStdString());
    QImage image(960, 640, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int d = 0; d < app.documentCount(); ++d) {
            DrawingView view(app.drawing(d));
            view.resize(image.size());
            view.render(&image);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    torvane::bench::useQuietOffscreenPlatform();
    QApplication application(argc, argv);
    for (const char* set : setNames) {
        const std::string name(set);
        const std::pair<const char*, void (*)(benchmark::State&, const std::string&)> cases[] = {
            {"startup/", startup}, {"info/", info}, {"load/", load}, {"firstframe/", firstFrame}};
        for (const auto& [prefix, run] : cases) {
            benchmark::RegisterBenchmark((prefix + name).c_str(), [run, name](benchmark::State& s) {
                run(s, name);
            })->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    sets();
    // Ratios of CPU time, as the other benchmarks' (the machines they run on are shared); the
    // real times show what the user waits for.
    torvane::bench::CaseTimes times;
    if (!torvane::bench::runCases("app_startup_bench", times)) {
        benchmark::Shutdown();
        return 1;
    }
    std::printf("\n%-10s %18s %18s %13s %18s %18s %16s\n", "set", "startup ms (real)", "info ms (real)", "startup/info",
                "frame ms (real)", "load ms (real)", "firstframe/load");
    for (const char* set : setNames) {
        const std::string s(set);
        const auto time = [&](const std::string& prefix) {
            return std::pair{times.realSeconds(prefix + s) * 1e3, times.cpuSeconds(prefix + s) * 1e3};
        };
        const auto up = time("startup/"), base = time("info/"), frame = time("firstframe/"), loaded = time("load/");
        if (base.second > 0 && loaded.second > 0)
            std::printf("%-10s %8.2f (%7.2f) %8.2f (%7.2f) %12.2fx %8.2f (%7.2f) %8.2f (%7.2f) %15.2fx\n", set,
                        up.second, up.first, base.second, base.first, up.second / base.second, frame.second,
                        frame.first, loaded.second, loaded.first, frame.second / loaded.second);
    }
    benchmark::Shutdown();
    return 0;
}
