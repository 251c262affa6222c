// Checks on the files a command reads and writes, made before the command runs: no drawing given
// twice, no output over an input, only regular files replaced, a read-only file only with
// --force, and room for every drawing that will be saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Checks a file that will be replaced, when it exists: it must not be one of the drawings, it
// must be a regular file (a link is followed), and without force it must be writable by this
// user and by somebody. Throws Error naming the file and what is wrong.
void checkOutputFile(const std::string& file, const std::vector<std::string>& drawings, bool force);

// A drawing about to be saved, with the size of its new contents.
struct DrawingToSave {
    std::string file;
    std::uintmax_t newBytes = 0;
};

// What the message says after "is read-only": the CLI names the option that replaces it anyway.
inline constexpr std::string_view forceOptionHint = " (pass --force to replace it)";

// Checks that every drawing can be replaced before any is: a regular file, writable (unless
// force), its folder writable, and room on its file system for the new file and a margin. Throws
// Error listing every drawing that cannot be saved; a read-only one is followed by readOnlyHint.
void checkDrawingsReplaceable(const std::vector<DrawingToSave>& drawings, bool force,
                              std::string_view readOnlyHint = forceOptionHint);

// The drawings among these whose files are regular files and read-only (replaced only with
// force).
std::vector<std::string> readOnlyDrawings(const std::vector<DrawingToSave>& drawings);

// Where the previous contents of a saved drawing are kept: "<file>.bak" beside the file a link
// points at.
std::string backupName(const std::string& file);

} // namespace torvane
