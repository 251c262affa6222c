// `torvane-cli bricscad wires`: the wire-number scan over the drawings open in a running
// BricsCAD, reached through its automation server (Windows builds only).
#ifdef _WIN32

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "com/com_application.h"
#include "settings/settings.h"
#include "shell/grid_layouts.h"
#include "wires/wire_scan.h"

namespace torvane::cli {
namespace {

struct BricscadWiresOptions {
    std::string format = "table";
    bool yes = false;
    bool callCounts = false;
};

// Order matters: the grid's layout is set before the scan fills it, and a refused question is
// checked before the connection, so it gives ExitUsage even when no application was reached.
int runBricscadWires(const Context& context, const BricscadWiresOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    const Settings settings = loadSettings(context.settingsPath());
    CliHost host(o.yes);
    TextGrid grid;
    layOutWireList(grid);
    com::ComConnector connector;
    scanWireNumbers(connector, settings, host, grid);
    if (host.questionRefused())
        return ExitUsage;
    if (!connector.application())
        return ExitError; // the prelude has said why
    printGrid(grid, format, std::cout);
    // Flushing stdout first keeps the list ahead of the call counts written to stderr when both
    // reach one terminal.
    std::cout.flush();
    if (o.callCounts) {
        for (const auto& [member, count] : connector.application()->calls())
            std::cerr << member << ' ' << count << '\n';
        std::cerr << "(member ids asked: " << connector.application()->nameLookups() << ")\n";
    }
    // A stop request still prints the grid filled so far, but exits with ExitStopped instead of
    // ExitDone.
    return host.stopRequested() ? ExitStopped : ExitDone;
}

} // namespace

void addBricscadCommand(CLI::App& app, Context& context)
{
    CLI::App* bricscad = app.add_subcommand("bricscad", "Work on the drawings open in a running BricsCAD");
    // Exactly one subcommand is required, so "bricscad" given alone is a usage error.
    bricscad->require_subcommand(1);
    // Held by shared_ptr because the parser writes these fields and the run reads them after this
    // function returns; both lambdas copy the pointer.
    auto o = std::make_shared<BricscadWiresOptions>();
    CLI::App* wires = bricscad->add_subcommand("wires", "Scan BricsCAD's open drawings for wire numbers and print "
                                                        "the wire list");
    addGridFormatOption(*wires, o->format);
    addYesFlag(*wires, o->yes);
    wires->add_flag("--call-counts", o->callCounts, "Print the automation calls made, per member, on stderr");
    // Parsing only stores the run in the context; the scan starts when the caller invokes it, so
    // the context must outlive the app.
    wires->callback([&context, o] { context.run = [&context, o] { return runBricscadWires(context, *o); }; });
}

} // namespace torvane::cli

#else

namespace CLI {
class App;
}

namespace torvane::cli {
struct Context;
// BricsCAD is reached only from Windows builds.
void addBricscadCommand(CLI::App&, Context&) {}
} // namespace torvane::cli

#endif
