// Printing a list grid: aligned visible columns for people, or the whole grid (hidden columns
// too) as CSV for scripts. JSON is the commands' data (cli/json_output.h).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "shell/text_grid.h"

namespace torvane::cli {

enum class GridFormat { Table, Csv, Json };

// "table", "csv" or "json".
GridFormat parseGridFormat(std::string_view name);

// Table or csv; json prints nothing here.
void printGrid(const TextGrid& grid, GridFormat format, std::ostream& out);

// Columns a text takes on a terminal (East Asian wide characters take two).
std::size_t displayWidth(std::string_view utf8);

} // namespace torvane::cli
