// Writing a file so that a failure never leaves a half-written one: the bytes go to a
// temporary file beside the target, are synced, and replace the target by a rename. And reading
// a file whole, bounded, from regular files only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

struct AtomicWriteOptions {
    // Keep the file being replaced as "<name>.bak" (a drawing's previous state).
    bool keepBackup = false;
    // Replace a read-only file too. Without it, a file that this process may not write, or that
    // has no write permission for anybody, is an IoError and stays as it is.
    bool overwriteReadOnly = false;
};

// Writes `bytes` to `target` atomically: a temporary file "<name>.new-<number>.tmp" beside it,
// synced, then renamed over it; with keepBackup the previous file stays as "<name>.bak" (a hard
// link where the file system has them). A link is followed: the file it points at is written
// (and backed up beside itself), the link stays. The new file keeps the mode of the file it
// replaces and, where the process may set them, its owner and group: only the owner is given
// up quietly when the process is not privileged; a group that cannot be kept is a warning.
// Only regular files are replaced: a target (or .bak) that is a folder, FIFO, device or socket
// is an IoError naming it. A temporary file is removed when the write fails, and also when a
// signal ends the process during it (shell/temporary_file_registry.h).
//
// Returns warnings for the caller to show: temporary files beside the target that an earlier
// save left when it was killed (never removed on a guess), a group that could not be kept.
// Throws IoError naming the file when it cannot be written; the old file is then untouched.
std::vector<std::string> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                             AtomicWriteOptions options = {});

// Reads a whole regular file (or one a link points at) of at most maxBytes bytes. A missing
// file, a folder, FIFO, device or socket, a file larger than maxBytes (also one that grows
// past it while read) and a read error are an IoError naming the file. Never waits for a
// writer: a FIFO is refused without blocking.
std::string readRegularFile(const std::filesystem::path& path,
                            std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// readRegularFile without a size limit. Throws IoError naming the file.
std::string readWholeFile(const std::filesystem::path& path);

// The path as UTF-8 text, for messages.
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace torvane
