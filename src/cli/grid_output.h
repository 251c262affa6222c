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

// Flushes standard output; what went wrong when a byte written to it was lost (a full disk, a
// closed pipe), empty when all of it was written.
std::string standardOutputProblem();
// The same as an IoError: nothing that would follow a list is done when the list was lost.
void requireStandardOutputWritten();

// Columns a text takes on a terminal (East Asian wide characters take two).
std::size_t displayWidth(std::string_view utf8);

// A text from a drawing made safe to print on a terminal: control characters (C0, DEL, C1) are
// shown escaped ("\r", "\n", "\t", "\x1b", "\u009b") and bytes that are not UTF-8 as "\xNN";
// with keepLineBreaks, '\n' stays a line break (a message of several lines).
std::string terminalText(std::string_view utf8, bool keepLineBreaks = false);

// The widest cell a table shows; a longer text is cut and ends in an ellipsis.
inline constexpr std::size_t kMaxCellWidth = 200;

// The text cut to at most maxWidth display columns, the last one an ellipsis when cut.
std::string fitWidth(const std::string& utf8, std::size_t maxWidth);

} // namespace torvane::cli
