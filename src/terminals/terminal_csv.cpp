#include "terminals/terminal_csv.h"

#include "shell/grid_layouts.h"

namespace torvane {

std::string terminalCsvText(const TextGrid& grid)
{
    std::string text;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string& first = grid.cell(r, TerminalMark1);
        text += first.empty() ? std::string(" ") : first;
        text += ',';
        text += grid.cell(r, TerminalMark2);
        text += ",, 1\r\n";
    }
    return text;
}

std::optional<std::filesystem::path> saveTerminalCsv(Host& host, const TextGrid& grid, CsvEncoding encoding)
{
    if (grid.rowCount() <= 2)
        return std::nullopt;
    return saveCsvWithDialog(host, terminalCsvText(grid), encoding);
}

} // namespace torvane
