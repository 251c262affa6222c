/*
 * Renders relay tally rows into the relay grid and keeps the grid's document ids in step when a
 * drawing closes. Both list writers share one routine that rebuilds every data row from row 1 on,
 * and sortRelayEntries orders the entries before they are written.
 */
#include "relays/relay_list.h"

#include <algorithm>

#include "commands/list_documents.h"
#include "commands/list_layouts.h"
#include "shell/grid_sort.h"

namespace torvane {
namespace {

// A count as its cell shows it: empty until the first one.
std::string countText(long long count)
{
    // Only zero is blanked; a negative count is shown as its number.
    return count == 0 ? std::string() : std::to_string(count);
}

} // namespace

void writeRelayList(const std::vector<RelayEntry>& entries, TextGrid& grid)
{
    // Passing the full size as totalled gives every row its A+B, total and breakdown.
    writeUnfinishedRelayList(entries, entries.size(), grid);
    // The sums are written for every data row, the one empty row too.
    if (entries.empty()) {
        grid.setCell(1, RelayAPlusB, "0");
        grid.setCell(1, RelayTotal, "0");
    }
}

void writeUnfinishedRelayList(const std::vector<RelayEntry>& entries, std::size_t totalled, TextGrid& grid)
{
    // Rows from 1 on are emptied and row 0 is left as it is. The row count goes to 2 first so that
    // row 1 exists when it is made current, then to one row per entry, at least one: 3 entries
    // give 4 rows, none gives 2.
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.clearRowTexts(r);
    grid.setRowCount(2);
    grid.setCurrentRow(1);
    grid.setRowCount(static_cast<int>(std::max<std::size_t>(entries.size(), 1)) + 1);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RelayEntry& entry = entries[k];
        const int r = static_cast<int>(k) + 1;
        grid.setCell(r, RelayNo, std::to_string(entry.row));
        grid.setCell(r, RelaySheet, entry.sheet);
        grid.setCell(r, RelayName, entry.name);
        grid.setCell(r, RelayA, countText(entry.a));
        grid.setCell(r, RelayB, countText(entry.b));
        grid.setCell(r, RelayC, countText(entry.c));
        // Without a coil the document and object id cells stay empty.
        if (entry.hasCoil) {
            grid.setCell(r, RelayDocIds, std::to_string(entry.coilDocument));
            grid.setCell(r, RelayObjectIds, std::to_string(entry.coilId));
        }
        grid.setCell(r, RelayType, entry.type);
        if (k < totalled) {
            grid.setCell(r, RelayAPlusB, std::to_string(entry.a + entry.b));
            grid.setCell(r, RelayTotal, std::to_string(entry.total));
            grid.setCell(r, RelayBreakdown, entry.breakdown);
        }
    }
}

void forgetDocumentInRelayList(TextGrid& grid, int closedIndex)
{
    // Row 0 is skipped; every data row's document id text is rewritten, including empty ones.
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.setCell(row, RelayDocIds, renumberDocumentsAfterClose(grid.cell(row, RelayDocIds), closedIndex));
}

void sortRelayEntries(std::vector<RelayEntry>& entries)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const RelayEntry& entry : entries)
        names.push_back(entry.name);
    std::vector<RelayEntry> sorted;
    sorted.reserve(entries.size());
    // Each entry is moved once into the position exchangeSortOrder gives for its name, and the
    // sorted vector replaces the old one.
    for (const std::size_t k : exchangeSortOrder(names))
        sorted.push_back(std::move(entries[k]));
    entries = std::move(sorted);
}

} // namespace torvane
