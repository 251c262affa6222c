#include "shell/text_grid.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "shell/error.h"

namespace torvane {

TextGrid::TextGrid(int columnCount, int rowCount) : columnCount_(std::max(columnCount, 1))
{
    widths_.assign(static_cast<std::size_t>(columnCount_), 64);
    setRowCount(rowCount);
}

void TextGrid::setColumnCount(int count)
{
    if (count < 1)
        throw Error("a grid needs at least one column, not " + std::to_string(count));
    columnCount_ = count;
    for (Row& row : rows_)
        row.resize(static_cast<std::size_t>(count));
    widths_.resize(static_cast<std::size_t>(count), 64);
    ++revision_;
}

void TextGrid::setRowCount(int count)
{
    if (count < 1)
        throw Error("a grid needs at least its header row, not " + std::to_string(count) + " rows");
    const auto rows = static_cast<std::size_t>(count);
    if (rows < rows_.size())
        rows_.resize(rows);
    // Each new row made in place: a scan adds its rows one at a time.
    while (rows_.size() < rows)
        rows_.emplace_back(static_cast<std::size_t>(columnCount_));
    currentRow_ = std::min(currentRow_, count - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, count - 1));
    ++revision_;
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
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text;
}

void TextGrid::setCell(int row, int column, std::string text)
{
    checkCell(row, column);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text = std::move(text);
    ++revision_;
}

TextGrid::CellObject TextGrid::object(int row, int column) const
{
    checkCell(row, column);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].object;
}

void TextGrid::setObject(int row, int column, CellObject value)
{
    checkCell(row, column);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].object = value;
    ++revision_;
}

int TextGrid::columnWidth(int column) const
{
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
    topRow_ = std::max(row, 1);
    ++revision_;
}

void TextGrid::setVisibleRowCount(int count)
{
    visibleRowCount_ = std::max(count, 0);
    ++revision_;
}

void TextGrid::swapRows(int a, int b)
{
    checkRow(a);
    checkRow(b);
    std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
    ++revision_;
}

void TextGrid::copyRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    if (from != to)
        rows_[static_cast<std::size_t>(to)] = rows_[static_cast<std::size_t>(from)];
    ++revision_;
}

void TextGrid::removeRow(int row)
{
    checkRow(row);
    if (rowCount() <= 1)
        throw Error("the header row of a grid cannot be removed");
    rows_.erase(rows_.begin() + row);
    currentRow_ = std::min(currentRow_, rowCount() - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount() - 1));
    ++revision_;
}

void TextGrid::permuteRows(int firstRow, const std::vector<int>& order)
{
    checkRow(firstRow);
    if (static_cast<int>(order.size()) != rowCount() - firstRow)
        throw Error("row order of " + std::to_string(order.size()) + " rows for " +
                    std::to_string(rowCount() - firstRow) + " rows");
    std::vector<Row> moved;
    moved.reserve(order.size());
    std::vector<bool> taken(order.size(), false);
    for (int from : order) {
        const int k = from - firstRow;
        if (k < 0 || k >= static_cast<int>(order.size()) || taken[static_cast<std::size_t>(k)])
            throw Error("row order is not a permutation");
        taken[static_cast<std::size_t>(k)] = true;
        moved.push_back(std::move(rows_[static_cast<std::size_t>(from)]));
    }
    std::move(moved.begin(), moved.end(), rows_.begin() + firstRow);
    ++revision_;
}

void TextGrid::removeRows(const std::vector<bool>& remove)
{
    if (!remove.empty() && remove[0])
        throw Error("the header row of a grid cannot be removed");
    std::size_t out = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (r < remove.size() && remove[r])
            continue;
        if (out != r)
            rows_[out] = std::move(rows_[r]);
        ++out;
    }
    rows_.resize(out);
    currentRow_ = std::min(currentRow_, rowCount() - 1);
    topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount() - 1));
    ++revision_;
}

void TextGrid::clearRowTexts(int row)
{
    checkRow(row);
    for (Cell& c : rows_[static_cast<std::size_t>(row)])
        c.text.clear();
    ++revision_;
}

}  // namespace torvane
