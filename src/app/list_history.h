// Undo and redo of the edits of a list: each edit is kept as the list's content before and
// after it, which is small for the lists edited by hand (a terminal strip).
#pragma once

#include <QUndoCommand>
#include <functional>
#include <string>
#include <vector>

#include "shell/text_grid.h"

namespace torvane::app {

// The data rows of a grid, texts and object slots (the marks), and its current row.
struct GridContent {
    int rowCount = 0;
    std::vector<std::string> texts;
    std::vector<TextGrid::CellObject> objects;
    int currentRow = 1;

    // Same rows, texts and marks; where the current row stands does not count.
    bool sameRows(const GridContent& other) const
    {
        return rowCount == other.rowCount && texts == other.texts && objects == other.objects;
    }
};

GridContent gridContent(const TextGrid& grid);
// Gives the grid this content; its header, widths and column count stay.
void restoreGridContent(TextGrid& grid, const GridContent& content);

// One edit of a list. The edit has been made when the command is pushed: its first redo does
// nothing. `shown` runs after each undo and redo, to show the list anew.
class GridEditCommand : public QUndoCommand {
public:
    GridEditCommand(TextGrid& grid, GridContent before, GridContent after, std::function<void()> shown);
    void undo() override;
    void redo() override;

private:
    TextGrid& grid_;
    GridContent before_;
    GridContent after_;
    std::function<void()> shown_;
    bool done_ = true;
};

} // namespace torvane::app
