// Writing a file so that a failure never leaves a half-written one: the bytes go to a
// temporary file beside the target, are synced, and replace the target by a rename.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane {

struct AtomicWriteOptions {
    // Keep the file being replaced as "<name>.bak" (a drawing's previous state).
    bool keepBackup = false;
};

// Throws IoError naming the file when it cannot be written; the old file is then untouched.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, AtomicWriteOptions options = {});

// Reads a whole file; throws IoError naming the file.
std::string readWholeFile(const std::filesystem::path& path);

// The path as UTF-8 text, for messages.
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace torvane
