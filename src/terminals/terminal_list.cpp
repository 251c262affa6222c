/*
 * Writes terminal rows and records, in each row's sheet-cell object slot, which drawing and block
 * the row came from. terminalSlot packs a document index and an object id into one value, and
 * slotTerminal unpacks it. The remaining functions read these slots to group terminals by
 * document, or to renumber them when a document closes.
 */
#include "terminals/terminal_list.h"

#include <cstdint>

#include "commands/list_layouts.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_editing.h"

namespace torvane {
namespace {

// The slot holds the document index plus one above the object id's 32 bits; 0 is no terminal.
constexpr int TerminalSlotColumn = TerminalSheet;

TextGrid::CellObject terminalSlot(int documentIndex, cad::ObjectId id)
{
    // For example document 2 and id 5 give (3 << 32) | 5; the +1 keeps document 0 distinct from
    // the empty slot 0.
    return static_cast<TextGrid::CellObject>((static_cast<std::uint64_t>(documentIndex) + 1) << 32 |
                                             static_cast<std::uint32_t>(id));
}

ListedEntity slotTerminal(TextGrid::CellObject slot)
{
    if (slot == 0)
        return {};
    const auto bits = static_cast<std::uint64_t>(slot);
    // The low half is read as a signed 32-bit value, so an id of -7 stored as 0xFFFFFFF9 comes
    // back as -7; the document is the high half minus one.
    return {static_cast<int>(bits >> 32) - 1, static_cast<cad::ObjectId>(static_cast<std::int32_t>(bits))};
}

} // namespace

void writeTerminalRow(TextGrid& grid, int row, const std::string& sheet, const std::string& number,
                      ListedEntity terminal)
{
    auto [first, second] = splitInscription(number);
    grid.setCell(row, TerminalNo, std::to_string(row));
    grid.setCell(row, TerminalSheet, sheet);
    grid.setCell(row, TerminalNumber, number);
    grid.setCell(row, TerminalInscription1, std::move(first));
    grid.setCell(row, TerminalInscription2, std::move(second));
    setListedTerminal(grid, row, terminal);
}

void setListedTerminal(TextGrid& grid, int row, ListedEntity terminal)
{
    grid.setObject(row, TerminalSlotColumn, terminal.named() ? terminalSlot(terminal.document, terminal.id) : 0);
}

std::vector<TerminalEntry> terminalEntries(const TextGrid& grid)
{
    std::vector<TerminalEntry> entries;
    for (int r = 1; r < grid.rowCount(); ++r) {
        entries.push_back({r, grid.cell(r, TerminalSheet), grid.cell(r, TerminalNumber),
                           grid.cell(r, TerminalInscription1), grid.cell(r, TerminalInscription2),
                           isTerminalRowMarked(grid, r)});
    }
    // A list cleared to one empty row yields no entries rather than one blank entry.
    if (entries.size() == 1) {
        const TerminalEntry& only = entries.front();
        if (grid.cell(1, TerminalNo).empty() && only.sheet.empty() && only.number.empty() && only.line1.empty() &&
            only.line2.empty())
            entries.clear();
    }
    return entries;
}

ListedEntity listedTerminal(const TextGrid& grid, int row)
{
    return slotTerminal(grid.object(row, TerminalSlotColumn));
}

ObjectsByDocument listedTerminals(const TextGrid& grid)
{
    ObjectsByDocument terminals;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const ListedEntity terminal = listedTerminal(grid, row);
        // Rows whose slot gives a negative document, and rows without No., are left out.
        if (terminal.document >= 0 && !grid.cell(row, TerminalNo).empty())
            terminals[terminal.document].push_back(terminal.id);
    }
    return terminals;
}

void forgetDocumentInTerminalList(TextGrid& grid, int closedIndex)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        const ListedEntity terminal = listedTerminal(grid, row);
        // Indices above the closed one drop by one to follow the collection: closing 1 keeps 0,
        // empties 1 and turns 3 into 2.
        if (terminal.document < closedIndex)
            continue;
        setListedTerminal(grid, row,
                          terminal.document == closedIndex ? ListedEntity{}
                                                           : ListedEntity{terminal.document - 1, terminal.id});
    }
}

} // namespace torvane
