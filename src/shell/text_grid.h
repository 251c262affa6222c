// The grid model behind the three lists: rows x columns of text, one object slot per cell,
// column widths (-1 hides a column that still holds data), a current row and the scroll state
// the editing commands read. Row 0 is the header row. Views show it; commands own it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/large_memory.h"

namespace torvane {

class TextGrid {
public:
    // The object slot of a cell; 0 stands for "no object".
    using CellObject = std::intptr_t;

    TextGrid(int columnCount = 1, int rowCount = 2);

    int columnCount() const noexcept { return columnCount_; }
    int rowCount() const noexcept { return rowCount_; }

    // A lower count drops the rows beyond it; rows that come back start empty and unmarked.
    void setColumnCount(int count);
    void setRowCount(int count);
    // Room for this many rows without moving the cells, for a command that adds rows one at a
    // time up to a bound it knows; the row count stays as it is.
    void reserveRows(int count);

    const std::string& cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    CellObject object(int row, int column) const;
    void setObject(int row, int column, CellObject value);

    const std::string& header(int column) const { return cell(0, column); }
    void setHeader(int column, std::string text) { setCell(0, column, std::move(text)); }

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    bool columnHidden(int column) const { return columnWidth(column) < 0; }

    int currentRow() const noexcept { return currentRow_; }
    void setCurrentRow(int row);
    int topRow() const noexcept { return topRow_; }
    void setTopRow(int row);
    // Number of fully visible data rows; a view keeps it up to date, tests set it.
    int visibleRowCount() const noexcept { return visibleRowCount_; }
    void setVisibleRowCount(int count);

    // Whole-row operations: texts and object slots travel together.
    void swapRows(int a, int b);
    void copyRow(int from, int to);
    // Removes a row, moving the rows below it up by one.
    void removeRow(int row);
    // Empties the texts of a row; its object slots stay.
    void clearRowTexts(int row);
    // Rows firstRow.. take the rows named by order (a permutation of firstRow .. rowCount-1):
    // row firstRow + k becomes the row that was at order[k].
    void permuteRows(int firstRow, const std::vector<int>& order);
    // Removes every row whose entry in remove is true (indexes are rows), in one pass.
    void removeRows(const std::vector<bool>& remove);

    // Every modification bumps the revision, so a view can tell when to repaint.
    std::uint64_t revision() const noexcept { return revision_; }

private:
    struct Cell {
        std::string text;
        CellObject object = 0;
    };

    void checkCell(int row, int column) const;
    void checkRow(int row) const;
    // The cells of a row, in column order, and one cell.
    Cell* rowCells(int row) { return cells_.data() + static_cast<std::size_t>(row) * columns(); }
    Cell& at(int row, int column) { return rowCells(row)[column]; }
    const Cell& at(int row, int column) const
    {
        return cells_[static_cast<std::size_t>(row) * columns() + static_cast<std::size_t>(column)];
    }
    std::size_t columns() const noexcept { return static_cast<std::size_t>(columnCount_); }

    int columnCount_;
    int rowCount_ = 0;
    // Row after row: one block however many rows a scan adds, and whole rows move as ranges.
    LargeVector<Cell> cells_;
    std::vector<int> widths_;
    int currentRow_ = 1;
    int topRow_ = 1;
    int visibleRowCount_ = 4;
    std::uint64_t revision_ = 0;
};

} // namespace torvane
