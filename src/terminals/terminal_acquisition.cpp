/*
 * Appends the terminal blocks a user picks in the active drawing to the terminal list, and counts
 * terminal blocks across the open drawings. pickTerminals runs the connection prelude and counts
 * terminals when the list is new. It then takes the on-screen pick as object ids and insertion
 * points and orders them by how they lie on the sheet. Finally it writes one row per terminal
 * after the last row that has a sheet number. A terminal's number comes from its own text or, when
 * that is empty, from the wire net at its insertion point, found through one NetWalk shared by the
 * whole pick.
 */
#include "terminals/terminal_acquisition.h"

#include <algorithm>
#include <utility>

#include "cad/drawing_queries.h"
#include "commands/connection_prelude.h"
#include "commands/list_layouts.h"
#include "shell/text.h"
#include "terminals/terminal_list.h"
#include "wiring/drawing_items.h"

namespace torvane {

int countTerminals(cad::Application& app, const Settings& settings)
{
    const cad::Filter filter = terminalFilter(settings);
    int total = 0;
    std::unique_ptr<cad::Documents> documents = app.documents();
    const int documentCount = documents->count();
    for (int i = 0; i < documentCount; ++i) {
        std::unique_ptr<cad::Document> document = documents->item(i);
        // Each document is regenerated and then searched between its limits, so the total covers
        // blocks inside LIMMIN to LIMMAX of every open drawing.
        document->regen(0);
        const cad::Point limMin = cad::variableAsPoint(document->getVariable("LIMMIN"), "LIMMIN");
        const cad::Point limMax = cad::variableAsPoint(document->getVariable("LIMMAX"), "LIMMAX");
        SelectionSetGuard set(emptySelectionSet(*document, "SSTB"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter);
        total += set->count();
        // Emptied and erased before the next document asks for a set under the same name SSTB.
        set->clear();
        set.erase();
    }
    return total;
}

void orderPickedTerminals(std::vector<PickedTerminal>& terminals)
{
    if (terminals.size() < 2)
        return;
    double minX = terminals[0].x, maxX = terminals[0].x;
    double minY = terminals[0].y, maxY = terminals[0].y;
    for (const PickedTerminal& t : terminals) {
        minX = std::min(minX, t.x);
        maxX = std::max(maxX, t.x);
        minY = std::min(minY, t.y);
        maxY = std::max(maxY, t.y);
    }
    // A pick wider than it is tall is read as a row: points at (0,0), (20,2) and (10,1) span 20
    // along X and 2 along Y, so they are ordered by X to (0,0), (10,1), (20,2).
    const bool across = maxY - minY < maxX - minX;
    const std::size_t count = terminals.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i; j < count; ++j) {
            // Across sorts by rising X; otherwise by falling Y, so the highest terminal comes
            // first. The first pass of each i compares an element with itself and never swaps.
            const bool swap = across ? terminals[i].x > terminals[j].x : terminals[j].y > terminals[i].y;
            if (swap)
                std::swap(terminals[i], terminals[j]);
        }
    }
}

std::string wireNumberAtTerminal(NetWalk& walk, cad::BlockRef& terminal)
{
    return walk.wireNumberAtPoint(terminal.insertionPoint(), TerminalProbeHalfSize);
}

std::pair<std::string, std::string> splitInscription(const std::string& terminalNumber)
{
    // For example "TB12A" gives "TB1" and "2A"; a number of three units or fewer leaves the second
    // part empty.
    return splitAtUtf16(terminalNumber, FirstInscriptionUnits);
}

