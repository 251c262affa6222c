// The wire list as a CSV file for the tube-marker printer software: per data row the wire
// number, ",,," and the number of labels, each line ended by CR LF; no header, no quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/csv_export.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

// Whether a 作成数 cell can go into the file: the number of markers as decimal digits (0 too).
bool isMarkerCount(std::string_view text);

// The file's text (UTF-8) for wireList's data rows.
std::string tubeMarkerCsvText(const TextGrid& wireList);
// What the file cannot hold as the list has it (see CsvTextCheck), one warning per text.
Warnings tubeMarkerCsvWarnings(const TextGrid& wireList, CsvEncoding encoding);

// "Mk2500PC用CSV保存": nothing for fewer than two data rows; otherwise, unless options name the file, the
// save dialog, the extension rule and the overwrite question; then the write.
CsvExportResult exportTubeMarkerCsv(Host& host, const TextGrid& wireList, const CsvExportOptions& options = {});

} // namespace torvane
