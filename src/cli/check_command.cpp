/*
 * Runs the check subcommand. addCheckCommand fills a shared CheckOptions from the command line and
 * leaves runCheck in context.run. runCheck rejects bad options before opening anything, then opens
 * a DrawingSession and loads the check settings. With files it also reads the accepted-findings
 * file beside the first drawing. After checkDrawings it keeps the findings that pass --kind and
 * --entity, records them as accepted when --accept is given, and hides those already accepted
 * unless --all. It prints them as table, CSV or JSON, with a summary, and turns the unaccepted
 * counts into the exit code. Entities are named by handle and line in files, and by hexadecimal
 * object id in BricsCAD.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "check/check_settings.h"
#include "check/drawing_check.h"
#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/entity_place.h"
#include "cli/grid_output.h"
#include "cli/json_output.h"
#include "settings/decimal_text.h"
#include "shell/text.h"
#include "wires/wire_scan.h"

namespace torvane::cli {
namespace {

// Filled by CLI11 while parsing and read by runCheck afterwards. addCheckCommand owns it through a
// shared_ptr that both callbacks capture.
struct CheckOptions {
    DrawingSource source;
    std::string format = "table";
    std::vector<std::string> kinds;    // only these kinds (all when empty)
    std::vector<std::string> entities; // only the findings involving one of these (handles)
    bool all = false;                  // accepted findings too
    // nullopt when --accept is not given. An empty reason is a usage error in runCheck.
    std::optional<std::string> accept; // accept the findings shown, with this reason
};

// A finding as the run shows it: with its accepted-findings line, when it has one.
struct ShownFinding {
    const Finding* finding;
    // Null when no accepted-findings line matches the finding.
    const AcceptedFinding* accepted;
};

// Where an entity is: in a file, its handle and line; in BricsCAD's drawings, its object id.
EntityPlace entityPlace(const DrawingSession& session, int document, cad::ObjectId id)
{
    if (session.overBricscad())
        return {formatObjectIdHex(id), {}, 0};
    return placeOf(session.app, document, id);
}

// Rounded to thousandths; near the largest numbers, where thousandths cannot be counted, the
// value itself (as JSON gives it).
std::string coordinate(double value)
{
    // For example, 12.34567 gives round(12345.67) = 12346, shown as 12.346. When value * 1000
    // overflows to infinity, or the value is NaN, the value is formatted unrounded.
    const double thousandths = std::round(value * 1000.0);
    return formatDecimal(std::isfinite(thousandths) ? thousandths / 1000.0 : value, '.');
}

TextGrid findingsGrid(const DrawingSession& session, const std::vector<ShownFinding>& shown, bool withAccepted)
{
    // The headers array holds all eight names; without --all only the first seven columns are
    // made, so the Accepted column appears only then.
    const int columns = withAccepted ? 8 : 7;
    // Row 0 holds the headers, so the findings start at row 1.
    TextGrid grid(columns, static_cast<int>(shown.size()) + 1);
    const char* headers[] = {"Severity", "Kind", "Drawing", "X", "Y", "Entities", "Message", "Accepted"};
    for (int c = 0; c < columns; ++c)
        grid.setHeader(c, headers[c]);
    int row = 1;
    for (const ShownFinding& s : shown) {
        const Finding& f = *s.finding;
        std::string entities;
        for (cad::ObjectId id : f.entities) {
            const EntityPlace place = entityPlace(session, f.document, id);
            // The entity places are joined with commas, with no comma before the first.
            entities += (entities.empty() ? "" : ",") + shortPlace(place);
        }
        grid.setCell(row, 0, std::string(severityName(f.severity)));
        grid.setCell(row, 1, std::string(findingKindName(f.kind)));
        grid.setCell(row, 2, session.documentName(f.document));
        grid.setCell(row, 3, coordinate(f.point.x));
        grid.setCell(row, 4, coordinate(f.point.y));
        grid.setCell(row, 5, entities);
        grid.setCell(row, 6, f.message);
        if (withAccepted)
            grid.setCell(row, 7, s.accepted ? s.accepted->reason : std::string());
        ++row;
    }
    return grid;
}

TextGrid summaryGrid(const std::vector<FindingCount>& counts)
{
    TextGrid grid(4, static_cast<int>(counts.size()) + 1);
    const char* headers[] = {"Kind", "Severity", "Findings", "Accepted"};
    for (int c = 0; c < 4; ++c)
        grid.setHeader(c, headers[c]);
    int row = 1;
    for (const FindingCount& c : counts) {
        grid.setCell(row, 0, std::string(findingKindName(c.kind)));
        grid.setCell(row, 1, std::string(severityName(c.severity)));
        grid.setCell(row, 2, std::to_string(c.count));
        grid.setCell(row, 3, std::to_string(c.accepted));
        ++row;
    }
    return grid;
}

// Unlike the grid, x and y are the unrounded doubles. Each finding carries its document index as
// well as its file name, and "accepted" is the reason or null. The summary counts every selected
// finding, accepted ones included.
nlohmann::ordered_json findingsJson(const DrawingSession& session, const std::vector<ShownFinding>& shown,
                                    const std::vector<FindingCount>& counts)
{
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const ShownFinding& s : shown) {
        const Finding& f = *s.finding;
        Json entities = Json::array();
        for (cad::ObjectId id : f.entities) {
            // BricsCAD's drawings are no files: no line, and the id is what names the entity.
            const EntityPlace place = entityPlace(session, f.document, id);
            entities.push_back(session.overBricscad()
                                   ? Json{{"id", place.id}, {"handle", nullptr}, {"line", nullptr}}
                                   : Json{{"id", place.id}, {"handle", place.handle}, {"line", place.line}});
        }
        list.push_back(Json{{"severity", severityName(f.severity)},
                            {"kind", findingKindName(f.kind)},
                            {"document", f.document},
                            {"file", session.documentName(f.document)},
                            {"x", f.point.x},
                            {"y", f.point.y},
                            {"entities", std::move(entities)},
                            {"message", f.message},
                            {"accepted", s.accepted ? Json(s.accepted->reason) : Json(nullptr)}});
    }
    Json summary = Json::array();
    for (const FindingCount& c : counts)
        summary.push_back(Json{{"kind", findingKindName(c.kind)},
                               {"severity", severityName(c.severity)},
                               {"findings", c.count},
                               {"accepted", c.accepted}});
    Json json = Json::object();
    json["format"] = JsonFormatVersion;
    json["findings"] = std::move(list);
    json["summary"] = std::move(summary);
    return json;
}

// Handles are hexadecimal: 1a6 names the entity 1A6.
bool sameHandle(const std::string& a, const std::string& b)
{
    // The four-iterator std::equal makes strings of different lengths unequal. "1a6" and "1A6"
    // compare equal after folding each ASCII letter's case.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return foldAsciiCase(static_cast<unsigned char>(x)) == foldAsciiCase(static_cast<unsigned char>(y));
    });
}

std::string fileNameOf(const std::string& path)
{
    // Only the last path component is kept: a path ending in dir/a.dxf gives a.dxf. Accepted
    // findings are recorded and matched under this name.
    return pathToUtf8(std::filesystem::path(path).filename());
}

int runCheck(const Context& context, const CheckOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    // The source, kinds and reason are all checked before any drawing is opened, so a usage error
    // costs no reading.
    if (const std::string problem = drawingSourceProblem("check", o.source); !problem.empty()) {
        std::cerr << problem << '\n';
        return ExitUsage;
    }
    std::vector<FindingKind> kinds;
    // Every --kind name is looked up in turn, and the first unknown one ends the run as a usage
    // error.
    for (const std::string& name : o.kinds) {
        const std::optional<FindingKind> kind = findingKindNamed(name);
        if (!kind) {
            std::cerr << "check: --kind " << name << ": no such kind of finding (see `torvane-cli check --help`)\n";
            return ExitUsage;
        }
        kinds.push_back(*kind);
    }
    if (o.accept && o.accept->empty()) {
        std::cerr << "check: --accept needs a reason\n";
        return ExitUsage;
    }
    if (o.accept && o.source.bricscad) {
        std::cerr << "check: --accept keeps the accepted findings beside the drawing files; BricsCAD's drawings "
                     "have none\n";
        return ExitUsage;
    }
    // The session answers Yes to any question the check would ask.
    DrawingSession session(context, o.source, true);
    const CheckSettings checkSettings =
        loadCheckSettings(context.settingsPath(),
                          context.settingsFile.empty() ? SettingsFileRule::MayBeAbsent : SettingsFileRule::MustExist);
    // One file beside the first drawing holds the accepted findings of every drawing in the run.
    // Over BricsCAD it is an empty path, and the set stays empty.
    const std::filesystem::path acceptedFile =
        session.overBricscad() ? std::filesystem::path()
                               : AcceptedFindings::fileFor(std::filesystem::path(o.source.files.front()));
    AcceptedFindings accepted = session.overBricscad() ? AcceptedFindings() : AcceptedFindings::read(acceptedFile);
    const DrawingCheckResult result = session.namingSettings(relayTallyFilterKeys, [&] {
        return checkDrawings(session.connector, session.settings, checkSettings, session.host);
    });
    // Only a failed connection ends here without output. A stopped check goes on, so its partial
    // findings are still shown.
    if (result.end == CommandEnd::NotConnected)
        return session.exitCode(result.end);

    // Entities are compared in the same short form the table shows, both for --entity and for
    // accepted entries.
    const auto handleOf = [&](std::int32_t document, cad::ObjectId id) {
        return shortPlace(entityPlace(session, document, id));
    };
    const auto drawingOf = [&](std::int32_t document) { return fileNameOf(session.documentName(document)); };
    // The findings the filters let through.
    std::vector<const Finding*> selected;
    // An empty kind list lets every kind through. With --entity, a finding stays when any of its
    // entities matches any given handle, ignoring case. A finding without entities is dropped,
    // because none_of over an empty range is true.
    for (const Finding& f : result.findings) {
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end())
            continue;
        if (!o.entities.empty() && std::none_of(f.entities.begin(), f.entities.end(), [&](cad::ObjectId id) {
                const std::string handle = handleOf(f.document, id);
                return std::any_of(o.entities.begin(), o.entities.end(),
                                   [&](const std::string& e) { return sameHandle(e, handle); });
            }))
            continue;
        selected.push_back(&f);
    }
    // A Ctrl-C that arrives after checkDrawings returned also counts as a stop.
    const bool stopped = result.end == CommandEnd::Stopped || session.host.stopRequested();
    int added = 0;
    // Nothing is accepted from a stopped, partial run.
    if (o.accept && !stopped) {
        for (const Finding* f : selected) {
            std::vector<std::string> handles;
            for (cad::ObjectId id : f->entities)
                handles.push_back(handleOf(f->document, id));
            // Only the adds that return true are counted, and the file is rewritten only when at
            // least one was added.
            added += accepted.add(f->kind, drawingOf(f->document), std::move(handles), *o.accept) ? 1 : 0;
        }
        if (added > 0)
            printWarnings(accepted.write(acceptedFile));
    }

    // acceptance[k] is read in step with selected[k]. acceptedEntries must therefore answer once
    // per finding, in the order of selectedCopy.
    std::vector<Finding> selectedCopy;
    for (const Finding* f : selected)
        selectedCopy.push_back(*f);
    // This runs after the new acceptances are added, so findings just accepted count as accepted
    // here. They are hidden unless --all is given.
    const std::vector<const AcceptedFinding*> acceptance = acceptedEntries(selectedCopy, accepted, handleOf, drawingOf);
    std::vector<ShownFinding> shown;
    for (std::size_t k = 0; k < selected.size(); ++k)
        if (o.all || !acceptance[k])
            shown.push_back({selected[k], acceptance[k]});
    // The counts cover all selected findings, so the summary also shows the accepted ones.
    const std::vector<FindingCount> counts = countFindings(selectedCopy, acceptance);

    const TextGrid grid = findingsGrid(session, shown, o.all);
    // The JSON is built only for --format json; the other formats print the grid and ignore the
    // empty object.
    printList(grid, format,
              format == GridFormat::Json ? findingsJson(session, shown, counts) : nlohmann::ordered_json{});
    // The summary table follows the findings only in table format and only when something was
    // selected. The JSON already holds it, and CSV has none.
    if (format == GridFormat::Table && !counts.empty()) {
        std::cout << '\n';
        printGrid(summaryGrid(counts), format, std::cout);
        requireStandardOutputWritten();
    }

    // Accepted findings are counted apart. Of the rest, severity Error counts as an error and any
    // other severity as a warning.
    std::size_t errors = 0, warnings = 0, acceptedCount = 0;
    for (std::size_t k = 0; k < selected.size(); ++k) {
        if (acceptance[k])
            ++acceptedCount;
        else
            ++(selected[k]->severity == Severity::Error ? errors : warnings);
    }
    // Over BricsCAD the number of drawings to check is not known here, so only the number checked
    // is given.
    if (stopped) {
        std::cerr << "stopped: " << result.documentsChecked;
        if (!session.overBricscad())
            std::cerr << " of " << o.source.files.size();
        std::cerr << " drawings checked; the findings above are partial\n";
        return ExitStopped;
    }
    if (added > 0)
        std::cerr << "accepted " << added << (added == 1 ? " finding" : " findings") << " in "
                  << terminalText(pathToUtf8(acceptedFile)) << '\n';
    // Two accepted findings, for example, give " (2 accepted not counted)".
    const std::string acceptedNote =
        acceptedCount == 0 ? std::string() : " (" + std::to_string(acceptedCount) + " accepted not counted)";
    // When every selected finding is accepted, or none was selected, the run ends with ExitDone.
    if (errors + warnings == 0) {
        std::cerr << "no findings in " << result.documentsChecked
                  << (result.documentsChecked == 1 ? " drawing" : " drawings") << acceptedNote << '\n';
        return ExitDone;
    }
    // For example, 1 error and 2 warnings print "1 error, 2 warnings" and exit with
    // ExitCheckErrors.
    std::cerr << errors << (errors == 1 ? " error, " : " errors, ") << warnings
              << (warnings == 1 ? " warning" : " warnings") << acceptedNote << '\n';
    return errors > 0 ? ExitCheckErrors : ExitCheckWarnings;
}

} // namespace

// `torvane-cli check FILE...|--bricscad`: the drawing faults that make the lists wrong, in the
// given drawings or in those open in BricsCAD.
void addCheckCommand(CLI::App& app, Context& context)
{
    // Shared so that the options outlive this function: the parser writes into them and the run
    // callback reads them later.
    auto o = std::make_shared<CheckOptions>();
    CLI::App* cmd = app.add_subcommand("check", "Check the drawings for faults that make the lists wrong: wires "
                                                "that nearly meet, joints without junction marks, wire numbers no "
                                                "net finds, terminal numbers used twice, contacts without a coil, ...");
    addDrawingSourceOptions(*cmd, o->source);
    cmd->add_option("--format", o->format,
                    "table: the findings, aligned; csv: the same as CSV; json: the findings as data (see README.md)")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    std::string kindNames;
    for (FindingKind kind : allFindingKinds)
        kindNames += (kindNames.empty() ? "" : ", ") + std::string(findingKindName(kind));
    // The delimiter lets "--kind a,b" give two kinds. allow_extra_args(false) keeps each --kind to
    // its own argument, so the drawing files after it are not taken as kinds.
    cmd->add_option("--kind", o->kinds, "only the findings of these kinds (comma-separated): " + kindNames)
        ->delimiter(',')
        ->allow_extra_args(false);
    cmd->add_option("--entity", o->entities,
                    "only the findings that involve one of these entities (handles, comma-separated)")
        ->delimiter(',')
        ->allow_extra_args(false);
    cmd->add_flag("--all", o->all, "show the accepted findings too, with their reason");
    cmd->add_option("--accept", o->accept,
                    "accept every finding shown (after --kind and --entity) with this reason: it is kept in " +
                        std::string(acceptedFindingsFileName) +
                        " beside the first drawing and no longer shown or counted");
    cmd->footer("Reads the drawings only; --accept writes the accepted findings' file (atomically, the previous one "
                "kept as .bak). Exit codes, counting findings not accepted: 0 none, 3 findings of severity error, 4 "
                "warnings only, 1 error (bad input), 2 usage, 130 stopped. The distances, names and severities are "
                "the settings file's [Check] and [CheckSeverity] keys (see `torvane-cli settings`).");
    // Parsing only chooses the command; runCheck runs later, when the caller invokes context.run.
    cmd->callback([&context, o] { context.run = [&context, o] { return runCheck(context, *o); }; });
}

} // namespace torvane::cli
