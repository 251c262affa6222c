#include "terminals/terminal_acquisition.h"

#include <algorithm>
#include <utility>

#include "cad/drawing_queries.h"
#include "shell/grid_layouts.h"
#include "shell/text.h"
#include "wires/lookup.h"

namespace torvane {

int CountTerminals(cad::Application& app, const Settings& settings)
{
    const cad::Filter filter = terminalFilter(settings);
    int total = 0;
    std::unique_ptr<cad::Documents> documents = app.documents();
    const int documentCount = documents->count();
    for (int i = 0; i < documentCount; ++i) {
        std::unique_ptr<cad::Document> document = documents->item(i);
        document->regen(0);
        const cad::Point limMin = cad::variableAsPoint(document->getVariable("LIMMIN"), "LIMMIN");
        const cad::Point limMax = cad::variableAsPoint(document->getVariable("LIMMAX"), "LIMMAX");
        SelectionSetGuard set(GetSelectionSet(*document, "SSTB"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter);
        total += set->count();
        set->clear();
        set.erase();
    }
    return total;
}

void OrderPickedTerminals(std::vector<TbId>& terminals)
{
    if (terminals.size() < 2)
        return;
    double minX = terminals[0].X, maxX = terminals[0].X;
    double minY = terminals[0].Y, maxY = terminals[0].Y;
    for (const TbId& t : terminals) {
        minX = std::min(minX, t.X);
        maxX = std::max(maxX, t.X);
        minY = std::min(minY, t.Y);
        maxY = std::max(maxY, t.Y);
    }
    const bool across = maxY - minY < maxX - minX;
    const std::size_t count = terminals.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i; j < count; ++j) {
            const bool swap = across ? terminals[i].X > terminals[j].X : terminals[j].Y > terminals[i].Y;
            if (swap)
                std::swap(terminals[i], terminals[j]);
        }
    }
}

std::string TraceTerminalNet(TraceContext& ctx, std::int32_t documentIndex, cad::BlockRef& terminal)
{
    std::string text;
    const cad::Point p = terminal.insertionPoint();
    const cad::PointList square = SquareAroundPoint(p, TerminalProbeHalfSize);
    const cad::Filter filter = wiringLineFilter(ctx.settings);

    SelectionSetGuard set(GetSelectionSet(ctx.document, "SSTBLINE"));
    set->selectByPolygon(cad::SelectMode::CrossingPolygon, square, filter);
    const int members = set->count();
    if (members > 0) {
        std::vector<LineCheck> scanLines;
        scanLines.reserve(static_cast<std::size_t>(members));
        for (int k = 0; k < members; ++k)
            scanLines.push_back({set->item(k)->objectId(), false});
        ctx.state.setScanLines(std::move(scanLines));
        ClearNetLists(ctx);

        for (int k = 0; k < members; ++k) {
            if (ctx.state.scanLineChecked(static_cast<std::size_t>(k)))
                continue;
            std::unique_ptr<cad::Entity> member = set->item(k);
            TraceWholeNet(ctx, cad::requireLine(*member), false);
            text = FindWireNumber(ctx, documentIndex);
            if (!text.empty())
                break; // the net lists keep the net that gave the number
            ClearNetLists(ctx);
        }
        ctx.state.clearScanLines();
    }
    set.erase();
    return text;
}

std::pair<std::string, std::string> splitInscription(const std::string& terminalNumber)
{
    return splitAtUtf16(terminalNumber, FirstInscriptionUnits);
}

namespace {

// The picked terminals of the active drawing, in the order of the pick.
std::vector<TbId> pickTerminals(cad::Application& app, cad::Document& document, Host& host, const cad::Filter& filter)
{
    std::vector<TbId> picked;
    SelectionSetGuard set(GetSelectionSet(document, "SSTB"));
    host.bringCadToFront(app.mainWindowHandle());
    set->selectOnScreen(filter);
    const int members = set->count();
    picked.reserve(static_cast<std::size_t>(members));
    for (int k = 0; k < members; ++k) {
        std::unique_ptr<cad::Entity> member = set->item(k);
        cad::BlockRef& block = cad::requireBlockRef(*member);
        const cad::Point p = block.insertionPoint();
        picked.push_back({block.objectId(), p.x, p.y});
    }
    set.erase();
    return picked;
}

void writeTerminalRow(TextGrid& grid, int row, const std::string& sheet, const std::string& number)
{
    auto [first, second] = splitInscription(number);
    grid.setCell(row, TerminalNo, std::to_string(row));
    grid.setCell(row, TerminalSheet, sheet);
    grid.setCell(row, TerminalNumber, number);
    grid.setCell(row, TerminalMark1, std::move(first));
    grid.setCell(row, TerminalMark2, std::move(second));
}

} // namespace

void Button4Click(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid)
{
    cad::Application* app = runConnectionPrelude(connector, host, std::nullopt);
    if (!app)
        return;

    if (grid.cell(1, TerminalNo).empty())
        host.setLabel(HostLabel::Label3, TerminalCountLabel + std::to_string(CountTerminals(*app, settings)));

    const cad::Filter filter = terminalFilter(settings);
    std::unique_ptr<cad::Document> document = app->activeDocument();
    const std::string sheet = GetSheetNumber(*document, settings);

    TerminalPickState state;
    state.PickedTerminals = pickTerminals(*app, *document, host, filter);

    if (state.PickedTerminals.size() >= 2) {
        OrderPickedTerminals(state.PickedTerminals);

        // The list ends at its last row with a sheet number; the header ("シート") stops the search.
        int n = grid.rowCount() - 1;
        while (n > 0 && grid.cell(n, TerminalSheet).empty())
            --n;
        grid.setRowCount(n + static_cast<int>(state.PickedTerminals.size()) + 1);

        TraceContext ctx{state.trace, settings, *document, &host};
        for (std::size_t j = 0; j < state.PickedTerminals.size(); ++j) {
            std::unique_ptr<cad::Entity> entity = document->objectById(state.PickedTerminals[j].ObjectId);
            cad::BlockRef& block = cad::requireBlockRef(*entity);
            std::string number = GetAttributeText(block, settings);
            if (number.empty())
                number = TraceTerminalNet(ctx, 0, block);
            writeTerminalRow(grid, n + static_cast<int>(j) + 1, sheet, number);
        }
    }

    state.PickedTerminals.clear();
    host.bringToFront();
    host.setLabel(HostLabel::Label4, SelectionCountLabel + std::to_string(grid.rowCount() - 1));
    grid.setCurrentRow(grid.rowCount() - 1);
}

} // namespace torvane
