/*
 * Implements the terminals subcommand for one DXF file or for BricsCAD's active drawing. The
 * parsed options go into a shared TerminalsOptions, and the callback splits --pick and fills the
 * source. runTerminals checks the option combination, opens a DrawingSession and queues the
 * scripted pick (handles or window) in the session's port before pickTerminals runs. The filled
 * grid is printed as a table or as JSON and may then be written as CSV. With --diagram the
 * arrangement diagram is drawn from the same grid, again with a queued point when not in BricsCAD,
 * and each stage can end the run early with its own exit code.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "cad/drawing_queries.h"
#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/grid_output.h"
#include "cli/json_output.h"
#include "commands/list_layouts.h"
#include "terminals/arrangement_diagram.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_csv.h"
#include "terminals/terminal_editing.h"
#include "terminals/terminal_list.h"
#include "wiring/drawing_items.h"

namespace torvane::cli {
namespace {

struct TerminalsOptions {
    std::string file;
    DrawingSource source; // the file, or BricsCAD's active drawing
    std::string pickText; // --pick as given
    // Filled from pickText by the command's callback, after the validator has accepted the text.
    std::vector<std::string> pick;
    // "X1,Y1,X2,Y2", checked by numberList(4) at parse time.
    std::string window;
    std::string format = "table";
    CsvFileOptions csv;
    // Empty for no diagram, "pick" in BricsCAD, otherwise "X,Y".
    std::string diagram;
    bool write = false;
    bool yes = false;
};

// "x,y,..." as exactly `count` finite numbers (C locale, "." for the decimal point); empty on
// failure, also for NaN, an infinity or a number too large for a double.
std::vector<double> parseNumbers(const std::string& text, std::size_t count)
{
    // Example: "1.5,-2" with count 2 gives {1.5, -2}; "1,2," fails on its empty last field, and ""
    // fails at once.
    std::vector<double> numbers;
    std::size_t start = 0;
    // The loop runs once more than there are commas: after the last field, start becomes size()+1,
    // which ends it.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        double value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [p, ec] = std::from_chars(first, last, value);
        // from_chars must consume the whole field: for "1x" it stops at "x", so p != last.
        if (first == last || ec != std::errc() || p != last || !std::isfinite(value))
            return {};
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers.size() == count ? numbers : std::vector<double>{};
}

// "A1,B2,..." as the handles; empty when a handle is empty (also for "" and ",").
std::vector<std::string> splitHandles(const std::string& text)
{
    // Example: "A1,B2" gives {"A1", "B2"}, while "A1," and ",B2" give an empty result.
    std::vector<std::string> handles;
    std::size_t start = 0;
    while (true) {
        // min maps npos to the end of the text, so the last field ends at text.size().
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end == start)
            return {};
        handles.push_back(text.substr(start, end - start));
        if (end == text.size())
            return handles;
        start = end + 1;
    }
}

// --diagram's value when BricsCAD's user picks the point.
const std::string DiagramPointPicked = "pick";

// Builds a CLI11 check that accepts the literal alternative unchanged when one is given, and
// otherwise requires exactly count numbers; an empty returned string means the value is valid.
CLI::Validator numberList(std::size_t count, const std::string& shape, const std::string& alternative = "")
{
    return CLI::Validator(
        [count, shape, alternative](std::string& text) -> std::string {
            if (!alternative.empty() && text == alternative)
                return "";
            return parseNumbers(text, count).empty() ? "expected " + shape + " (numbers separated by commas)" : "";
        },
        "");
}

// Default stream formatting with six significant digits: 12.5 prints "12.5", and 1234567 prints
// "1.23457e+06".
std::string number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// The object ids the "user" picks: the entities named by handle in that order, or the terminal
// blocks wholly inside the window in drawing order. Picked entities that are no terminal blocks
// are named on stderr; the pick itself drops them, as the CAD's filter would.
std::vector<cad::ObjectId> scriptedPick(engine::EmbeddedApplication& app, const TerminalsOptions& o,
                                        const Settings& settings)
{
    std::unique_ptr<cad::Document> document = app.activeDocument();
    const cad::Filter filter = terminalFilter(settings);
    // Fills a temporary named selection set through the terminal filter and returns its ids; the
    // set is erased before returning, so the name is free for the next call.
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
        // Four numbers are guaranteed here, because numberList(4) validated --window at parse
        // time.
        const std::vector<double> w = parseNumbers(o.window, 4);
        return terminalsBy(cad::SelectMode::Window, cad::Point{w[0], w[1], 0}, cad::Point{w[2], w[3], 0});
    }

    // Every terminal block in the drawing, used only to tell which of the named handles are
    // terminals.
    const std::vector<cad::ObjectId> all = terminalsBy(cad::SelectMode::All, std::nullopt, std::nullopt);
    const std::unordered_set<cad::ObjectId> terminals(all.begin(), all.end());
    std::vector<cad::ObjectId> ids;
    for (const std::string& handle : o.pick) {
        // An unknown handle aborts the command with an error. A handle that is found but is not a
        // terminal block is reported and still queued, in --pick order.
        const std::optional<cad::ObjectId> id = app.findByHandle(0, handle);
        if (!id)
            throw Error(o.file + ": no entity with handle " + handle);
        if (!terminals.count(*id))
            std::cerr << "handle " << terminalText(handle) << " is not a terminal block (layer "
                      << terminalText(settings.terminalLayers) << ", block " << terminalText(settings.terminalBlocks)
                      << "): not picked\n";
        ids.push_back(*id);
    }
    return ids;
}

void describeDiagram(const DiagramResult& diagram)
{
    const DiagramPlan& plan = diagram.plan;
    const DiagramSizes& s = plan.sizes;
    const cad::Point& p = diagram.point;
    // The last box's centre is p.x + (boxes - 1) * boxStep: 4 boxes of step 10 starting at x 100
    // end at 130.
    std::cerr << "diagram: " << plan.boxes << " boxes of " << number(s.boxStep) << " x " << number(s.boxHeight)
              << " centred on (" << number(p.x) << ", " << number(p.y) << ") to ("
              << number(p.x + (plan.boxes - 1) * s.boxStep) << ", " << number(p.y) << "), " << plan.texts.size()
              << " texts of height " << number(s.textHeight) << ", width factor " << number(s.widthFactor)
              << ", rotated 90 degrees\n";
}

// Draws the arrangement diagram at the point, and saves it with --write. In BricsCAD the user
// picks the point, and the diagram stays in the open drawing.
int drawDiagram(DrawingSession& session, const TerminalsOptions& o, const TextGrid& grid)
{
    // Outside BricsCAD the point is queued for the port to answer the diagram's point request.
    // terminalsUsageProblem has already ruled out "pick" here, so two numbers parse.
    if (!session.overBricscad()) {
        const std::vector<double> xy = parseNumbers(o.diagram, 2);
        session.port.pointPicks.push_back(cad::Point{xy[0], xy[1], 0});
    }
    const DiagramResult diagram = drawTerminalDiagram(session.connector, session.settings, session.host, grid);
    switch (diagram.outcome) {
    case DiagramOutcome::NotConnected:
    case DiagramOutcome::Failed:
        return ExitError;
    // Fewer than two terminals is not an error: the command goes on and exits as done.
    case DiagramOutcome::NothingToDraw:
        std::cerr << "fewer than two terminals: no diagram drawn\n";
        break;
    case DiagramOutcome::Drawn:
        describeDiagram(diagram);
        // A stop during drawing skips the save.
        if (session.host.stopRequested())
            return ExitStopped;
        if (session.overBricscad())
            std::cerr << "drawn into BricsCAD's active drawing (not saved; save it there)\n";
        else if (o.write)
            session.saveModifiedDrawings(o.csv.force, [](int) { return std::string("the arrangement diagram"); });
        else
            std::cerr << "drawing not saved: pass --write to save it into " << terminalText(o.file) << '\n';
        break;
    }
    return ExitDone;
}

// The usage error of the options given together, or empty. In BricsCAD the user picks the
// terminals and the diagram's point.
std::string terminalsUsageProblem(const TerminalsOptions& o)
{
    // The checks run in order and the first problem wins: the drawing source, then BricsCAD's
    // diagram rule, then the pick/window pair, then the diagram point.
    if (std::string problem = drawingSourceProblem("terminals", o.source); !problem.empty())
        return problem;
    if (o.source.bricscad)
        return o.diagram.empty() || o.diagram == DiagramPointPicked
                   ? ""
                   : "terminals: with --bricscad the diagram's point is picked in BricsCAD: --diagram pick";
    // Equal emptiness means both or neither were given, and exactly one is needed.
    if (o.pick.empty() == o.window.empty())
        return "terminals: give the terminals to pick with --pick or --window";
    if (o.diagram == DiagramPointPicked)
        return "terminals: --diagram pick needs --bricscad (give the point as X,Y)";
    return {};
}

int runTerminals(const Context& context, const TerminalsOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    if (const std::string problem = terminalsUsageProblem(o); !problem.empty()) {
        std::cerr << problem << '\n';
        return ExitUsage;
    }
    DrawingSession session(context, o.source, o.yes);
    // Diagram sizes are checked only when a diagram was asked for, and before anything is picked.
    if (!o.diagram.empty())
        checkDiagramSizes(session.settings, context.settingsPath());
    CommandEnd end = CommandEnd::Done;
    // csvTarget reports a cancel through end, and the command then ends before picking.
    std::optional<CsvTarget> csv = csvTarget(o.csv, o.source.files, &session.host, end);
    if (end == CommandEnd::Cancelled)
        return session.exitCode(end);

    TextGrid grid;
    layOutTerminalList(grid);
    const TerminalPickResult picked = session.namingSettings(wiringFilterKeys, [&] {
        // The scripted pick is queued before pickTerminals runs, so pickTerminals receives these
        // ids as the user's pick.
        if (!session.overBricscad())
            session.port.entityPicks.push_back(scriptedPick(session.app, o, session.settings));
        return pickTerminals(session.connector, session.settings, session.host, grid);
    });
    if (picked.end == CommandEnd::NotConnected)
        return session.exitCode(picked.end);
    // The list keeps one data row without any text when nothing was picked: no terminal.
    const std::vector<TerminalEntry> entries = terminalEntries(grid);
    printList(grid, format, terminalsJson(entries));
    if (picked.terminalCount)
        std::cerr << TerminalCountLabel << *picked.terminalCount << '\n';
    std::cerr << SelectionCountLabel << entries.size() << '\n';
    // A stop after the list is printed skips both the CSV and the diagram.
    if (session.host.stopRequested())
        return ExitStopped;

    if (csv)
        writeCsvList(*csv, grid, terminalCsvText(grid), terminalCsvWarnings(grid, csv->options.encoding), "terminals",
                     "terminal");
    if (!o.diagram.empty())
        if (const int code = session.namingSettings(wiringFilterKeys, [&] { return drawDiagram(session, o, grid); });
            code != ExitDone)
            return code;
    return session.exitCode(picked.end);
}

} // namespace

// `torvane-cli terminals FILE|--bricscad`: the terminal list of one drawing (or of the terminals
// picked in BricsCAD's active drawing), its CSV and its arrangement diagram.
void addTerminalsCommand(CLI::App& app, Context& context)
{
    // Shared so the options outlive this function for the run lambda that executes later.
    auto o = std::make_shared<TerminalsOptions>();
    CLI::App* cmd = app.add_subcommand("terminals", "Pick terminal blocks of a drawing: print the terminal list, "
                                                    "write the terminal CSV, draw the arrangement diagram");
    CLI::Option* file = cmd->add_option("file", o->file, "DXF drawing");
    CLI::Option* bricscad = addBricscadOptions(*cmd, o->source, file);
    CLI::Option* pick =
        cmd->add_option("--pick", o->pickText,
                        "Handles of the terminal blocks (separated by commas), in the order they are picked "
                        "(the list orders them along the sheet)")
            ->type_name("HANDLE,...")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    return splitHandles(text).empty() ? "expected handles separated by commas, none empty" : "";
                },
                ""));
    CLI::Option* window =
        cmd->add_option("--window", o->window,
                        "Pick the terminal blocks lying wholly inside this window (use --window=X1,... for a "
                        "negative first number)")
            ->type_name("X1,Y1,X2,Y2")
            ->check(numberList(4, "X1,Y1,X2,Y2"));
    // CLI11 only rules out giving both; giving neither is caught at run time by
    // terminalsUsageProblem.
    pick->excludes(window);
    addGridFormatOption(*cmd, o->format);
    addCsvFileOptions(*cmd, o->csv, "Write the terminal CSV (記名１,記名２,, 1; CR LF) to this file");
    pick->excludes(bricscad);
    window->excludes(bricscad);
    CLI::Option* diagram =
        cmd->add_option("--diagram", o->diagram,
                        "Draw the arrangement diagram with its first box centred on this point (with --bricscad: "
                        "pick, the point is picked in BricsCAD)")
            ->type_name("X,Y|pick")
            ->check(numberList(2, "X,Y", DiagramPointPicked));
    cmd->add_flag("--write", o->write,
                  "Save the drawing with the diagram (atomic; the previous file is kept as .bak; a read-only "
                  "drawing only with --force)")
        ->needs(diagram)
        ->excludes(bricscad);
    addYesFlag(*cmd, o->yes);
    cmd->footer("Exactly one of --pick and --window is needed. Without --write the diagram is only described. With "
                "--bricscad the terminals are picked in BricsCAD's active drawing, and the diagram is drawn there.");
    cmd->callback([&context, o] {
        // Runs after parsing: splitHandles on validated text always yields handles, or an empty
        // list when --pick was not given.
        o->pick = splitHandles(o->pickText);
        // The single file becomes the source's file list; without a file the list stays empty, as
        // --bricscad needs.
        o->source.files = o->file.empty() ? std::vector<std::string>{} : std::vector<std::string>{o->file};
        context.run = [&context, o] { return runTerminals(context, *o); };
    });
}

} // namespace torvane::cli
