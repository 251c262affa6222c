// The file system half of shell/atomic_file.h on Windows. The file a write replaces is opened
// once (its links and junctions followed by the system) and kept open; its final path, which
// the system gives for that handle, is where the temporary file, the backup and the rename go,
// and before the rename the file there must still be the one opened. The folder of a file that
// does not exist yet is resolved the same way.
//
// Writers are serialized with LockFileEx on a byte far past the end of the file being
// replaced, held from the checks to the rename: readers are not hindered, and a writer that
// waited finds another file in place and is refused as stale. The new file gets the folder's
// inherited permissions, not the old file's access list: that is not kept on Windows.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/atomic_file.h"
#include "shell/atomic_file_parts.h"
#include "shell/error.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using namespace detail;

// Reads GetLastError at once, so it has to be called before any other system call that could
// overwrite the code.
std::error_code lastError()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

// Move-only owner of one HANDLE. INVALID_HANDLE_VALUE marks "none", the value CreateFileW returns
// on failure, so valid() can test a CreateFileW result directly.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const noexcept { return handle_; }
    HANDLE release() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    void reset() noexcept
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well as a file, which resolve needs
// for the parent folder.
Handle openExisting(const fs::path& path, DWORD access)
{
    return Handle(
        ::CreateFileW(path.c_str(), access, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// FILETIME counts 100-nanosecond intervals, so the 64-bit count is multiplied by 100.
std::int64_t nanoseconds(const FILETIME& time)
{
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) * 100;
}

FileState stateOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
            (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow, nanoseconds(info.ftLastWriteTime), 0};
}

// Only identity is compared (volume and file index), not size or time, so the same file rewritten
// in place still counts as the same. lockAndCheck compares size and time itself.
bool sameFile(const FileState& a, const FileState& b)
{
    return a.volume == b.volume && a.index == b.index;
}

// The path the system gives for an open handle, without the "\\?\" prefix where it can go.
fs::path finalPath(HANDLE handle)
{
    // On success GetFinalPathNameByHandleW returns the length without the terminator. When the
    // buffer is too small it returns the size needed, so a result not below the buffer size makes
    // the loop resize and call again.
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, text.data(), static_cast<DWORD>(text.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < text.size()) {
            text.resize(length);
            break;
        }
        text.resize(length + 1);
    }
    // The prefix is dropped only when the rest fits under MAX_PATH. A "\\?\UNC\" path is kept as
    // it is, because removing four characters would not turn it into a share path.
    if (text.starts_with(L"\\\\?\\") && text.size() < MAX_PATH && !text.starts_with(L"\\\\?\\UNC\\"))
        text.erase(0, 4);
    return fs::path(text);
}

std::string readAll(HANDLE handle, const std::string& reported)
{
    // Rewinds first, so the whole file is read whatever the handle's position. Reading stops when
    // ReadFile reports zero bytes at the end of the file.
    LARGE_INTEGER start{};
    ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &count, nullptr))
            failWith(reported, USER_TEXT("torvane", "cannot read"), lastError());
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
    }
}

// Temporary files removed unless released when the write ends.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    // Every path still listed is deleted, so an exception anywhere in commit removes the staged
    // file and any backup copy. release takes a path off the list once it has been renamed to
    // keep.
    ~TemporaryFiles()
    {
        for (const fs::path& path : paths_)
            ::DeleteFileW(path.c_str());
    }
    void add(const fs::path& path) { paths_.push_back(path); }
    void release(const fs::path& path) { std::erase(paths_, path); }

private:
    std::vector<fs::path> paths_;
};

} // namespace

// State shared by the constructor's steps (resolve, then lockAndCheck, then checkBackupPlace) and
// by commit. target is the path as given and file the resolved final path. reported is what
// messages name. exists and checked are set only by lockAndCheck. opened holds the file in place
// and its lock until commit lets it go.
struct FileReplacement::Impl {
    fs::path target;
    AtomicWriteOptions options;
    std::string reported;
    fs::path file; // the final path of the file written
    bool exists = false;
    FileState checked;
    Handle opened; // the file in place, locked
    bool committed = false;

    // The suffix is appended to the whole file name, so "C:\d\a.txt" with ".bak" gives
    // "C:\d\a.txt.bak". Temporaries and backups stay in the file's own folder, so every rename
    // stays within that folder.
    fs::path beside(const std::string& suffix) const
    {
        fs::path name = file.filename();
        name += fs::u8path(suffix);
        return file.parent_path() / name;
    }
    void resolve();
    void lockAndCheck();
    void checkBackupPlace() const;
    fs::path createTemporary(std::string_view tag, std::string_view bytes, TemporaryFiles& temporaries,
                             FileState* written) const;
    void verifyUnchangedSinceChecked() const;
};

