/*
 * Adds the info subcommand, which reads DXF files and prints a plain-text summary of each. The
 * summary gives the version and release, code page, limits, entity counts by type and by layer,
 * and the inserted blocks with their attribute tags. The callback only sets context.run, so the
 * files are read when the caller runs it after parsing. describe writes each summary into a string
 * stream. The run step appends the load findings, then prints it all with line breaks kept and
 * control characters escaped.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "dxf/drawing.h"
#include "shell/file_checks.h"

namespace torvane::cli {
namespace {

std::string releaseOf(const std::string& acadver)
{
    // Example: "AC1015" gives "AC1015 (R2000)". A code not in the table is returned alone.
    static const std::map<std::string, std::string> names{
        {"AC1009", "R12"},   {"AC1012", "R13"},   {"AC1014", "R14"},   {"AC1015", "R2000"}, {"AC1018", "R2004"},
        {"AC1021", "R2007"}, {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"}};
    auto it = names.find(acadver);
    return it == names.end() ? acadver : acadver + " (" + it->second + ")";
}

std::string number(double v)
{
    std::ostringstream out;
    // Uses the default stream formatting, six significant digits with no trailing zeros, so 420.50
    // prints as 420.5.
    out << v;
    return out.str();
}

// Names and counts as "A 3, B 1", the most frequent first.
std::string tally(const std::map<std::string, std::size_t>& counts)
{
    std::vector<std::pair<std::string, std::size_t>> items(counts.begin(), counts.end());
    // stable_sort keeps the map's name order among equal counts. Example: A 2, B 2, C 5 prints as
    // "C 5, A 2, B 2".
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (const auto& [name, n] : items)
        out += (out.empty() ? "" : ", ") + terminalText(name) + " " + std::to_string(n);
    return out;
}

void describe(const dxf::Drawing& d, std::ostream& out)
{
    out << terminalText(d.fileName()) << '\n';
    out << "  version     " << releaseOf(d.version()) << (d.format() == dxf::DxfFormat::Binary ? ", binary" : "")
        << '\n';
    out << "  code page   " << (d.codePageName().empty() ? "(none)" : d.codePageName()) << ", texts read as "
        << d.encoding() << '\n';
    const dxf::Vec3 lo = d.limMin(), hi = d.limMax();
    out << "  limits      (" << number(lo.x) << ", " << number(lo.y) << ") - (" << number(hi.x) << ", " << number(hi.y)
        << ")\n";

    std::map<std::string, std::size_t> types;
    std::map<std::string, std::map<std::string, std::size_t>> byLayer;
    std::map<std::string, std::size_t> inserts;
    std::map<std::string, std::set<std::string>> tags;
    // One pass over the entities fills all four tallies. Tags are gathered per block name as a
    // set, so a tag repeated across inserts is listed once.
    for (std::size_t e = 0; e < d.entityCount(); ++e) {
        const std::string& type = d.entityType(e);
        ++types[type];
        ++byLayer[d.entityLayer(e)][type];
        if (d.entityKind(e) == dxf::EntityKind::Insert) {
            const dxf::InsertData insert = d.insert(e);
            ++inserts[insert.blockName];
            for (std::size_t a = 0; a < insert.attributeCount; ++a)
                tags[insert.blockName].insert(d.attribute(e, a).tag);
        }
    }
    out << "  entities    " << d.entityCount() << (types.empty() ? "" : ": " + tally(types)) << '\n';
    out << "  layers      " << d.layerCount() << '\n';
    for (std::size_t i = 0; i < d.layerCount(); ++i) {
        const dxf::Layer& layer = d.layer(i);
        auto it = byLayer.find(layer.name);
        out << "    " << terminalText(layer.name) << (layer.on() ? "" : " (off)") << (layer.frozen() ? " (frozen)" : "")
            << (layer.locked() ? " (locked)" : "");
        if (it != byLayer.end())
            out << ": " << tally(it->second);
        out << '\n';
    }
    // Layers that entities use but the layer table lacks are listed after the table's own, so no
    // entity count is left out.
    for (const auto& [name, counts] : byLayer)
        if (!d.findLayer(name))
            out << "    " << terminalText(name) << " (not in the layer table): " << tally(counts) << '\n';

    out << "  blocks      " << inserts.size() << " inserted\n";
    for (const auto& [name, n] : inserts) {
        out << "    " << terminalText(name) << " x" << n;
        // Copied, so adding the block definition's constant attributes leaves tags unchanged.
        // Constant ones carry their layer, which tells them apart from per-insert tags.
        std::set<std::string> all = tags[name];
        if (auto block = d.findBlock(name))
            for (const auto& c : d.constantAttributes(*block))
                all.insert(c.tag + " (constant, " + c.layer + ")");
        if (!all.empty()) {
            out << ":";
            for (const auto& t : all)
                out << ' ' << terminalText(t);
        }
        out << '\n';
    }
}

} // namespace

// `torvane-cli info FILE...`: what a drawing holds, to find the layer, block and tag names
// that the settings must name.
void addInfoCommand(CLI::App& app, Context& context)
{
    CLI::App* cmd = app.add_subcommand("info", "Show version, code page, entity counts by type and layer, "
                                               "block names with their attribute tags, and limits");
    // Shared so the vector outlives this function: the parser fills it, and the run closure reads
    // it later through its captured copy of the pointer.
    auto files = std::make_shared<std::vector<std::string>>();
    cmd->add_option("files", *files, "DXF drawings")->required();
    cmd->callback([&context, files] {
        context.run = [files] {
            // info only reads: Ctrl-C ends it at once as a stopped command.
            CliHost interruptible(false);
            interruptible.setNothingDoneYet(true);
            // Repeats are checked before any drawing is read, so a drawing given twice under two
            // paths stops the command before any output.
            rejectRepeatedDrawings(*files);
            for (std::size_t i = 0; i < files->size(); ++i) {
                if (i > 0)
                    std::cout << '\n';
                dxf::LoadFindings findings;
                std::ostringstream text;
                // findings collects what the reader reported while loading, and these are printed
                // after that drawing's summary.
                describe(*dxf::Drawing::readFile((*files)[i], &findings), text);
                for (const dxf::LoadFinding& finding : findings)
                    text << dxf::describe(finding) << '\n';
                // Names and values come from the drawing: shown with control characters escaped.
                std::cout << terminalText(text.str(), true);
            }
            return static_cast<int>(ExitDone);
        };
    });
}

} // namespace torvane::cli
