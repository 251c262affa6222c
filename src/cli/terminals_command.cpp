#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "cad/connection.h"
#include "cad/drawing_queries.h"
#include "engine/engine.h"
#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "settings/settings.h"
#include "shell/grid_layouts.h"
#include "terminals/arrangement_diagram.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_csv.h"
#include "commands/drawing_items.h"

namespace torvane::cli {
namespace {

struct TerminalsOptions {
    std::string file;
    std::vector<std::string> pick;
    std::string window;
    std::string format = "table";
    std::string csvOut;
    std::string encoding = "cp932";
    std::string diagram;
    bool write = false;
    bool force = false;
    bool yes = false;
};

// "x,y,..." as exactly `count` numbers (C locale, "." for the decimal point); empty on failure.
std::vector<double> parseNumbers(const std::string& text, std::size_t count)
{
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        double value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [p, ec] = std::from_chars(first, last, value);
        if (first == last || ec != std::errc() || p != last)
            return {};
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers.size() == count ? numbers : std::vector<double>{};
}

CLI::Validator numberList(std::size_t count, const std::string& shape)
{
    return CLI::Validator(
        [count, shape](std::string& text) -> std::string {
            return parseNumbers(text, count).empty() ? "expected " + shape + " (numbers separated by commas)" : "";
        },
        "");
}

std::string number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// The CLI host, keeping the terminal count and the selection count the command shows.
class TerminalsHost : public CliHost {
public:
    using CliHost::CliHost;
    std::string label3, label4;

