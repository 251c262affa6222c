#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

#include "cad/connection.h"
#include "engine/engine.h"
#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "settings/settings.h"
#include "shell/atomic_file.h"
#include "shell/grid_layouts.h"
#include "wires/tube_marker_csv.h"
#include "wires/wire_scan.h"

namespace torvane::cli {
namespace {

struct WiresOptions {
    std::vector<std::string> files;
    std::string format = "table";
    std::string csvOut;
    std::string encoding = "cp932";
    bool force = false;
    bool yes = false;
};

int runWires(const Context& context, const WiresOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    const std::optional<CsvEncoding> encoding = parseCsvEncoding(o.encoding);
    if (!encoding)
        throw Error("unknown encoding \"" + o.encoding + "\" (cp932 or utf-8)");
    if (!o.csvOut.empty() && !o.force && std::filesystem::exists(std::filesystem::u8path(o.csvOut)))
        throw IoError(o.csvOut + ": exists already (pass --force to replace it)");

    const Settings settings = loadSettings(context.settingsPath());
    engine::EmbeddedApplication app;
    for (const std::string& file : o.files)
        app.open(std::filesystem::u8path(file));

    CliHost host(o.yes);
    TextGrid grid;
    layOutWireList(grid);
    FixedConnector connector(app);
    scanWireNumbers(connector, settings, host, grid);
    if (host.questionRefused())
        return ExitUsage;

    printGrid(grid, format, std::cout);
    std::cout.flush();

    if (!o.csvOut.empty()) {
        if (grid.rowCount() <= 2) {
            std::cerr << "fewer than two wires: no tube-marker file written\n";
        } else {
            // --force has answered the overwrite question already.
            writeCsvFile(std::filesystem::u8path(o.csvOut), tubeMarkerCsvText(grid), *encoding);
            std::cerr << "wrote " << o.csvOut << '\n';
        }
    }
    return host.stopRequested() ? ExitStopped : ExitDone;
}

}  // namespace

// `torvane-cli wires FILE...`: the wire-number scan over the drawings, in the given order.
void addWiresCommand(CLI::App& app, Context& context)
{
    auto o = std::make_shared<WiresOptions>();
    CLI::App* cmd = app.add_subcommand("wires", "Scan the drawings for wire numbers: print the wire list and "
                                                "write the tube-marker CSV");
    addDrawingsOption(*cmd, o->files);
    addGridFormatOption(*cmd, o->format);
    cmd->add_option("--csv", o->csvOut, "Write the tube-marker file (wire number,,,count; CR LF)");
    cmd->add_option("--encoding", o->encoding, "Encoding of the tube-marker file: cp932 (default) or utf-8")
        ->check(CLI::IsMember({"cp932", "utf-8", "utf8", "shift_jis", "sjis"}, CLI::ignore_case));
    cmd->add_flag("--force", o->force, "Replace an existing tube-marker file");
    addYesFlag(*cmd, o->yes);
    cmd->footer("Ctrl-C stops the scan: the wires found so far are sorted, merged, printed and saved (exit 130).");
    cmd->callback([&context, o] { context.run = [&context, o] { return runWires(context, *o); }; });
}

}  // namespace torvane::cli
