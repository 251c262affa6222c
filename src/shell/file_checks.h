// Checks on the files a command reads and writes, made before the command runs: no drawing given
// twice, no output over an input, only regular files replaced, a read-only file only with
// --force, no drawing changed since it was read, and room for every drawing that will be saved.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/atomic_file.h"

namespace torvane {

// A file's identity (a link followed): device and inode, or volume serial and file index. Two
// names are of one file when their identities are equal; nullopt when the file cannot be
// examined (then it is the same file as none).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& file);

// Refuses (Error) a drawing that is the same file as an earlier one, by any name: another
// spelling, a link, a hard link. Files that cannot be examined are left to the reader.
void rejectRepeatedDrawings(const std::vector<std::string>& files);

// What the message says after "is read-only": the CLI names the option that replaces it anyway.
UserText forceOptionHint();

// Finds and checks a file that will be replaced (shell/atomic_file.h, FileReplacement), once:
// when it exists it must not be one of the drawings (by any name), it must be a regular file,
// and without force it must be writable by this user and by somebody. Throws Error naming the
// file and what is wrong. The write goes through the returned replacement.
FileReplacement prepareOutputFile(const std::string& file, const std::vector<std::string>& drawings, bool force);

// A drawing about to be saved: its name, and how to find and check the file it replaces (the
// argument says whether a read-only file may be replaced).
struct DrawingToSave {
    std::string file;
    std::function<FileReplacement(bool overwriteReadOnly)> prepare;
};

// Finds and checks every drawing's file before any is written (a regular file, writable unless
// force, unchanged since it was read, its folder writable with room for the new file, its
// .bak place free). Throws Error listing every drawing that cannot be saved, with why.
std::vector<FileReplacement> prepareDrawingSaves(const std::vector<DrawingToSave>& drawings, bool force);

// The drawings among these whose files are regular files and read-only (replaced only with
// force).
std::vector<std::string> readOnlyDrawings(const std::vector<std::string>& files);

} // namespace torvane