void FileReplacement::Impl::resolve()
{
    // Opening succeeds only for something that exists. Its handle is then kept as opened, so later
    // checks and the lock concern the very file found here.
    Handle existing = openExisting(target, GENERIC_READ);
    if (existing.valid()) {
        // A device (NUL, CON, a pipe) has no final path and no file information: name it as given.
        const DWORD type = ::GetFileType(existing.get());
        if (type == FILE_TYPE_CHAR)
            failNotRegular(reported, fs::file_type::character);
        if (type != FILE_TYPE_DISK)
            failNotRegular(reported, type == FILE_TYPE_PIPE ? fs::file_type::fifo : fs::file_type::unknown);
        file = finalPath(existing.get());
        if (file.empty())
            failWith(reported, USER_TEXT("torvane", "cannot find the file"), lastError());
        // When the target went through a link, messages from here on name the file actually
        // written.
        if (file != target)
            reported = pathToUtf8(file);
        opened = std::move(existing);
        return;
    }
    // Reached only when the open failed. If attributes can still be read, something is at that
    // name (a dangling link or a file that would not open), and the write is refused rather than
    // creating a file.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        throw IoError(UserText(
            USER_TEXT(
                "torvane",
                "%1: is a link to a file that does not exist: no file is created through a link; nothing written"),
            reported));
    if (attributes != INVALID_FILE_ATTRIBUTES)
        failWith(reported, USER_TEXT("torvane", "cannot open"), lastError());
    // A bare name such as "a.txt" has an empty parent, which stands for the current folder.
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const Handle folder = openExisting(parent, FILE_READ_ATTRIBUTES);
    if (!folder.valid())
        failWith(reported, USER_TEXT("torvane", "cannot open its folder"), lastError());
    const fs::path folderPath = finalPath(folder.get());
    // If the folder's final path cannot be had, the parent as given is used.
    file = (folderPath.empty() ? parent : folderPath) / target.filename();
}

void FileReplacement::Impl::lockAndCheck()
{
    // A new file has nothing to lock or check; exists stays false.
    if (!opened.valid())
        return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(opened.get(), &info))
        failWith(reported, USER_TEXT("torvane", "cannot look at the file"), lastError());
    if (::GetFileType(opened.get()) != FILE_TYPE_DISK)
        failNotRegular(reported, fs::file_type::unknown);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        failNotRegular(reported, fs::file_type::directory);
    // One byte at offset 0x7FFFFFFF_FFFFFFF0 is locked. With LOCKFILE_FAIL_IMMEDIATELY each
    // attempt returns at once, so the loop polls every 20 ms until lockWaitMilliseconds have
    // passed.
    OVERLAPPED beyondTheEnd{};
    beyondTheEnd.Offset = 0xFFFFFFF0U;
    beyondTheEnd.OffsetHigh = 0x7FFFFFFFU;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    while (!::LockFileEx(opened.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyondTheEnd)) {
        if (::GetLastError() != ERROR_LOCK_VIOLATION)
            break; // no locks here: the checks below still hold
        if (std::chrono::steady_clock::now() >= deadline)
            throw IoError(
                UserText(USER_TEXT("torvane", "%1: is being saved by another program; nothing written"), reported));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // exists and checked are set only once the lock is held, so the check that follows compares
    // the file now at the path with the one opened before the wait.
    exists = true;
    checked = stateOf(info);
    verifyUnchangedSinceChecked(); // a save that held the lock may have replaced it meanwhile
    // The cheap tests come first: identity, size and modification time. The bytes are read and
    // hashed only when all of them match.
    if (options.expected) {
        const FileState& expected = *options.expected;
        bool same = sameFile(checked, expected) && checked.size == expected.size &&
                    checked.modifiedNanoseconds == expected.modifiedNanoseconds;
        if (same)
            same = hashBytes(readAll(opened.get(), reported)) == expected.contentHash;
        if (!same)
            throw StaleFileError(
                UserText(USER_TEXT("torvane", "%1: was changed by another program since it was read; nothing written"),
                         reported));
    }
    // The read-only test comes after the staleness tests. readOnlyHint fills %2 directly after
    // "read-only", with nothing between them.
    if (!options.overwriteReadOnly && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw IoError(UserText(USER_TEXT("torvane", "%1: is read-only%2"), reported, options.readOnlyHint));
}

void FileReplacement::Impl::checkBackupPlace() const
{
    // Only a folder at the backup name refuses the write; a file there is replaced by commit's
    // rename, which uses MOVEFILE_REPLACE_EXISTING.
    if (!options.keepBackup || !exists)
        return;
    const fs::path backup = beside(".bak");
    const DWORD attributes = ::GetFileAttributesW(backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        failNotRegular(pathToUtf8(backup), fs::file_type::directory);
}

fs::path FileReplacement::Impl::createTemporary(std::string_view tag, std::string_view bytes,
                                                TemporaryFiles& temporaries, FileState* written) const
{
    // Up to 100 names are tried. CREATE_NEW fails with ERROR_FILE_EXISTS on a name that is taken,
    // which moves on to the next attempt; any other failure ends the write. A share mode of 0
    // keeps other openers out while the file is written.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = beside(temporaryName("", tag));
        Handle created(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!created.valid()) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            failWith(reported, USER_TEXT("torvane", "cannot create a temporary file"), lastError());
        }
        // The file is registered before anything is written, so a failed write leaves no temporary
        // behind.
        temporaries.add(path);
        while (!bytes.empty()) {
            DWORD count = 0;
            // WriteFile takes a DWORD count, so the bytes go out in chunks of at most 1 GiB. The
            // loop also continues after a partial write.
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            if (!::WriteFile(created.get(), bytes.data(), chunk, &count, nullptr))
                failWith(reported, USER_TEXT("torvane", "cannot write"), lastError());
            bytes.remove_prefix(count);
        }
        if (!::FlushFileBuffers(created.get()))
            failWith(reported, USER_TEXT("torvane", "cannot write"), lastError());
        BY_HANDLE_FILE_INFORMATION info{};
        // The data is flushed before returning, so it is on disk before any rename. written is
        // filled only when the file information can be read; otherwise it is left as it was.
        if (written && ::GetFileInformationByHandle(created.get(), &info))
            *written = stateOf(info);
        return path;
    }
    failWith(reported, USER_TEXT("torvane", "cannot create a temporary file"),
             std::make_error_code(std::errc::file_exists));
}

