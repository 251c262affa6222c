/*
 * Holds a grid of cells, each a text and an object, row-major in one vector, with row 0 as a
 * header that is never removed. It also holds column widths, a current row, a top row and a
 * visible row count. Every accessor and mutator checks its indices and throws Error when one is
 * out of range. Every successful change raises revision_. Row operations move whole runs of
 * columnCount_ cells starting at rowCells(r). After the row count shrinks, the current row is
 * clamped to the last row and the top row is kept at 1 or above, so the header is never the top
 * row.
 */
#include "shell/text_grid.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "shell/error.h"

namespace torvane {

// A column count below one is raised to one and every width starts at 64; setRowCount throws for a
// row count below one.
TextGrid::TextGrid(int columnCount, int rowCount) : columnCount_(std::max(columnCount, 1))
{
    widths_.assign(static_cast<std::size_t>(columnCount_), 64);
    setRowCount(rowCount);
}

void TextGrid::setColumnCount(int count)
{
    if (count < 1)
        throw Error("a grid needs at least one column, not " + std::to_string(count));
    // Each row's first kept cells move to their place in a fresh vector. From 4 to 2 columns, row
    // r's cells 0 and 1 go to r*2 and r*2+1; growing leaves default cells at the end of each row.
    LargeVector<Cell> cells(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(count));
    const int kept = std::min(count, columnCount_);
    for (int r = 0; r < rowCount_; ++r)
        std::move(rowCells(r), rowCells(r) + kept, cells.begin() + static_cast<std::ptrdiff_t>(r) * count);
    cells_ = std::move(cells);
    columnCount_ = count;
    // Existing widths are kept; new columns get 64.
    widths_.resize(static_cast<std::size_t>(count), 64);
    ++revision_;
}

void TextGrid::setRowCount(int count)
{
    if (count < 1)
        throw Error("a grid needs at least its header row, not " + std::to_string(count) + " rows");
    // Because the cells are row-major, resizing adds or drops whole rows at the bottom.
    cells_.resize(static_cast<std::size_t>(count) * columns());
    rowCount_ = count;
    currentRow_ = std::min(currentRow_, count - 1);
    // With only the header, the top row stays 1 even though that row does not exist.
    topRow_ = std::clamp(topRow_, 1, std::max(1, count - 1));
    ++revision_;
}

void TextGrid::reserveRows(int count)
{
    // A negative count reserves nothing. Reserving at least twice the capacity keeps repeated
    // small growths from reallocating every time.
    const std::size_t cells = static_cast<std::size_t>(std::max(count, 0)) * columns();
    if (cells > cells_.capacity())
        cells_.reserve(std::max(cells, 2 * cells_.capacity()));
}

void TextGrid::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw Error("grid row " + std::to_string(row) + " out of range (" + std::to_string(rowCount()) + " rows)");
}

void TextGrid::checkCell(int row, int column) const
{
    checkRow(row);
    if (column < 0 || column >= columnCount_)
        throw Error("grid column " + std::to_string(column) + " out of range (" + std::to_string(columnCount_) +
                    " columns)");
}

const std::string& TextGrid::cell(int row, int column) const
{
    checkCell(row, column);
    return at(row, column).text;
}

void TextGrid::setCell(int row, int column, std::string text)
{
    checkCell(row, column);
    at(row, column).text = std::move(text);
    ++revision_;
}

TextGrid::CellObject TextGrid::object(int row, int column) const
{
    checkCell(row, column);
    return at(row, column).object;
}

void TextGrid::setObject(int row, int column, CellObject value)
{
    checkCell(row, column);
    at(row, column).object = value;
    ++revision_;
}

int TextGrid::columnWidth(int column) const
{
    // Row 0 always exists, so this checks only the column.
    checkCell(0, column);
    return widths_[static_cast<std::size_t>(column)];
}

void TextGrid::setColumnWidth(int column, int width)
{
    checkCell(0, column);
    widths_[static_cast<std::size_t>(column)] = width;
    ++revision_;
}

void TextGrid::setCurrentRow(int row)
{
    checkRow(row);
    currentRow_ = row;
    ++revision_;
}

