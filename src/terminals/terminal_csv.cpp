/*
 * Builds the terminal list's inscription lines as CSV text and checks them against the chosen
 * encoding. It hands both to exportCsv together with the number of data rows, which is rowCount −
 * 1 and so excludes the header.
 */
#include "terminals/terminal_csv.h"

#include "commands/list_layouts.h"

namespace torvane {

std::string terminalCsvText(const TextGrid& grid)
{
    std::string text;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string& first = grid.cell(r, TerminalInscription1);
        // A blank replaces an empty 記名１, so no line starts with a comma.
        text += first.empty() ? std::string(" ") : first;
        text += ',';
        text += grid.cell(r, TerminalInscription2);
        text += ",, 1\r\n";
    }
    return text;
}

Warnings terminalCsvWarnings(const TextGrid& grid, CsvEncoding encoding)
{
    CsvTextCheck check(encoding);
    for (int r = 1; r < grid.rowCount(); ++r) {
        check.check(r, USER_TEXT("torvane", "row %1: terminal text %2 %3"), grid.cell(r, TerminalInscription1));
        check.check(r, USER_TEXT("torvane", "row %1: terminal text %2 %3"), grid.cell(r, TerminalInscription2));
    }
    return check.take();
}

CsvExportResult exportTerminalCsv(Host& host, const TextGrid& grid, const CsvExportOptions& options)
{
    return exportCsv(host, grid.rowCount() - 1, terminalCsvText(grid), options,
                     terminalCsvWarnings(grid, options.encoding));
}

} // namespace torvane
