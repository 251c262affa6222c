/*
 * Implements the relays subcommand: the options parse into a shared RelaysOptions, and the
 * subcommand's callback sets context.run to runRelays. runRelays opens a DrawingSession, lays out
 * the relay grid and tallies the contacts, asking for coil writes only with --write. It then
 * prints the list and warnings and ends in one of four ways: stopped, nothing to change, the
 * pending or BricsCAD-side changes listed, or the modified drawings saved. coilPlace and
 * listCoilWrites name each coil change on stderr.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/grid_output.h"
#include "cli/json_output.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "relays/relay_tally.h"

namespace torvane::cli {
namespace {

// force is handed to the save step and yes to the session; force only matters together with
// --write.
struct RelaysOptions {
    DrawingSource source;
    std::string format = "table";
    bool write = false;
    bool force = false;
    bool yes = false;
};

// Where a coil is in its file: the handle when the drawing has handles, and the line. In
// BricsCAD's drawings: its object id.
std::string coilPlace(const DrawingSession& session, const CoilWrite& w)
{
    const engine::EmbeddedApplication& app = session.app;
    // Object ids here are 1-based entity numbers, so id 5 is entity 4. Over BricsCAD, or for an id
    // outside 1..entityCount, only the raw id is shown, as in "object 5".
    if (session.overBricscad() || w.coilId < 1 ||
        static_cast<std::size_t>(w.coilId) > app.drawing(w.documentIndex).entityCount())
        return "object " + std::to_string(w.coilId);
    const dxf::Drawing& d = app.drawing(w.documentIndex);
    const std::size_t entity = static_cast<std::size_t>(w.coilId - 1);
    std::string place;
    // With a handle the place reads "handle H, line N"; without one it is just "line N".
    if (const std::string handle = d.entityHandle(entity); !handle.empty())
        place = "handle " + handle + ", ";
    return place + "line " + std::to_string(d.entityLine(entity));
}

void listCoilWrites(const DrawingSession& session, const RelayTallyResult& result, bool written)
{
    // The heading tells whether anything was written, and whether the changes live only in
    // BricsCAD's unsaved drawings.
    if (!written)
        std::cerr << "coil attributes that would change (nothing written; pass --write to write them):\n";
    else if (session.overBricscad())
        std::cerr << "coil attributes written in BricsCAD (the drawings are not saved; save them there):\n";
    else
        std::cerr << "coil attributes written:\n";
    for (const CoilWrite& w : result.coilWrites)
        std::cerr << "  " << terminalText(session.documentName(w.documentIndex)) << ": coil "
                  << terminalText(w.relayName) << " (" << coilPlace(session, w) << ") " << terminalText(w.tag) << " \""
                  << terminalText(w.oldValue) << "\" → \"" << terminalText(w.newValue) << "\"\n";
}

int runRelays(const Context& context, const RelaysOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    if (const std::string problem = drawingSourceProblem("relays", o.source); !problem.empty()) {
        std::cerr << problem << '\n';
        return ExitUsage;
    }
    DrawingSession session(context, o.source, o.yes);
    TextGrid grid;
    layOutRelayList(grid);
    const RelayTallyResult result = session.namingSettings(relayTallyFilterKeys, [&] {
        return tallyRelayContacts(session.connector, session.settings, session.host, grid, {.writeCoils = o.write});
    });
    // Cancelled or not connected: the command returns before any list is printed.
    if (result.end == CommandEnd::Cancelled || result.end == CommandEnd::NotConnected)
        return session.exitCode(result.end);

    printList(grid, format, relaysJson(result.relays));
    printWarnings(result.warningTexts);
    // A stop, whether the tally reports it or the host has one requested, ends the command here,
    // before any save, so a partial tally never reaches a file.
    if (result.end == CommandEnd::Stopped || session.host.stopRequested()) {
        std::cerr << "stopped: the list is partial, and no coil attribute was written\n";
        return ExitStopped;
    }
    if (result.coilWrites.empty()) {
        std::cerr << "no coil attribute changes\n";
        return ExitDone;
    }
    // Without --write the changes are only previewed. Over BricsCAD they are already made in the
    // open drawings, so there is nothing to save from here.
    if (!o.write || session.overBricscad()) {
        listCoilWrites(session, result, o.write);
        return session.exitCode(result.end);
    }
    session.saveModifiedDrawings(
        o.force,
        [&result](int documentIndex) {
            // Labels each saved drawing by its own writes: 3 writes in document 0 give "3
            // attributes", and a single write gives "1 attribute".
            const auto count =
                std::count_if(result.coilWrites.begin(), result.coilWrites.end(),
                              [documentIndex](const CoilWrite& w) { return w.documentIndex == documentIndex; });
            return std::to_string(count) + (count == 1 ? " attribute" : " attributes");
        },
        [&] { listCoilWrites(session, result, true); });
    return session.exitCode(result.end);
}

} // namespace

// `torvane-cli relays FILE...|--bricscad`: the relay contact tally over the drawings, in the given
// order or in BricsCAD's.
void addRelaysCommand(CLI::App& app, Context& context)
{
    // Shared so the options outlive this function: CLI11 fills them during parsing, and the run
    // lambda reads them later.
    auto o = std::make_shared<RelaysOptions>();
    CLI::App* cmd = app.add_subcommand("relays", "Tally the A, B and C contacts of every relay: print the relay list "
                                                 "and write the breakdown into the coil blocks");
    addDrawingSourceOptions(*cmd, o->source);
    addGridFormatOption(*cmd, o->format);
    cmd->add_flag("--write", o->write,
                  "Write the breakdown into the coils' attributes: each changed drawing is saved in place (atomically, "
                  "the previous file kept as .bak; with --bricscad the attributes change in BricsCAD's open "
                  "drawings, which are not saved); without it nothing is written and the changes are listed");
    cmd->add_flag("--force", o->force, "With --write: replace a read-only drawing too")
        ->needs("--write")
        ->excludes("--bricscad");
    addYesFlag(*cmd, o->yes);
    cmd->footer("The changes (drawing, coil, old and new value) are listed on stderr. Ctrl-C stops the tally: the "
                "relays found so far are printed and no drawing is written (exit 130).");
    cmd->callback([&context, o] { context.run = [&context, o] { return runRelays(context, *o); }; });
}

} // namespace torvane::cli