void FileReplacement::Impl::verifyUnchangedSinceChecked() const
{
    // Reopens the resolved path with attribute access only. refuseIfChangedSinceChecked gets
    // whether a file was there when checked, whether one is there now, and whether it is the same
    // (volume and index) as checked.
    const Handle now = openExisting(file, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool present = now.valid() && ::GetFileInformationByHandle(now.get(), &info);
    refuseIfChangedSinceChecked(reported, exists, present, present && sameFile(stateOf(info), checked));
}

FileReplacement::FileReplacement(const fs::path& target, AtomicWriteOptions options) : impl_(std::make_unique<Impl>())
{
    Impl& r = *impl_;
    r.target = target;
    r.options = std::move(options);
    r.reported = pathToUtf8(target);
    r.resolve();
    r.lockAndCheck();
    if (!r.exists && r.options.expected)
        throw IoError(UserText(USER_TEXT("torvane", "%1: is gone"), r.reported));
    r.checkBackupPlace();
    ULARGE_INTEGER available{};
    constexpr std::uintmax_t margin = 1024 * 1024;
    // The check is skipped when newBytes is 0 or the free space cannot be queried. Otherwise the
    // new size plus a 1 MiB margin must be free: a 10 MiB file needs 11 MiB.
    if (r.options.newBytes > 0 && ::GetDiskFreeSpaceExW(r.file.parent_path().c_str(), &available, nullptr, nullptr) &&
        available.QuadPart < r.options.newBytes + margin)
        throw IoError(UserText(USER_TEXT("torvane", "%1: not enough free space in %2 for the new file"), r.reported,
                               pathToUtf8(r.file.parent_path())));
}

FileReplacement::~FileReplacement() = default;
FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;

const fs::path& FileReplacement::target() const noexcept
{
    return impl_->target;
}

fs::path FileReplacement::backupPath() const
{
    return impl_->beside(".bak");
}

std::optional<FileState> FileReplacement::fileInPlace() const
{
    if (!impl_->exists)
        return std::nullopt;
    return impl_->checked;
}

// committed is set before any step, so a commit that failed halfway cannot be run again. The order
// is: verify, list leftover temporaries as warnings (a listing error just ends the list), stage
// the new bytes, make the backup, verify again, rename the backup, let the old file go, then
// rename the new file into place.
Warnings FileReplacement::commit(std::string_view bytes, FileState* written)
{
    Impl& r = *impl_;
    if (r.committed)
        throw IoError(UserText(USER_TEXT("torvane", "%1: written already"), r.reported));
    r.committed = true;
    r.verifyUnchangedSinceChecked();
    Warnings warnings;
    std::error_code listError;
    const std::string targetName = pathToUtf8(r.file.filename());
    for (fs::directory_iterator entries(r.file.parent_path(), listError), end; !listError && entries != end;
         entries.increment(listError))
        if (isTemporaryNameOf(pathToUtf8(entries->path().filename()), targetName))
            warnings.push_back(staleTemporaryWarning(entries->path(), r.reported));
    TemporaryFiles temporaries;
    const fs::path staged = r.createTemporary("new", bytes, temporaries, written);
    if (written)
        written->contentHash = hashBytes(bytes);
    fs::path backup;
    if (r.options.keepBackup && r.exists) {
        backup = r.beside(temporaryName("", "bak"));
        // A hard link shares the old file's data, so the old content survives under the backup
        // name after the new file takes over the name. If the link cannot be made, the bytes are
        // copied through the open handle instead.
        if (::CreateHardLinkW(backup.c_str(), r.file.c_str(), nullptr))
            temporaries.add(backup);
        else
            backup = r.createTemporary("bak", readAll(r.opened.get(), r.reported), temporaries, nullptr);
    }
    r.verifyUnchangedSinceChecked();
    // The backup takes its name before the file is replaced, so that an end between the two
    // renames never leaves the new file without the old one kept.
    if (!backup.empty()) {
        const fs::path backupName = r.beside(".bak");
        // A failed backup rename only adds a warning. Either way the backup is taken off the
        // removal list, so the old content is kept under its temporary name if the rename failed.
        if (!::MoveFileExW(backup.c_str(), backupName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            warnings.push_back(
                UserText(USER_TEXT("torvane", "%1: the previous file could not be kept as %2 (%3); it is kept as %4"),
                         r.reported, pathToUtf8(backupName), lastError().message(), pathToUtf8(backup)));
        temporaries.release(backup);
    }
    // Windows refuses to rename over a file that is open, so the file in place is let go (and its
    // lock with it) just before the rename; a writer that takes the lock now finds the new file at
    // its own check before its rename and is refused as stale.
    r.opened.reset();
    // If this rename fails, the staged file is removed when temporaries ends, while a backup made
    // earlier stays. The lock was already let go at this point.
    if (!::MoveFileExW(staged.c_str(), r.file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWith(r.reported, USER_TEXT("torvane", "cannot replace the file"), lastError());
    temporaries.release(staged);
    return warnings;
}

namespace detail {

// Opens a file for reading and refuses anything that is not a disk file, or whose information
// cannot be read, or that is a folder. The handle is released from its Handle into handle_, so
// only the destructor closes it.
RegularFileReader::RegularFileReader(const fs::path& path) : path_(path)
{
    Handle file = openExisting(path, GENERIC_READ);
    if (!file.valid())
        failWith(pathToUtf8(path), USER_TEXT("torvane", "cannot open"), lastError());
    const DWORD type = ::GetFileType(file.get());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file.get(), &info) != 0;
    if (type != FILE_TYPE_DISK || !known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw IoError(UserText(USER_TEXT("torvane", "%1: only regular files are read, and this is %2"),
                               pathToUtf8(path),
                               kindText(type == FILE_TYPE_PIPE   ? fs::file_type::fifo
                                        : type == FILE_TYPE_CHAR ? fs::file_type::character
                                        : known                  ? fs::file_type::directory
                                                                 : fs::file_type::unknown)));
    state_ = stateOf(info);
    size_ = state_.size;
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

RegularFileReader::~RegularFileReader()
{
    // INVALID_HANDLE_VALUE stored as an intptr_t is -1, so -1 means there is no handle to close.
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t RegularFileReader::read(char* buffer, std::size_t capacity)
{
    DWORD count = 0;
    // At most 1 GiB is read per call, and fewer bytes than capacity may come back. A return of 0
    // means the end of the file, so callers read until they get 0.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(capacity, 1U << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, chunk, &count, nullptr))
        failWith(pathToUtf8(path_), USER_TEXT("torvane", "cannot read"), lastError());
    return count;
}

} // namespace detail
} // namespace torvane
