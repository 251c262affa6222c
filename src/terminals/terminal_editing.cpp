#include "terminals/terminal_editing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "commands/list_layouts.h"
#include "shell/text.h"

namespace torvane {

namespace {

constexpr TextGrid::CellObject MarkValue = 1;

void renumberRows(TextGrid& grid)
{
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(r, TerminalNo, std::to_string(r));
}

// The current row as a data row.
int currentDataRow(const TextGrid& grid)
{
    return std::clamp(grid.currentRow(), 1, grid.rowCount() - 1);
}

// Calls f(row) for every data row of the selection, top to bottom.
template <class F> void forSelectedRows(TextGrid& grid, int firstRow, int lastRow, F f)
{
    const int top = std::max(std::min(firstRow, lastRow), 1);
    const int bottom = std::min(std::max(firstRow, lastRow), grid.rowCount() - 1);
    for (int r = top; r <= bottom; ++r)
        f(r);
}

} // namespace

bool isTerminalRowMarked(const TextGrid& grid, int row)
{
    return grid.object(row, TerminalNumber) != 0;
}

void setTerminalRowMarked(TextGrid& grid, int row, bool marked)
{
    grid.setObject(row, TerminalNumber, marked ? MarkValue : 0);
}

bool toggleTerminalMarkAt(TextGrid& grid, int row, int column, bool leftButton)
{
    if (!leftButton || row < 1 || row >= grid.rowCount() || column != TerminalNumber)
        return false;
    setTerminalRowMarked(grid, row, !isTerminalRowMarked(grid, row));
    return true;
}

void moveTerminalRowsUp(TextGrid& grid)
{
    const int rows = grid.rowCount();
    if (rows <= 2)
        return;
    for (int i = 2; i < rows; ++i) {
        if (!isTerminalRowMarked(grid, i))
            continue;
        for (int k = i - 1; k >= 1; --k) {
            if (!isTerminalRowMarked(grid, k)) {
                grid.swapRows(i, k);
                break;
            }
        }
    }
    renumberRows(grid);

    // A marked row that went above the view becomes its first row.
    for (int r = 1; r < rows; ++r) {
        if (isTerminalRowMarked(grid, r) && r < grid.topRow()) {
            grid.setTopRow(r);
            break;
        }
    }
}

void moveTerminalRowsDown(TextGrid& grid)
{
    const int rows = grid.rowCount();
    if (rows <= 2)
        return;
    for (int i = rows - 2; i >= 1; --i) {
        if (!isTerminalRowMarked(grid, i))
            continue;
        for (int k = i + 1; k < rows; ++k) {
            if (!isTerminalRowMarked(grid, k)) {
                grid.swapRows(i, k);
                break;
            }
        }
    }
    renumberRows(grid);

    // The lowest marked row that went below the view is brought up to its bottom edge.
    const int visible = grid.visibleRowCount();
    const int top = grid.topRow();
    for (int r = rows - 1; r >= 2; --r) {
        if (isTerminalRowMarked(grid, r) && r > visible + top) {
            grid.setTopRow(r - visible);
            break;
        }
    }
}

void clearTerminalMarks(TextGrid& grid)
{
    for (int r = 1; r < grid.rowCount(); ++r)
        if (isTerminalRowMarked(grid, r))
            setTerminalRowMarked(grid, r, false);
}

void moveInscriptionSplitLeft(TextGrid& grid, int firstRow, int lastRow)
{
    forSelectedRows(grid, firstRow, lastRow, [&grid](int r) {
        const std::string& second = grid.cell(r, TerminalInscription2);
        if (second.empty())
            return;
        // A cut inside a surrogate pair keeps the pair whole in the part that moves.
        auto [moved, rest] = splitAtUtf16(second, 1);
        grid.setCell(r, TerminalInscription1, grid.cell(r, TerminalInscription1) + moved);
        grid.setCell(r, TerminalInscription2, std::move(rest));
    });
}

void moveInscriptionSplitRight(TextGrid& grid, int firstRow, int lastRow)
{
    forSelectedRows(grid, firstRow, lastRow, [&grid](int r) {
        const std::string& first = grid.cell(r, TerminalInscription1);
        const std::size_t units = utf16Length(first);
        if (units < 2)
            return;
        std::pair<std::string, std::string> parts = splitAtUtf16(first, units - 1);
        if (parts.second.empty()) {
            // The last character is a surrogate pair: it moves whole, unless it is all there is.
            parts = splitAtUtf16(first, units - 2);
            if (parts.first.empty())
                return;
        }
        grid.setCell(r, TerminalInscription2, parts.second + grid.cell(r, TerminalInscription2));
        grid.setCell(r, TerminalInscription1, std::move(parts.first));
    });
}

CommandEnd insertBlankTerminalRow(Host& host, TextGrid& grid)
{
    if (!host.askYesNoText(UserText::marked(InsertBlankRowQuestion)))
        return CommandEnd::Cancelled;
    const int q = currentDataRow(grid);
    const int rows = grid.rowCount() + 1;
    grid.setRowCount(rows);
    for (int i = rows - 2; i >= q; --i)
        grid.copyRow(i, i + 1);
    // The blank row keeps the object slots, and so the mark, that row q had.
    grid.clearRowTexts(q);
    return CommandEnd::Done;
}

CommandEnd deleteTerminalRow(Host& host, TextGrid& grid)
{
    if (!host.askYesNoText(UserText::marked(DeleteRowQuestion)))
        return CommandEnd::Cancelled;
    const int q = currentDataRow(grid);
    const int rows = grid.rowCount();
    for (int i = q; i <= rows - 2; ++i)
        grid.copyRow(i + 1, i);
    if (rows > 2) {
        grid.setRowCount(rows - 1);
    } else {
        // The deleted row takes its mark with it, as it does in a longer list.
        grid.clearRowTexts(1);
        setTerminalRowMarked(grid, 1, false);
    }
    return CommandEnd::Done;
}

CommandEnd clearTerminalList(Host& host, TextGrid& grid)
{
    if (!host.askYesNoText(UserText::marked(ClearListQuestion)))
        return CommandEnd::Cancelled;
    grid.setRowCount(2);
    grid.clearRowTexts(1);
    // An empty list carries no mark, or the first terminal of the next list would start marked.
    setTerminalRowMarked(grid, 1, false);
    host.setLabel(HostLabel::TerminalCount, "");
    return CommandEnd::Done;
}

void showCurrentTerminalNumber(Host& host, const TextGrid& grid)
{
    host.setLabel(HostLabel::CurrentTerminalNumber, grid.cell(currentDataRow(grid), TerminalNumber));
}

} // namespace torvane
