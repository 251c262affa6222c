// The wire-number scan over BricsCAD's automation interface against the same scan on the
// embedded engine directly, in one run: over the walk (every read a call of its own) and over
// the exported copies (each drawing exported once and read by the engine). The automation side talks to the mock
// BricsCAD running as a server process of its own, so every call crosses the process boundary through the system's
// marshalling, as it does with the real application; the mock answers from the same engine. Per set of drawings and
// route it prints the wiring lines, the times, the ratio, the calls per wiring line (in all and per member) and the
// time per line over automation; for the copies also what taking them alone costs (the export and the read, no
// command), and the ratio of the scan to the engine's scan plus that cost.
//   com_wire_scan_bench [--engine-rounds N] FOLDER...     each folder's *.dxf, in name order
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "cad/drawing_queries.h"
#include "com/com_application.h"
#include "com/snapshot.h"
#include "com/support/server_process.h"
#include "commands/list_layouts.h"
#include "engine/engine.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "support/grid_rows.h"
#include "wires/wire_scan.h"
#include "wiring/drawing_items.h"

namespace {

using namespace torvane;
using Clock = std::chrono::steady_clock;

struct DrawingSet {
    std::string name;
    std::vector<std::filesystem::path> files;
};

struct ScanRun {
    double seconds = 0;
    std::vector<std::string> rows; // every cell of the wire grid
};

ScanRun scan(CadConnector& connector)
{
    ScriptedHost host;
    host.defaultAnswer = true;
    TextGrid grid;
    layOutWireList(grid);
    const Clock::time_point start = Clock::now();
    scanWireNumbers(connector, Settings{}, host, grid);
    ScanRun run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.rows = testing::gridRows(grid);
    return run;
}

// The wiring lines of every document (LINE on the wiring layer in the wiring colour).
int wiringLines(cad::Application& app)
{
    const cad::Filter filter = wiringLineFilter(Settings{});
    std::unique_ptr<cad::Documents> documents = app.documents();
    int lines = 0;
    for (int d = 0; d < documents->count(); ++d) {
        std::unique_ptr<cad::Document> document = documents->item(d);
        SelectionSetGuard set(emptySelectionSet(*document, "SSBENCHLINES"));
        set->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter);
        lines += set->count();
        set.erase();
    }
    return lines;
}

// The best of rounds scans on freshly opened drawings (the opening is not timed).
ScanRun engineScan(const DrawingSet& set, int rounds, int& lines)
{
    ScanRun best;
    for (int round = 0; round < rounds; ++round) {
        engine::EmbeddedApplication app;
        for (const auto& file : set.files)
            app.open(file);
        lines = wiringLines(app);
        FixedConnector connector(app);
        ScanRun run = scan(connector);
        if (round == 0 || run.seconds < best.seconds)
            best = std::move(run);
    }
    return best;
}

// The running application read from exported copies (or, with walk, call by call).
class RouteConnector final : public CadConnector {
public:
    explicit RouteConnector(bool walk) : walk_(walk) {}
    cad::Application* connect(ConnectionFailure& failure) override
    {
        copies_.reset();
        cad::Application* app = inner_.connect(failure);
        if (!app || walk_)
            return app;
        copies_ = std::make_unique<com::SnapshotApplication>(*inner_.application());
        return copies_.get();
    }
    com::ComApplication& application()
    {
        if (!inner_.application())
            throw std::runtime_error("the mock server was not reached");
        return *inner_.application();
    }

private:
    bool walk_;
    com::ComConnector inner_;
    std::unique_ptr<com::SnapshotApplication> copies_;
};

enum class Route { Walk, Copies, CopiesOnly };

ScanRun automationScan(const DrawingSet& set, Route route, std::map<std::string, std::uint64_t>& calls)
{
    std::wstring arguments;
    for (const auto& file : set.files)
        arguments += L" " + testing::quoted(file.wstring());
    std::unique_ptr<testing::Process> server = testing::startMockServer(arguments);
    ScanRun run;
    {
        RouteConnector connector(route == Route::Walk);
        if (route == Route::CopiesOnly) {
            // Taking the copies and nothing else: what the copies cost before any command.
            ConnectionFailure failure{};
            const Clock::time_point start = Clock::now();
            cad::Application* app = connector.connect(failure);
            if (!app)
                throw std::runtime_error("the mock server was not reached");
            std::unique_ptr<cad::Documents> documents = app->documents();
            for (int d = 0; d < documents->count(); ++d)
                documents->item(d);
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        } else {
            run = scan(connector);
        }
        calls = connector.application().calls();
    }
    server->input.closeWrite();
    server->wait();
    return run;
}

