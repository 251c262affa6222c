// A grid's rows as texts (every cell, hidden columns too, each followed by "|"), for comparing
// lists made two ways.
#pragma once

#include <string>
#include <vector>

#include "shell/text_grid.h"

namespace torvane::testing {

inline std::vector<std::string> gridRows(const TextGrid& grid)
{
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row += grid.cell(r, c) + "|";
        rows.push_back(row);
    }
    return rows;
}

} // namespace torvane::testing