namespace {

// The picked terminals of the active drawing, in the order of the pick.
std::vector<PickedTerminal> pickOnScreen(cad::Application& app, cad::Document& document, Host& host,
                                         const cad::Filter& filter)
{
    std::vector<PickedTerminal> picked;
    SelectionSetGuard set(emptySelectionSet(document, "SSTB"));
    host.bringCadToFront(app.mainWindowHandle());
    set->selectOnScreen(filter);
    const int members = set->count();
    picked.reserve(static_cast<std::size_t>(members));
    for (int k = 0; k < members; ++k) {
        std::unique_ptr<cad::Entity> member = set->item(k);
        cad::BlockRef& block = cad::requireBlockRef(*member);
        const cad::Point p = block.insertionPoint();
        // Only the id and the insertion point are kept; the rows are later written from blocks
        // fetched again by id, after this set is erased.
        picked.push_back({document.listedId(block.objectId()), p.x, p.y});
    }
    set.erase();
    return picked;
}

// The index of the document in the application's collection; -1 when it is not there.
int documentIndexOf(cad::Application& app, cad::Document& document)
{
    const std::unique_ptr<cad::Documents> documents = app.documents();
    for (int i = 0; i < documents->count(); ++i)
        if (documents->item(i)->sameDocument(document))
            return i;
    return -1;
}

} // namespace

TerminalPickResult pickTerminals(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid)
{
    TerminalPickResult result;
    cad::Application* app = runConnectionPrelude(connector, host, std::nullopt, result.end);
    if (!app)
        return result;

    // Row 1 without No. marks a new list; only then are the open drawings counted and the count
    // shown.
    if (grid.cell(1, TerminalNo).empty()) {
        result.terminalCount = countTerminals(*app, settings);
        host.setLabelText(
            HostLabel::TerminalCount,
            UserText::joined(
                {UserText::marked(TerminalCountLabel), UserText::verbatim(std::to_string(*result.terminalCount))}, ""));
    }

    const cad::Filter filter = terminalFilter(settings);
    std::unique_ptr<cad::Document> document = app->activeDocument();
    // Read once, so every row appended by this pick gets the active drawing's sheet number.
    const std::string sheet = readSheetNumber(*document, settings);

    std::vector<PickedTerminal> picked = pickOnScreen(*app, *document, host, filter);
    result.picked = static_cast<int>(picked.size());
    // A pick of fewer than two terminals writes no rows, though the label and the current row
    // below are still refreshed.
    if (picked.size() >= 2) {
        orderPickedTerminals(picked);

        // The list ends at its last row with a sheet number; the header ("シート") stops the search.
        int n = grid.rowCount() - 1;
        while (n > 0 && grid.cell(n, TerminalSheet).empty())
            --n;
        // Rows after n are overwritten or dropped: 8 rows with the last sheet at row 3 and 2
        // picked give 6 rows, with rows 4 and 5 written and rows 6 and 7 gone.
        grid.setRowCount(n + static_cast<int>(picked.size()) + 1);

        // Each row keeps its block; the active document is found in the collection once.
        const int documentIndex = documentIndexOf(*app, *document);
        // Made at the first terminal without a text of its own.
        std::optional<NetWalk> walk;
        for (std::size_t j = 0; j < picked.size(); ++j) {
            std::unique_ptr<cad::Entity> entity = document->objectById(picked[j].objectId);
            cad::BlockRef& block = cad::requireBlockRef(*entity);
            std::string number = readTerminalText(block, settings);
            if (number.empty()) {
                // The walk is built only when a terminal lacks text of its own, then reused for
                // the rest of the pick.
                if (!walk)
                    walk.emplace(*document, 0, settings);
                number = wireNumberAtTerminal(*walk, block);
            }
            // Rows follow the sorted order, so picked[0] lands on row n + 1, and each row stores
            // the document index with the block id.
            writeTerminalRow(grid, n + static_cast<int>(j) + 1, sheet, number, {documentIndex, picked[j].objectId});
            result.appended.push_back(picked[j].objectId);
        }
        result.rowsWritten = {n + 1, n + static_cast<int>(picked.size())};
    }

    host.bringToFront();
    host.setLabelText(
        HostLabel::TerminalSelectionCount,
        UserText::joined(
            {UserText::marked(SelectionCountLabel), UserText::verbatim(std::to_string(grid.rowCount() - 1))}, ""));
    // The last row becomes current, and both the label and listRows count data rows only,
    // excluding the header.
    grid.setCurrentRow(grid.rowCount() - 1);
    result.listRows = grid.rowCount() - 1;
    return result;
}

} // namespace torvane
