/*
 * Explains why the wire list merged several nets into one row, either as text or as extra JSON
 * fields. NetDescriber opens every document once in its constructor and reads its sheet number, so
 * later lookups by document index follow the session's file order. It also resolves block names,
 * texts and places for each net. printMergeExplanations writes a section for rows of two or more
 * nets, and addMergeExplanations adds fields to the "wires" array that wiresJson built, walking
 * both in step.
 */
#include "cli/wire_explain.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "cli/entity_place.h"
#include "cli/grid_output.h"
#include "wiring/drawing_items.h"

namespace torvane::cli {
namespace {

// What the explanations need of each drawing and block, read once.
class NetDescriber {
public:
    explicit NetDescriber(DrawingSession& session) : session_(session)
    {
        // Documents and sheet numbers are stored at the same index, which is the document index
        // the wire entries carry.
        std::unique_ptr<cad::Documents> documents = session.app.documents();
        for (int i = 0; i < documents->count(); ++i) {
            std::unique_ptr<cad::Document> document = documents->item(i);
            sheets_.push_back(readSheetNumber(*document, session.settings));
            documents_.push_back(std::move(document));
        }
    }

    const std::string& file(int document) const { return session_.files().at(static_cast<std::size_t>(document)); }
    const std::string& sheet(int document) const { return sheets_.at(static_cast<std::size_t>(document)); }

    // The block's name and the text the lookup read from it: a wire-number block's number, or
    // a terminal's text.
    std::pair<std::string, std::string> block(const WireNumberBlock& b) const
    {
        std::unique_ptr<cad::Entity> entity =
            documents_.at(static_cast<std::size_t>(b.documentIndex))->objectById(b.objectId);
        cad::BlockRef& ref = cad::requireBlockRef(*entity);
        std::string text = readWireNumberText(ref, session_.settings);
        // A block without wire-number text falls back to its terminal text; when both are empty,
        // the text stays empty.
        if (text.empty())
            text = readTerminalText(ref, session_.settings);
        return {ref.name(), text};
    }

    std::string place(int document, cad::ObjectId id) const { return shortPlace(placeOf(session_.app, document, id)); }

    // Why the rows were merged, in a sentence.
    std::string reason(const WireEntry& wire) const
    {
        // Counts the nets per document: nets in documents 0, 0 and 1 give {0: 2, 1: 1}.
        std::map<int, int> perDocument;
        for (const WireNet& net : wire.nets)
            ++perDocument[net.document];
        std::string reason = std::to_string(wire.nets.size()) + " nets carry the wire number \"" + wire.number +
                             "\" and the list merges rows of equal number";
        std::string together;
        // Only drawings holding more than one net are named, as in "2 on a.dxf"; when none
        // qualify, every net is on a drawing of its own.
        for (const auto& [document, count] : perDocument)
            if (count > 1)
                together += (together.empty() ? "" : ", ") + std::to_string(count) + " on " + file(document);
        if (together.empty())
            return reason + "; each net is on a drawing of its own (a wire going on from sheet to sheet)";
        return reason + "; " + together +
               " are not joined in the drawing (the same wire drawn in pieces, a wire through a terminal, or a "
               "number used twice: see torvane-cli check)";
    }

private:
    DrawingSession& session_;
    std::vector<std::unique_ptr<cad::Document>> documents_;
    std::vector<std::string> sheets_;
};

} // namespace

void printMergeExplanations(DrawingSession& session, const std::vector<WireEntry>& wires, std::ostream& out)
{
    const NetDescriber describe(session);
    bool any = false;
    for (const WireEntry& wire : wires) {
        // Rows with a single net need no explanation.
        if (wire.nets.size() < 2)
            continue;
        // The heading is written once, before the first merged row; later rows get a blank line
        // instead.
        out << (any ? "\n" : "\nMerged rows:\n") << terminalText(wire.number) << ": "
            << terminalText(describe.reason(wire)) << '\n';
        any = true;
        for (const WireNet& net : wire.nets) {
            out << "  sheet "
                << (describe.sheet(net.document).empty() ? "(none)" : terminalText(describe.sheet(net.document)))
                << "  " << terminalText(describe.file(net.document)) << "  net from line "
                << describe.place(net.document, net.line);
            std::set<cad::ObjectId> shown;
            std::string from;
            for (const WireNumberBlock& b : net.numberBlocks) {
                // A block listed more than once in a net is shown only once.
                if (!shown.insert(b.objectId).second)
                    continue;
                const auto [name, text] = describe.block(b);
                from += (from.empty() ? "" : ", ") + name + " " + describe.place(b.documentIndex, b.objectId) + " \"" +
                        text + "\"";
            }
            out << "  numbered by " << (from.empty() ? "nothing" : terminalText(from)) << '\n';
        }
    }
    if (!any)
        out << "\nNo row merges several nets.\n";
}

void addMergeExplanations(DrawingSession& session, const std::vector<WireEntry>& wires, nlohmann::ordered_json& json)
{
    const NetDescriber describe(session);
    // Expects json to come from wiresJson over the same wires: entries are matched by position,
    // and each loop stops at the shorter of the two lists.
    nlohmann::ordered_json& list = json["wires"];
    for (std::size_t w = 0; w < wires.size() && w < list.size(); ++w) {
        const WireEntry& wire = wires[w];
        nlohmann::ordered_json& entry = list[w];
        // Single-net rows get an empty "merged" string, so each visited entry has the key.
        entry["merged"] = wire.nets.size() < 2 ? std::string() : describe.reason(wire);
        for (std::size_t n = 0; n < wire.nets.size() && n < entry["nets"].size(); ++n) {
            const WireNet& net = wire.nets[n];
            nlohmann::ordered_json& netJson = entry["nets"][n];
            netJson["file"] = describe.file(net.document);
            netJson["sheet"] = describe.sheet(net.document);
            // Blocks are matched by position too, and each gains "block" and "text" beside the
            // "document" and "id" already there.
            for (std::size_t b = 0; b < net.numberBlocks.size() && b < netJson["numberBlocks"].size(); ++b) {
                const auto [name, text] = describe.block(net.numberBlocks[b]);
                netJson["numberBlocks"][b]["block"] = name;
                netJson["numberBlocks"][b]["text"] = text;
            }
        }
    }
}

} // namespace torvane::cli
