#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "cad/connection.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "relays/relay_tally.h"
#include "settings/settings.h"
#include "shell/grid_layouts.h"

namespace torvane::cli {
namespace {

struct RelaysOptions {
    std::vector<std::string> files;
    std::string format = "table";
    bool write = false;
    bool yes = false;
};

// Where a coil is in its file: the handle when the drawing has handles, and the line.
std::string coilPlace(const engine::EmbeddedApplication& app, const CoilWrite& w)
{
    if (w.coilId < 1 || static_cast<std::size_t>(w.coilId) > app.drawing(w.documentIndex).entityCount())
        return "object " + std::to_string(w.coilId);
    const dxf::Drawing& d = app.drawing(w.documentIndex);
    const std::size_t entity = static_cast<std::size_t>(w.coilId - 1);
    std::string place;
    if (const std::string handle = d.entityHandle(entity); !handle.empty())
        place = "handle " + handle + ", ";
    return place + "line " + std::to_string(d.entityLine(entity));
}

void rejectRepeatedFiles(const std::vector<std::string>& files)
{
    std::set<std::filesystem::path> seen;
    for (const std::string& file : files) {
        std::error_code ec;
        std::filesystem::path key = std::filesystem::weakly_canonical(std::filesystem::u8path(file), ec);
        if (ec)
            key = std::filesystem::u8path(file);
        if (!seen.insert(key).second)
            throw Error(file + ": given twice (its contacts would be counted twice)");
    }
}

int runRelays(const Context& context, const RelaysOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    rejectRepeatedFiles(o.files);
    const Settings settings = loadSettings(context.settingsPath());
    engine::EmbeddedApplication app;
    for (const std::string& file : o.files)
        app.open(std::filesystem::u8path(file));

    CliHost host(o.yes);
    TextGrid grid;
    layOutRelayList(grid);
    FixedConnector connector(app);
    const RelayTallyOutcome outcome = tallyRelayContacts(connector, settings, host, grid);
    if (host.questionRefused())
        return ExitUsage;
    if (!outcome.completed)
        return ExitDone;

    printGrid(grid, format, std::cout);
    std::cout.flush();

    if (outcome.stopped || host.stopRequested()) {
        std::cerr << "stopped: the list is partial, and no coil attribute was written\n";
        return ExitStopped;
    }
    if (outcome.coilWrites.empty()) {
        std::cerr << "no coil attribute changes\n";
        return ExitDone;
    }

    std::cerr << (o.write ? "coil attributes written:\n"
                          : "coil attributes that would change (nothing written; pass --write to write them):\n");
    std::map<int, std::size_t> perDocument;
    for (const CoilWrite& w : outcome.coilWrites) {
        std::cerr << "  " << o.files[static_cast<std::size_t>(w.documentIndex)] << ": coil " << w.relayName << " ("
                  << coilPlace(app, w) << ") " << w.tag << " \"" << w.oldValue << "\" → \"" << w.newValue << "\"\n";
        ++perDocument[w.documentIndex];
    }
    if (!o.write)
        return ExitDone;
    for (const auto& [documentIndex, count] : perDocument) {
        const std::string& file = o.files[static_cast<std::size_t>(documentIndex)];
        if (app.saveIfModified(documentIndex))
            std::cerr << "wrote " << file << " (" << count << (count == 1 ? " attribute" : " attributes")
                      << "; the previous file kept as " << file << ".bak)\n";
    }
    return ExitDone;
}

} // namespace

// `torvane-cli relays FILE...`: the relay contact tally over the drawings, in the given order.
void addRelaysCommand(CLI::App& app, Context& context)
{
    auto o = std::make_shared<RelaysOptions>();
    CLI::App* cmd = app.add_subcommand("relays", "Tally the A, B and C contacts of every relay: print the relay list "
                                                 "and write the breakdown into the coil blocks");
    addDrawingsOption(*cmd, o->files);
    addGridFormatOption(*cmd, o->format);
    cmd->add_flag("--write", o->write,
                  "Write the breakdown into the coils' attributes: each changed drawing is saved in place (atomically, "
                  "the previous file kept as .bak); without it nothing is written and the changes are listed");
    addYesFlag(*cmd, o->yes);
    cmd->footer("The changes (drawing, coil, old and new value) are listed on stderr. Ctrl-C stops the tally: the "
                "relays found so far are printed and no drawing is written (exit 130).");
    cmd->callback([&context, o] { context.run = [&context, o] { return runRelays(context, *o); }; });
}

} // namespace torvane::cli
