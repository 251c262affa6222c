// The desktop program's long commands against torvane-cli's, in one process on the offscreen
// platform, on generated projects of 10 and 100 sheets (one drawing per sheet):
//
//   window/wires/<sheets>   "線番取得" clicked in a shown main window over the opened drawings,
//                           until the window has painted the finished list: the command runner
//                           with the window's host, which pumps the events as it does in use;
//   cli/wires/<sheets>      the baseline: the same scan as `torvane-cli wires` runs it (the CLI's
//                           host, the embedded engine, a fresh grid);
//   window/relays/<sheets>  "集計" clicked the same way (the tally writes the coil attributes);
//   cli/relays/<sheets>     the tally as `torvane-cli relays --write` runs it, without the saves
//                           of the drawings that follow it.
//
// Every run works on freshly opened drawings; opening them (and making the window) is not timed.
// The table at the end gives window / CLI per command and size, of CPU time with the real times
// beside them (goal: at most 1.3); with --benchmark_repetitions, of the medians.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/qt_host.h"
#include "bench/bench_cases.h"
#include "bench/offscreen_qt.h"
#include "cad/connection.h"
#include "cli/cli_host.h"
#include "commands/list_layouts.h"
#include "engine/engine.h"
#include "relays/relay_tally.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "tools/schematic_generator.h"
#include "wires/wire_scan.h"

namespace {

using torvane::app::MainWindow;

constexpr int projectSizes[] = {10, 100};
constexpr double goal = 1.3;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The drawings of the generated project of that many sheets, written once.
const std::vector<std::string>& project(int sheets)
{
    static std::map<int, std::vector<std::string>> made;
    auto [found, added] = made.try_emplace(sheets);
    if (added) {
        torvane::bench::SchematicOptions options;
        options.sheets = sheets;
        const std::vector<torvane::bench::GeneratedDrawing> drawings = torvane::bench::generateProject(options);
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            const QString file = folder().filePath(QStringLiteral("project%1-%2.dxf").arg(sheets).arg(i + 1));
            std::ofstream(file.toStdString(), std::ios::binary) << drawings[i].dxf;
            found->second.push_back(file.toStdString());
        }
    }
    return found->second;
}

// Says Yes to the command's question and takes its messages (the elapsed time, the tally's
// warnings) without a modal box.
class YesAnswerer : public torvane::app::Answerer {
public:
    void showMessage(QWidget*, const QString&) override {}
    bool askYesNo(QWidget*, const QString&) override { return true; }
    torvane::app::SaveAnswer askSaveChanges(QWidget*, const QString&) override
    {
        return torvane::app::SaveAnswer::Discard;
    }
    torvane::app::ChangedFileAnswer askChangedFile(QWidget*, const QString&) override
    {
        return torvane::app::ChangedFileAnswer::Cancel;
    }
    std::optional<QString> chooseSaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

enum class Command { Wires, Relays };

void window(benchmark::State& state, Command command, int sheets)
{
    QStringList files;
    for (const std::string& file : project(sheets))
        files << QString::fromStdString(file);
    const std::filesystem::path settings(folder().filePath(QStringLiteral("torvane.ini")).toStdString());
    YesAnswerer answerer;
    for (auto _ : state) {
        state.PauseTiming();
        auto main = std::make_unique<MainWindow>(settings);
        main->setAnswerer(answerer);
        main->show();
        main->openDrawings(files);
        QApplication::processEvents();
        const QString button = command == Command::Wires ? QStringLiteral("Button1") : QStringLiteral("Button6");
        auto* start = main->findChild<QAbstractButton*>(button);
        state.ResumeTiming();
        start->click();
        // What the window shows at the end: the list filled once, the drawing view repainted.
        QApplication::processEvents();
        state.PauseTiming();
        if (main->busy())
            state.SkipWithError("the command did not end");
        main.reset();
        state.ResumeTiming();
    }
}

void cli(benchmark::State& state, Command command, int sheets)
{
    const torvane::Settings settings;
    for (auto _ : state) {
        state.PauseTiming();
        {
            torvane::engine::ScriptedPort port;
            torvane::engine::EmbeddedApplication app(&port);
            torvane::FixedConnector connector(app);
            torvane::cli::CliHost host(true);
            app.setStopRequest(&host.stopFlag());
            for (const std::string& file : project(sheets))
                app.open(std::filesystem::u8path(file));
            torvane::TextGrid grid;
            state.ResumeTiming();
            if (command == Command::Wires) {
                torvane::layOutWireList(grid);
                benchmark::DoNotOptimize(torvane::scanWireNumbers(connector, settings, host, grid));
            } else {
                torvane::layOutRelayList(grid);
                benchmark::DoNotOptimize(
                    torvane::tallyRelayContacts(connector, settings, host, grid, {.writeCoils = true}));
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

std::string caseName(const char* side, Command command, int sheets)
{
    return std::string(side) + (command == Command::Wires ? "/wires/" : "/relays/") + std::to_string(sheets);
}

} // namespace

int main(int argc, char** argv)
{
    torvane::bench::useQuietOffscreenPlatform();
    QApplication application(argc, argv);
    for (const Command command : {Command::Wires, Command::Relays}) {
        for (const int sheets : projectSizes) {
            benchmark::RegisterBenchmark(caseName("window", command, sheets).c_str(), [command,
                                                                                       sheets](benchmark::State& s) {
                window(s, command, sheets);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(caseName("cli", command, sheets).c_str(), [command,
                                                                                    sheets](benchmark::State& s) {
                cli(s, command, sheets);
            })->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    torvane::bench::CaseTimes times;
    if (!torvane::bench::runCases("window_scan_bench", times)) {
        benchmark::Shutdown();
        return 1;
    }
    std::printf("\n%-8s %7s %20s %20s %14s %13s %s\n", "command", "sheets", "window ms (real)", "cli ms (real)",
                "window / cli", "(real)", "goal <= 1.3");
    for (const Command command : {Command::Wires, Command::Relays}) {
        for (const int sheets : projectSizes) {
            const std::string w = caseName("window", command, sheets), c = caseName("cli", command, sheets);
            const double ratio = times.cpuSeconds(w) / times.cpuSeconds(c);
            if (!(ratio > 0))
                continue;
            std::printf("%-8s %7d %9.1f (%8.1f) %9.1f (%8.1f) %13.2fx %12.2fx %s\n",
                        command == Command::Wires ? "wires" : "relays", sheets, times.cpuSeconds(w) * 1e3,
                        times.realSeconds(w) * 1e3, times.cpuSeconds(c) * 1e3, times.realSeconds(c) * 1e3, ratio,
                        times.realSeconds(w) / times.realSeconds(c), ratio <= goal ? "met" : "not met");
        }
    }
    benchmark::Shutdown();
    return 0;
}
