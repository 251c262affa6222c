// Writing a file so that a failure never leaves a half-written one: the bytes go to a
// temporary file beside the target, are synced, and replace the target by a rename. And reading
// a file whole, bounded, from regular files only.
//
// The file a write replaces is found once: the target's folder is opened by the system (links
// in the folder part are followed by it), and a link in the last part is followed from the
// folder it lies in, exactly as the system would follow it. Every check and the write itself
// then act on that folder (a descriptor, on Windows a handle) and that name, so nothing renamed
// or linked meanwhile can turn the write to another file. In a folder that everybody may write
// and that is sticky (/tmp), a link is followed only when it belongs to this user or to the
// folder's owner (the rule the system applies to opens there); a link to a file that does not
// exist is never followed to create one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/error.h"

namespace torvane {

// What a file was when it was read: its identity, size, modification time and a hash of its
// bytes. A file whose state differs from the one remembered was changed (or replaced) since.
struct FileState {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t contentHash = 0;
    bool operator==(const FileState&) const = default;
};

// A hash of the bytes, to tell a changed file from the one read (not against a forger).
std::uint64_t hashBytes(std::string_view bytes);

// A write refused because the file changed since it was read (FileState): another program
// saved it meanwhile. Nothing was written.
class StaleFileError : public IoError {
public:
    using IoError::IoError;
};

struct AtomicWriteOptions {
    // Keep the file being replaced as "<name>.bak" (a drawing's previous state).
    bool keepBackup = false;
    // Replace a read-only file too. Without it, a file that this process may not write, or that
    // has no write permission for anybody, is an IoError and stays as it is.
    bool overwriteReadOnly = false;
    // The file as it was read: the write is a StaleFileError when the file is now another one
    // or has changed (or is gone).
    std::optional<FileState> expected = std::nullopt;
    // Said after "is read-only" in the message for a read-only file.
    UserText readOnlyHint = {};
    // The size of the new contents, for the free-space check (0: not checked).
    std::uintmax_t newBytes = 0;
};

// One file about to be replaced: found once (see above), and checked: only a regular file is
// replaced, a read-only one only with overwriteReadOnly, an immutable or append-only one
// never; its folder must be writable with room for the new file; with keepBackup the ".bak"
// place must hold nothing or a regular file or link that this user may replace (not another
// user's in a sticky folder that everybody may write); with `expected`, the file must be the
// one read, unchanged. From the checks to the write the file is locked against other writers
// of this program (an advisory lock on the file itself, see atomic_file's platform parts), so
// that a second save of the same file waits and then finds it changed.
//
// Throws IoError "<file>: <why>" naming the target as given (or the file its links lead to)
// when a check fails; nothing is written then.
class FileReplacement {
public:
    FileReplacement(const std::filesystem::path& target, AtomicWriteOptions options);
    ~FileReplacement();
    FileReplacement(FileReplacement&&) noexcept;
    FileReplacement& operator=(FileReplacement&&) noexcept;

    // The target as given.
    const std::filesystem::path& target() const noexcept;
    // Where the backup goes: "<name>.bak" beside the file written, as a path to show.
    std::filesystem::path backupPath() const;
    // The file in place now (and to be replaced), without its hash; nullopt when there is none.
    std::optional<FileState> fileInPlace() const;

    // Writes the bytes: a temporary file created with no access for others, given the owner,
    // group, mode, access lists and extended attributes of the file it replaces before its
    // first byte, synced, then renamed over the file; with keepBackup the previous file becomes
    // "<name>.bak" (a hard link where the file system has them, else a synced copy). The file
    // must still be the one checked. Returns the warnings to show (temporary files an earlier
    // killed save left, a group or attribute that could not be kept); `written` receives the
    // new file's state. Throws IoError naming the file; the old file is then untouched. Once.
    Warnings commit(std::string_view bytes, FileState* written = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Writes `bytes` to `target` atomically (FileReplacement: checked, then written). A link is
// followed: the file it points at is written (and backed up beside itself), the link stays. The
// new file keeps the owner, group and mode of the file it replaces where the process may set
// them: only the owner is given up quietly when the process is not privileged; a group that
// cannot be kept is a warning. A temporary file is removed when the write fails, and also when
// a signal ends the process during it (shell/temporary_file_registry.h).
Warnings writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                             AtomicWriteOptions options = {});

// Reads a whole regular file (or one a link points at) of at most maxBytes bytes. A missing
// file, a folder, FIFO, device or socket, a file larger than maxBytes (also one that grows
// past it while read) and a read error are an IoError naming the file. Never waits for a
// writer: a FIFO is refused without blocking. `state`, when given, receives the state of the
// file read.
std::string readRegularFile(const std::filesystem::path& path,
                            std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max(),
                            FileState* state = nullptr);

// True when the file at `path` is no longer as `state` describes it (another file, or other
// bytes); false also when it cannot be read (the save finds out why).
bool fileChangedSince(const std::filesystem::path& path, const FileState& state);

// readRegularFile without a size limit. Throws IoError naming the file.
std::string readWholeFile(const std::filesystem::path& path);

// The path as UTF-8 text, for messages.
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace torvane