    void setLabel(HostLabel label, const std::string& text) override
    {
        if (label == HostLabel::TerminalCount)
            label3 = text;
        else if (label == HostLabel::TerminalSelectionCount)
            label4 = text;
        CliHost::setLabel(label, text);
    }
};

// The object ids the "user" picks: the entities named by handle in that order, or the terminal
// blocks wholly inside the window in drawing order. Picked entities that are no terminal blocks
// are named on stderr; the pick itself drops them, as the CAD's filter would.
std::vector<cad::ObjectId> scriptedPick(engine::EmbeddedApplication& app, const TerminalsOptions& o,
                                        const Settings& settings)
{
    std::unique_ptr<cad::Document> document = app.activeDocument();
    const cad::Filter filter = terminalFilter(settings);
    auto terminalsBy = [&](cad::SelectMode mode, std::optional<cad::Point> c1, std::optional<cad::Point> c2) {
        SelectionSetGuard set(emptySelectionSet(*document, "SSCLIPICK"));
        set->select(mode, c1, c2, filter);
        std::vector<cad::ObjectId> ids;
        for (int k = 0; k < set->count(); ++k)
            ids.push_back(set->item(k)->objectId());
        set.erase();
        return ids;
    };

    if (!o.window.empty()) {
        const std::vector<double> w = parseNumbers(o.window, 4);
        return terminalsBy(cad::SelectMode::Window, cad::Point{w[0], w[1], 0}, cad::Point{w[2], w[3], 0});
    }

    const std::vector<cad::ObjectId> all = terminalsBy(cad::SelectMode::All, std::nullopt, std::nullopt);
    const std::unordered_set<cad::ObjectId> terminals(all.begin(), all.end());
    std::vector<cad::ObjectId> ids;
    for (const std::string& handle : o.pick) {
        const std::optional<cad::ObjectId> id = app.findByHandle(0, handle);
        if (!id)
            throw Error(o.file + ": no entity with handle " + handle);
        if (!terminals.count(*id))
            std::cerr << "handle " << handle << " is not a terminal block (layer " << settings.TBLAY << ", block "
                      << settings.TBNAME << "): not picked\n";
        ids.push_back(*id);
    }
    return ids;
}

void describeDiagram(engine::EmbeddedApplication& app, const Settings& settings, const cad::Point& p,
                     const TextGrid& grid)
{
    const double dimScale = cad::variableAsDouble(app.activeDocument()->getVariable("DIMSCALE"), "DIMSCALE");
    const DiagramPlan plan = planArrangementDiagram(diagramSizes(settings, dimScale), p, grid);
    const DiagramSizes& s = plan.sizes;
    std::cerr << "diagram: " << plan.boxes << " boxes of " << number(s.boxStep) << " x " << number(s.boxHeight)
              << " centred on (" << number(p.x) << ", " << number(p.y) << ") to ("
              << number(p.x + (plan.boxes - 1) * s.boxStep) << ", " << number(p.y) << "), " << plan.texts.size()
              << " texts of height " << number(s.textHeight) << ", width factor " << number(s.widthFactor)
              << ", rotated 90 degrees\n";
}

int runTerminals(const Context& context, const TerminalsOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    const std::optional<CsvEncoding> encoding = parseCsvEncoding(o.encoding);
    if (!encoding)
        throw Error("unknown encoding \"" + o.encoding + "\" (cp932 or utf-8)");
    if (o.pick.empty() == o.window.empty()) {
        std::cerr << "terminals: give the terminals to pick with --pick or --window\n";
        return ExitUsage;
    }

    TerminalsHost host(o.yes);
    const std::filesystem::path csvPath = std::filesystem::u8path(o.csvOut);
    bool writeCsv = !o.csvOut.empty();
    if (writeCsv && !o.force && std::filesystem::exists(csvPath)) {
        writeCsv = host.askYesNo(o.csvOut + ": " + OverwriteQuestion);
        if (host.questionRefused())
            return ExitUsage;
    }

    const Settings settings = loadSettings(context.settingsPath());
    engine::ScriptedPort port;
    engine::EmbeddedApplication app(&port);
    app.open(std::filesystem::u8path(o.file));
    port.entityPicks.push_back(scriptedPick(app, o, settings));

    TextGrid grid;
    layOutTerminalList(grid);
    FixedConnector connector(app);
    pickTerminals(connector, settings, host, grid);

    printGrid(grid, format, std::cout);
    std::cout.flush();
    for (const std::string* label : {&host.label3, &host.label4})
        if (!label->empty())
            std::cerr << *label << '\n';
    if (host.stopRequested())
        return ExitStopped;

    if (!o.csvOut.empty()) {
        if (!writeCsv) {
            std::cerr << o.csvOut << ": left as it was\n";
        } else if (grid.rowCount() <= 2) {
            std::cerr << "fewer than two terminals: no terminal file written\n";
        } else {
            writeCsvFile(csvPath, terminalCsvText(grid), *encoding);
            std::cerr << "wrote " << o.csvOut << '\n';
        }
    }

    if (!o.diagram.empty()) {
        const std::vector<double> xy = parseNumbers(o.diagram, 2);
        const cad::Point p{xy[0], xy[1], 0};
        port.pointPicks.push_back(p);
        switch (drawTerminalDiagram(connector, settings, host, grid)) {
        case DiagramOutcome::NotConnected:
        case DiagramOutcome::Failed:
            return ExitError;
        case DiagramOutcome::NothingToDraw:
            std::cerr << "fewer than two terminals: no diagram drawn\n";
            break;
        case DiagramOutcome::Drawn:
            describeDiagram(app, settings, p, grid);
            if (host.stopRequested())
                return ExitStopped;
            if (o.write) {
                app.saveIfModified(0);
                std::cerr << "wrote " << o.file << " (the previous drawing is kept as " << o.file << ".bak)\n";
            } else {
                std::cerr << "drawing not saved: pass --write to save it into " << o.file << '\n';
            }
            break;
        }
    }
    return host.stopRequested() ? ExitStopped : ExitDone;
}

} // namespace

// `torvane-cli terminals FILE`: the terminal list of one drawing, its CSV and its arrangement diagram.
void addTerminalsCommand(CLI::App& app, Context& context)
{
    auto o = std::make_shared<TerminalsOptions>();
    CLI::App* cmd = app.add_subcommand("terminals", "Pick terminal blocks of a drawing: print the terminal list, "
                                                    "write the terminal CSV, draw the arrangement diagram");
    cmd->add_option("file", o->file, "DXF drawing")->required()->check(CLI::ExistingFile);
    CLI::Option* pick =
        cmd->add_option("--pick", o->pick,
                        "Handles of the terminal blocks (separated by commas), in the order they are picked "
                        "(the list orders them along the sheet)")
            ->delimiter(',')
            ->type_name("HANDLE");
    CLI::Option* window =
        cmd->add_option("--window", o->window,
                        "Pick the terminal blocks lying wholly inside this window (use --window=X1,... for a "
                        "negative first number)")
            ->type_name("X1,Y1,X2,Y2")
            ->check(numberList(4, "X1,Y1,X2,Y2"));
    pick->excludes(window);
    cmd->add_option("--format", o->format, "table: the columns, aligned; csv or json: the whole grid")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    cmd->add_option("--csv", o->csvOut, "Write the terminal CSV (記名１,記名２,, 1; CR LF) to this file");
    cmd->add_option("--encoding", o->encoding, "Encoding of the terminal CSV: cp932 (default) or utf-8")
        ->check(CLI::IsMember({"cp932", "utf-8", "utf8", "shift_jis", "sjis"}, CLI::ignore_case));
    cmd->add_flag("--force", o->force, "Replace an existing terminal CSV without asking");
    CLI::Option* diagram = cmd->add_option("--diagram", o->diagram,
                                           "Draw the arrangement diagram with its first box centred on this point")
                               ->type_name("X,Y")
                               ->check(numberList(2, "X,Y"));
    cmd->add_flag("--write", o->write, "Save the drawing with the diagram (atomic; the previous file is kept as .bak)")
        ->needs(diagram);
    cmd->add_flag("--yes,-y", o->yes, "Answer questions with Yes (needed without a terminal)");
    cmd->footer("Exactly one of --pick and --window is needed. Without --write the diagram is only described.");
    cmd->callback([&context, o] { context.run = [&context, o] { return runTerminals(context, *o); }; });
}

} // namespace torvane::cli
