// The two CSV exports (tube markers, terminals) as one command: a list's text written to a file
// the user chooses, or to one the caller names.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_outcome.h"
#include "shell/csv_file.h"
#include "shell/host.h"

namespace torvane {

class CodePage;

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
    // Texts the file holds otherwise than the list shows them, or that another program may
    // misread, one warning per text naming its row; for the caller to show once.
    Warnings warnings;
    // What the write itself had to tell (writeListCsv): temporary files an interrupted save left.
    Warnings writeWarnings;
};

// A list of fewer data rows has no file: the printer software and the terminal list both need
// at least two.
inline constexpr int MinimumCsvDataRows = 2;

// Checks the texts of a marker or terminal file as they are written, with no quoting: what the
// file cannot hold as it is (a character the code page lacks, a comma, a double quote, a line
// break) and, in a UTF-8 file for a spreadsheet, a text a spreadsheet reads as a formula.
class CsvTextCheck {
public:
    explicit CsvTextCheck(CsvEncoding encoding);
    ~CsvTextCheck();
    CsvTextCheck(const CsvTextCheck&) = delete;
    CsvTextCheck& operator=(const CsvTextCheck&) = delete;

    // what frames a warning: "row %1: wire number %2 %3" (row number, the text as written, the
    // problem); row is the list's row number.
    void check(int row, TextPattern what, const std::string& utf8Text);
    Warnings take() { return std::move(warnings_); }

private:
    CsvEncoding encoding_;
    std::unique_ptr<CodePage> codePage_;
    Warnings warnings_;
};

// Exports the UTF-8 text made from a list of dataRows data rows; warnings (from a CsvTextCheck)
// are handed back with a written file.
CsvExportResult exportCsv(Host& host, int dataRows, const std::string& utf8Text, const CsvExportOptions& options,
                          Warnings warnings = {});

// Writes the same to a file found and checked before (a target the user named up front), with no
// question: nothing for fewer than two data rows (tooFewRows); otherwise textWarnings come back
// in warnings and the write's own in writeWarnings. Throws IoError naming the file.
CsvExportResult writeListCsv(FileReplacement& target, int dataRows, const std::string& utf8Text, CsvEncoding encoding,
                             Warnings textWarnings = {});

} // namespace torvane
