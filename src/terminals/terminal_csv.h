// The terminal list as a CSV file for the marker printer: per data row 記名１ (one blank when it
// is empty), ",", 記名２ and ",, 1", each line ended by CR LF; no header, no quoting.
#pragma once

#include <string>
#include <vector>

#include "commands/csv_export.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

// The file's text (UTF-8) for terminalList's data rows, blank rows included.
std::string terminalCsvText(const TextGrid& terminalList);
// What the file cannot hold as the list has it (see CsvTextCheck), one warning per text.
Warnings terminalCsvWarnings(const TextGrid& terminalList, CsvEncoding encoding);

// "CSV作成": nothing for fewer than two data rows; otherwise, unless options name the file, the
// save dialog, the extension rule and the overwrite question; then the write.
CsvExportResult exportTerminalCsv(Host& host, const TextGrid& terminalList, const CsvExportOptions& options = {});

} // namespace torvane
