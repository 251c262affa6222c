// Saving a list as a CSV file for another program: the file-name rule, the overwrite question,
// the code page, and an atomic write that leaves an existing file intact on failure.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/atomic_file.h"
#include "shell/host.h"

namespace torvane {

enum class CsvEncoding {
    Cp932, // the ANSI code page of the Japanese Windows systems the printer software runs on
    Utf8,
};

// Parses "cp932", "shift_jis", "sjis", "utf-8", "utf8" (any case); nullopt otherwise.
std::optional<CsvEncoding> parseCsvEncoding(std::string_view name);

inline constexpr const char* OverwriteQuestion = USER_TEXT("torvane", "すでに存在します．上書きしますか？").source;

// Appends ".csv" unless the name's extension (from the last "." of the file-name part) is
// ".CSV" in any case.
std::string withCsvExtension(std::string name);

// Encodes the UTF-8 text and writes it atomically (shell/atomic_file.h): only a regular file is
// replaced, keeping its owner, group and mode; a read-only file is an IoError unless
// options.overwriteReadOnly. Returns the write's warnings (temporary files an interrupted save
// left beside it). Throws IoError naming the file.
Warnings writeCsvFile(const std::filesystem::path& file, const std::string& utf8Text, CsvEncoding encoding,
                      AtomicWriteOptions options = {});
// The same through a replacement found and checked before.
Warnings writeCsvFile(FileReplacement& replacement, const std::string& utf8Text, CsvEncoding encoding);

// The save command: asks for the file (nullopt when cancelled), applies the extension rule,
// asks before replacing an existing file, then writes, showing the write's warnings as messages.
// Returns the path written, if any.
std::optional<std::filesystem::path> saveCsvWithDialog(Host& host, const std::string& utf8Text, CsvEncoding encoding);

} // namespace torvane