DrawingSet drawingsIn(const std::filesystem::path& folder)
{
    DrawingSet set{folder.filename().string(), {}};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".dxf")
            set.files.push_back(entry.path());
    std::sort(set.files.begin(), set.files.end());
    if (set.files.empty())
        throw std::runtime_error("no .dxf drawing in " + folder.string());
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    int engineRounds = 3;
    std::vector<DrawingSet> sets;
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--engine-rounds") == 0 && i + 1 < argc)
                engineRounds = std::max(1, std::atoi(argv[++i]));
            else
                sets.push_back(drawingsIn(std::filesystem::path(testing::hostPath(argv[i]))));
        }
        if (sets.empty()) {
            std::fprintf(stderr, "usage: com_wire_scan_bench [--engine-rounds N] FOLDER...\n");
            return 2;
        }
        com::ComApartment apartment;
        std::printf("%-12s %-7s %6s %6s %10s %14s %12s %9s %8s %10s %12s\n", "drawings", "route", "sheets", "lines",
                    "engine ms", "automation ms", "copies ms", "ratio", "calls", "calls/line", "ms/line (a.)");
        std::vector<std::string> perMember;
        bool same = true;
        for (const DrawingSet& set : sets) {
            int lines = 0;
            const ScanRun engine = engineScan(set, engineRounds, lines);
            std::map<std::string, std::uint64_t> copyCalls;
            const ScanRun copiesAlone = automationScan(set, Route::CopiesOnly, copyCalls);
            for (const Route route : {Route::Walk, Route::Copies}) {
                const char* name = route == Route::Walk ? "walk" : "copies";
                std::map<std::string, std::uint64_t> calls;
                const ScanRun automation = automationScan(set, route, calls);
                std::uint64_t total = 0;
                for (const auto& [member, count] : calls)
                    total += count;
                // Over the copies the scan is measured against the engine's plus taking them.
                const double base = engine.seconds + (route == Route::Copies ? copiesAlone.seconds : 0.0);
                std::printf("%-12s %-7s %6zu %6d %10.1f %14.1f %12.1f %8.1fx %8llu %10.2f %12.3f\n", set.name.c_str(),
                            name, set.files.size(), lines, engine.seconds * 1e3, automation.seconds * 1e3,
                            route == Route::Copies ? copiesAlone.seconds * 1e3 : 0.0,
                            automation.seconds / std::max(base, 1e-9), static_cast<unsigned long long>(total),
                            lines ? static_cast<double>(total) / lines : 0.0,
                            lines ? automation.seconds * 1e3 / lines : 0.0);
                std::vector<std::pair<std::uint64_t, std::string>> byCount;
                for (const auto& [member, count] : calls)
                    byCount.emplace_back(count, member);
                std::sort(byCount.rbegin(), byCount.rend());
                std::string line = set.name + " (" + name + "): calls per wiring line by member:";
                for (const auto& [count, member] : byCount) {
                    char part[64];
                    std::snprintf(part, sizeof part, " %s %.2f", member.c_str(), lines ? double(count) / lines : 0.0);
                    line += part;
                }
                perMember.push_back(line);
                if (automation.rows != engine.rows) {
                    std::fprintf(stderr, "%s (%s): the wire list over automation differs from the engine's\n",
                                 set.name.c_str(), name);
                    same = false;
                }
            }
        }
        for (const std::string& line : perMember)
            std::printf("%s\n", line.c_str());
        std::printf("ratio: the scan over automation (mock BricsCAD in its own process) / the engine's scan, same run; "
                    "for the copies / (the engine's scan + taking the copies, \"copies ms\"); the lists %s\n",
                    same ? "are identical" : "DIFFER");
        return same ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "com_wire_scan_bench: %s\n", e.what());
        return 1;
    }
}
