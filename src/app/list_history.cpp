/*
 * Takes a snapshot of a TextGrid's data rows (texts and objects) with its row count and current
 * row, and writes such a snapshot back, so an edit can be undone and redone as two whole contents.
 * GridEditCommand holds the before and after contents and calls shown after restoring either, so
 * the view can show the grid anew.
 */
#include "app/list_history.h"

#include <utility>

namespace torvane::app {

GridContent gridContent(const TextGrid& grid)
{
    GridContent content;
    content.rowCount = grid.rowCount();
    content.currentRow = grid.currentRow();
    // The capacity counts the header row too, one row more than gets filled.
    const std::size_t cells = static_cast<std::size_t>(grid.rowCount()) * static_cast<std::size_t>(grid.columnCount());
    content.texts.reserve(cells);
    content.objects.reserve(cells);
    // Data rows only, row by row and column by column; the header row and column widths are no
    // part of the content.
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            content.texts.push_back(grid.cell(row, column));
            content.objects.push_back(grid.object(row, column));
        }
    }
    return content;
}

void restoreGridContent(TextGrid& grid, const GridContent& content)
{
    grid.setRowCount(content.rowCount);
    // k walks the flat arrays in the order gridContent filled them, which holds only while the
    // grid has the column count it had when the content was taken.
    std::size_t k = 0;
    for (int row = 1; row < content.rowCount; ++row) {
        for (int column = 0; column < grid.columnCount(); ++column, ++k) {
            grid.setCell(row, column, content.texts[k]);
            grid.setObject(row, column, content.objects[k]);
        }
    }
    // The current row is set last, once its row exists again.
    grid.setCurrentRow(content.currentRow);
}

GridEditCommand::GridEditCommand(TextGrid& grid, GridContent before, GridContent after, std::function<void()> shown)
    : grid_(grid), before_(std::move(before)), after_(std::move(after)), shown_(std::move(shown))
{
}

void GridEditCommand::undo()
{
    restoreGridContent(grid_, before_);
    done_ = false;
    shown_();
}

void GridEditCommand::redo()
{
    // While done_ is set the after content already stands in the grid, so redo does not write it
    // again.
    if (done_)
        return;
    restoreGridContent(grid_, after_);
    done_ = true;
    shown_();
}

} // namespace torvane::app
