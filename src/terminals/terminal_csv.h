// The terminal list as a CSV file for the marker printer: per data row 記名１ (one blank when it
// is empty), ",", 記名２ and ",, 1", each line ended by CR LF; no header, no quoting.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "shell/csv_file.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

// The file's text (UTF-8) for terminalList's data rows, blank rows included.
std::string terminalCsvText(const TextGrid& terminalList);

// "CSV作成": nothing for fewer than two data rows; otherwise the save dialog, the extension
// rule, the overwrite question and the write. Returns the file written, if any.
std::optional<std::filesystem::path> saveTerminalCsv(Host& host, const TextGrid& terminalList,
                                                        CsvEncoding encoding = CsvEncoding::Cp932);

} // namespace torvane
