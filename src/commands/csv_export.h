// The two CSV exports (tube markers, terminals) as one command: a list's text written to a file
// the user chooses, or to one the caller names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "commands/command_outcome.h"
#include "shell/csv_file.h"
#include "shell/host.h"

namespace torvane {

struct CsvExportOptions {
    CsvEncoding encoding = CsvEncoding::Cp932;
    // The file to write, as the caller has settled it (existing or not): written without a
    // question. None: the host's save dialog, the ".csv" rule and the overwrite question.
    std::optional<std::filesystem::path> file;
};

struct CsvExportResult {
    // Cancelled: the dialog or the overwrite question was answered so; nothing written.
    CommandEnd end = CommandEnd::Done;
    // The list had fewer than two data rows: nothing to export, nothing asked or written.
    bool tooFewRows = false;
    std::optional<std::filesystem::path> written;
};

// Exports the UTF-8 text made from a list of dataRows data rows.
CsvExportResult exportCsv(Host& host, int dataRows, const std::string& utf8Text, const CsvExportOptions& options);

} // namespace torvane
