/*
 * Registers the wires subcommand and runs it later. The parsed options are held in one shared
 * object that both the option bindings and the deferred run closure use. A run checks the drawing
 * source, scans the drawings for wire numbers under the wiring naming settings, and prints the
 * list in the chosen format. It can also write the tube-marker CSV. With --explain, the merge
 * explanations go into the JSON data, or are printed after the list for any other format.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/json_output.h"
#include "cli/wire_explain.h"
#include "commands/list_layouts.h"
#include "wires/tube_marker_csv.h"
#include "wires/wire_scan.h"

namespace torvane::cli {
namespace {

struct WiresOptions {
    DrawingSource source;
    std::string format = "table";
    CsvFileOptions csv;
    bool yes = false;
    bool explain = false;
};

int runWires(const Context& context, const WiresOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    // A source problem is reported before any session opens, so a usage error never connects to
    // BricsCAD.
    if (const std::string problem = drawingSourceProblem("wires", o.source); !problem.empty()) {
        std::cerr << problem << '\n';
        return ExitUsage;
    }
    CommandEnd end = CommandEnd::Done;
    std::optional<CsvTarget> csv = csvTarget(o.csv, o.source.files, nullptr, end);

    DrawingSession session(context, o.source, o.yes);
    TextGrid grid;
    layOutWireList(grid);
    const WireScanResult result = session.namingSettings(
        wiringFilterKeys, [&] { return scanWireNumbers(session.connector, session.settings, session.host, grid); });
    // Only a cancelled or unconnected scan stops here. Any other end, including a scan stopped
    // partway, still prints and saves what was found, and its exit code is returned at the end.
    if (result.end == CommandEnd::Cancelled || result.end == CommandEnd::NotConnected)
        return session.exitCode(result.end);

    // The JSON document is built only for the JSON format; printList gets an empty object
    // otherwise.
    nlohmann::ordered_json json = format == GridFormat::Json ? wiresJson(result.wires) : nlohmann::ordered_json{};
    if (o.explain && format == GridFormat::Json)
        addMergeExplanations(session, result.wires, json);
    printList(grid, format, json);
    if (o.explain && format != GridFormat::Json)
        printMergeExplanations(session, result.wires, format == GridFormat::Table ? std::cout : std::cerr);
    if (csv)
        writeCsvList(*csv, grid, tubeMarkerCsvText(grid), tubeMarkerCsvWarnings(grid, csv->options.encoding), "wires",
                     "tube-marker");
    return session.exitCode(result.end);
}

} // namespace

// `torvane-cli wires FILE...|--bricscad`: the wire-number scan over the drawings, in the given
// order or in BricsCAD's.
void addWiresCommand(CLI::App& app, Context& context)
{
    // Shared so that the options outlive this function: the flag bindings write into them during
    // parsing, and the run closure reads them afterwards.
    auto o = std::make_shared<WiresOptions>();
    CLI::App* cmd = app.add_subcommand("wires", "Scan the drawings for wire numbers: print the wire list and "
                                                "write the tube-marker CSV");
    addDrawingSourceOptions(*cmd, o->source);
    addGridFormatOption(*cmd, o->format);
    addCsvFileOptions(*cmd, o->csv, "Write the tube-marker file (wire number,,,count; CR LF)");
    addYesFlag(*cmd, o->yes);
    // The explanation names handles and places read from the drawing files themselves.
    cmd->add_flag("--explain", o->explain,
                  "For each row that merges several nets: which nets on which sheets carry the number, what each got "
                  "it from, and why they were merged (after the table; with --format json, in the data)")
        ->excludes(cmd->get_option("--bricscad"));
    cmd->footer("Ctrl-C stops the scan: the wires found so far are sorted, merged, printed and saved (exit 130).");
    // Parsing only stores the run closure in context.run, and the scan happens when that closure
    // is called. Context is captured by reference and must outlive the closure.
    cmd->callback([&context, o] { context.run = [&context, o] { return runWires(context, *o); }; });
}

} // namespace torvane::cli
