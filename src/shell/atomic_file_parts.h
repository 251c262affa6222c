// What the platform parts of shell/atomic_file.cpp share: the names of temporary files, the
// texts of messages, and the reader of regular files each platform provides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "shell/atomic_file.h"

namespace torvane::detail {

// "<name>.<tag>-<number>.tmp", tag "new" (the new contents) or "bak" (a backup being made).
std::string temporaryName(std::string_view targetName, std::string_view tag);
// True for a name temporaryName makes for that target name.
bool isTemporaryNameOf(std::string_view name, std::string_view targetName);
// The warning for such a file found beside the target: never removed on a guess.
UserText staleTemporaryWarning(const std::filesystem::path& temporary, const std::string& reported);

// "a folder", "a FIFO", "a device", "a socket" or "not a regular file".
UserText kindText(std::filesystem::file_type type);

[[noreturn]] void failWith(const std::string& reported, TextPattern action, std::error_code reason);

// "<file>: is <kind>, not a regular file: nothing written".
[[noreturn]] void failNotRegular(const std::string& reported, std::filesystem::file_type type);

// Refuses (StaleFileError) a write when the name no longer holds the file checked: it existed then
// and is now gone or another file (sameFileNow false), or it was missing and is there now.
void refuseIfChangedSinceChecked(const std::string& reported, bool existed, bool presentNow, bool sameFileNow);

// How long a save waits for another save of the same file to finish.
inline constexpr int lockWaitMilliseconds = 10000;

// An open regular file, read from the start. A FIFO is opened without waiting for a writer and
// refused like every other kind of file that is not regular.
class RegularFileReader {
public:
    explicit RegularFileReader(const std::filesystem::path& path);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    std::uintmax_t size() const noexcept { return size_; }
    // Up to `capacity` bytes; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t capacity);
    // Identity, size and modification time as opened (the hash is the caller's).
    const FileState& state() const noexcept { return state_; }

private:
    const std::filesystem::path& path_;
    std::uintmax_t size_ = 0;
    FileState state_;
    std::intptr_t handle_ = -1;
};

} // namespace torvane::detail
