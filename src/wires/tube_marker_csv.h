// The wire list as a CSV file for the tube-marker printer software: per data row the wire
// number, ",,," and the number of labels, each line ended by CR LF; no header, no quoting.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "shell/csv_file.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

// The file's text (UTF-8) for wireList's data rows.
std::string tubeMarkerCsvText(const TextGrid& wireList);

// "Mk2500PC用CSV保存": nothing for fewer than two data rows; otherwise the save dialog, the
// extension rule, the overwrite question and the write. Returns the file written, if any.
std::optional<std::filesystem::path> saveTubeMarkerCsv(Host& host, const TextGrid& wireList,
                                               CsvEncoding encoding = CsvEncoding::Cp932);

}  // namespace torvane
