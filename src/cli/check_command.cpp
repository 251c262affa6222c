#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <memory>

#include "check/check_settings.h"
#include "check/drawing_check.h"
#include "cli/cli.h"
#include "cli/command_session.h"
#include "cli/entity_place.h"
#include "cli/json_output.h"
#include "settings/decimal_text.h"
#include "wires/wire_scan.h"

namespace torvane::cli {
namespace {

struct CheckOptions {
    DrawingSource source;
    std::string format = "table";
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
    const double thousandths = std::round(value * 1000.0);
    return formatDecimal(std::isfinite(thousandths) ? thousandths / 1000.0 : value, '.');
}

TextGrid findingsGrid(const DrawingSession& session, const DrawingCheckResult& result)
{
    TextGrid grid(7, static_cast<int>(result.findings.size()) + 1);
    const char* headers[] = {"Severity", "Kind", "Drawing", "X", "Y", "Entities", "Message"};
    for (int c = 0; c < 7; ++c)
        grid.setHeader(c, headers[c]);
    int row = 1;
    for (const Finding& f : result.findings) {
        std::string entities;
        for (cad::ObjectId id : f.entities) {
            const EntityPlace place = entityPlace(session, f.document, id);
            entities += (entities.empty() ? "" : ",") + shortPlace(place);
        }
        grid.setCell(row, 0, std::string(severityName(f.severity)));
        grid.setCell(row, 1, std::string(findingKindName(f.kind)));
        grid.setCell(row, 2, session.documentName(f.document));
        grid.setCell(row, 3, coordinate(f.point.x));
        grid.setCell(row, 4, coordinate(f.point.y));
        grid.setCell(row, 5, entities);
        grid.setCell(row, 6, f.message);
        ++row;
    }
    return grid;
}

nlohmann::ordered_json findingsJson(const DrawingSession& session, const DrawingCheckResult& result)
{
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const Finding& f : result.findings) {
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
                            {"message", f.message}});
    }
    Json json = Json::object();
    json["format"] = JsonFormatVersion;
    json["findings"] = std::move(list);
    return json;
}

int runCheck(const Context& context, const CheckOptions& o)
{
    const GridFormat format = parseGridFormat(o.format);
    if (const std::string problem = drawingSourceProblem("check", o.source); !problem.empty()) {
        std::cerr << problem << '\n';
        return ExitUsage;
    }
    DrawingSession session(context, o.source, true);
    const CheckSettings checkSettings =
        loadCheckSettings(context.settingsPath(),
                          context.settingsFile.empty() ? SettingsFileRule::MayBeAbsent : SettingsFileRule::MustExist);
    const DrawingCheckResult result = session.namingSettings(relayTallyFilterKeys, [&] {
        return checkDrawings(session.connector, session.settings, checkSettings, session.host);
    });
    if (result.end == CommandEnd::NotConnected)
        return session.exitCode(result.end);

    const TextGrid grid = findingsGrid(session, result);
    printList(grid, format, format == GridFormat::Json ? findingsJson(session, result) : nlohmann::ordered_json{});

    std::size_t errors = 0;
    for (const Finding& f : result.findings)
        errors += f.severity == Severity::Error ? 1 : 0;
    const std::size_t warnings = result.findings.size() - errors;
    if (result.end == CommandEnd::Stopped || session.host.stopRequested()) {
        std::cerr << "stopped: " << result.documentsChecked;
        if (!session.overBricscad())
            std::cerr << " of " << o.source.files.size();
        std::cerr << " drawings checked; the findings above are partial\n";
        return ExitStopped;
    }
    if (result.findings.empty()) {
        std::cerr << "no findings in " << result.documentsChecked
                  << (result.documentsChecked == 1 ? " drawing" : " drawings") << '\n';
        return ExitDone;
    }
    std::cerr << errors << (errors == 1 ? " error, " : " errors, ") << warnings
              << (warnings == 1 ? " warning" : " warnings") << '\n';
    return errors > 0 ? ExitCheckErrors : ExitCheckWarnings;
}

} // namespace

// `torvane-cli check FILE...|--bricscad`: the drawing faults that make the lists wrong, in the
// given drawings or in those open in BricsCAD.
void addCheckCommand(CLI::App& app, Context& context)
{
    auto o = std::make_shared<CheckOptions>();
    CLI::App* cmd = app.add_subcommand("check", "Check the drawings for faults that make the lists wrong: wires "
                                                "that nearly meet, joints without junction marks, wire numbers no "
                                                "net finds, terminal numbers used twice, contacts without a coil, ...");
    addDrawingSourceOptions(*cmd, o->source);
    cmd->add_option("--format", o->format,
                    "table: the findings, aligned; csv: the same as CSV; json: the findings as data (see README.md)")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    cmd->footer("Reads only. Exit codes: 0 no findings, 3 findings of severity error, 4 warnings only, 1 error (bad "
                "input), 130 stopped. The distances are the settings file's [Check] keys (see `torvane-cli "
                "settings`).");
    cmd->callback([&context, o] { context.run = [&context, o] { return runCheck(context, *o); }; });
}

} // namespace torvane::cli