void TextGrid::setTopRow(int row)
{
    checkRow(row);
    // A request for row 0 gives 1, so the header is never the top row.
    topRow_ = std::max(row, 1);
    ++revision_;
}

void TextGrid::setVisibleRowCount(int count)
{
    // A negative count becomes 0; no upper bound is applied.
    visibleRowCount_ = std::max(count, 0);
    ++revision_;
}

void TextGrid::swapRows(int a, int b)
{
    checkRow(a);
    checkRow(b);
    // Equal rows are not swapped, but the revision still rises.
    if (a != b)
        std::swap_ranges(rowCells(a), rowCells(a) + columnCount_, rowCells(b));
    ++revision_;
}

void TextGrid::copyRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    if (from != to)
        std::copy(rowCells(from), rowCells(from) + columnCount_, rowCells(to));
    ++revision_;
}

void TextGrid::removeRow(int row)
{
    checkRow(row);
    if (rowCount() <= 1)
        throw Error("the header row of a grid cannot be removed");
    // erase moves every later row up by one.
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row) * columnCount_;
    cells_.erase(first, first + columnCount_);
    --rowCount_;
    currentRow_ = std::min(currentRow_, rowCount() - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount() - 1));
    ++revision_;
}

void TextGrid::permuteRows(int firstRow, const std::vector<int>& order)
{
    checkRow(firstRow);
    // Row firstRow + k receives old row order[k], so order must cover every row from firstRow to
    // the end.
    if (static_cast<int>(order.size()) != rowCount() - firstRow)
        throw Error("row order of " + std::to_string(order.size()) + " rows for " +
                    std::to_string(rowCount() - firstRow) + " rows");
    std::vector<bool> taken(order.size(), false);
    for (int from : order) {
        const int k = from - firstRow;
        // Each source row must be in range and appear only once, otherwise a cycle below could run
        // without end.
        if (k < 0 || k >= static_cast<int>(order.size()) || taken[static_cast<std::size_t>(k)])
            throw Error("row order is not a permutation");
        taken[static_cast<std::size_t>(k)] = true;
    }
    // Each cycle of the permutation is followed in place, through one spare row.
    std::vector<Cell> spare(columns());
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        const int startRow = firstRow + static_cast<int>(start);
        // Rows that stay in place, and rows already filled by an earlier cycle, are skipped.
        if (placed[start] || order[start] == startRow)
            continue;
        // With firstRow 1 and order {2,3,1}, row 1 goes to spare, row 1 takes row 2, row 2 takes
        // row 3, and row 3 takes spare.
        std::move(rowCells(startRow), rowCells(startRow) + columnCount_, spare.begin());
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const int to = firstRow + static_cast<int>(at);
            const int from = order[at];
            if (from == startRow) {
                std::move(spare.begin(), spare.end(), rowCells(to));
                break;
            }
            std::move(rowCells(from), rowCells(from) + columnCount_, rowCells(to));
            at = static_cast<std::size_t>(from - firstRow);
        }
    }
    ++revision_;
}

void TextGrid::removeRows(const std::vector<bool>& remove)
{
    // Flags beyond the end of remove mean the row is kept.
    if (!remove.empty() && remove[0])
        throw Error("the header row of a grid cannot be removed");
    int out = 0;
    for (int r = 0; r < rowCount_; ++r) {
        if (static_cast<std::size_t>(r) < remove.size() && remove[static_cast<std::size_t>(r)])
            continue;
        // Kept rows move down in order to out, and out never exceeds r, so no unread row is
        // overwritten.
        if (out != r)
            std::move(rowCells(r), rowCells(r) + columnCount_, rowCells(out));
        ++out;
    }
    // Row 0 is never removed, so at least one row remains.
    cells_.resize(static_cast<std::size_t>(out) * columns());
    rowCount_ = out;
    currentRow_ = std::min(currentRow_, rowCount() - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount() - 1));
    ++revision_;
}

void TextGrid::clearRowTexts(int row)
{
    checkRow(row);
    // Only the texts are cleared; the cell objects stay.
    std::for_each(rowCells(row), rowCells(row) + columnCount_, [](Cell& c) { c.text.clear(); });
    ++revision_;
}

} // namespace torvane
