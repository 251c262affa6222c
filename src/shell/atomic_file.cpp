#include "shell/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/error.h"
#include "shell/temporary_file_registry.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace torvane {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& target, const std::string& action, std::error_code reason)
{
    throw IoError(pathToUtf8(target) + ": " + action + ": " + reason.message());
}

std::error_code lastErrno()
{
    return {errno, std::generic_category()};
}

// Closes the stream when the scope ends without an explicit close.
class StreamGuard {
public:
    explicit StreamGuard(std::FILE* stream) : stream_(stream) {}
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;
    ~StreamGuard()
    {
        if (stream_ != nullptr)
            std::fclose(stream_);
    }

    std::FILE* get() const noexcept { return stream_; }
    // Closes now; false (with errno set) when the final flush failed.
    bool close() noexcept
    {
        std::FILE* stream = stream_;
        stream_ = nullptr;
        return std::fclose(stream) == 0;
    }

private:
    std::FILE* stream_;
};

// Opens a file with a mode as for fopen: "wbx" creates a file that must not exist yet.
std::FILE* openFile(const fs::path& path, const char* mode)
{
#ifdef _WIN32
    std::FILE* stream = nullptr;
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    if (const errno_t code = _wfopen_s(&stream, path.c_str(), wideMode.c_str()); code != 0) {
        errno = code;
        return nullptr;
    }
    return stream;
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Pushes the file's bytes to the disk; errno is set on failure.
bool syncStream(std::FILE* stream)
{
    if (std::fflush(stream) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(stream)) == 0;
#else
    return fsync(fileno(stream)) == 0;
#endif
}

// What a write has to keep of the file it replaces.
struct Replaced {
    bool exists = false;
#ifndef _WIN32
    struct stat status {};
#endif
};

const char* kindOf(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

[[noreturn]] void failNotRegular(const fs::path& path, fs::file_type type)
{
    throw IoError(pathToUtf8(path) + ": only regular files are written, and this is " + kindOf(type));
}

// The file a write goes to: the target, or the file its links lead to.
fs::path followLinks(const fs::path& target)
{
    fs::path file = target;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(file, error))
            return file;
        const fs::path link = fs::read_symlink(file, error);
        if (error)
            fail(target, "cannot read the link", error);
        file = (link.is_absolute() ? link : file.parent_path() / link).lexically_normal();
    }
    fail(target, "cannot follow the link", std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

bool isReadOnly([[maybe_unused]] const fs::path& file, fs::perms permissions)
{
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((permissions & anyWrite) == fs::perms::none)
        return true;
#ifdef _WIN32
    return false;
#else
    return access(file.c_str(), W_OK) != 0 && errno == EACCES;
#endif
}

// Checks that `file` (reached from `target`) may be replaced and returns what to keep of it.
Replaced inspectReplaced(const fs::path& target, const fs::path& file, const AtomicWriteOptions& options)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (error)
        fail(target, "cannot look at the file", error);
    if (status.type() != fs::file_type::regular)
        failNotRegular(target == file ? target : file, status.type());
    if (!options.overwriteReadOnly && isReadOnly(file, status.permissions()))
        throw IoError(pathToUtf8(file) + ": the file is read-only; it was left as it is");
    Replaced replaced;
    replaced.exists = true;
#ifndef _WIN32
    if (stat(file.c_str(), &replaced.status) != 0)
        fail(file, "cannot look at the file", lastErrno());
#endif
    return replaced;
}

// A backup is only ever put in place of a regular file or a link.
void checkBackupPlace(const fs::path& backup)
{
    std::error_code error;
    const fs::file_type type = fs::symlink_status(backup, error).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::symlink &&
        type != fs::file_type::none)
        failNotRegular(backup, type);
}

// Gives the new file the owner, group and mode of the file it replaces. Only a privileged
// process may give a file away, so the owner is left quietly when that is refused and the
// process is not privileged; a group that cannot be kept is a warning.
void keepOwnerAndMode([[maybe_unused]] std::FILE* stream, [[maybe_unused]] const fs::path& file,
                      [[maybe_unused]] const Replaced& replaced, [[maybe_unused]] std::vector<std::string>& warnings)
{
#ifndef _WIN32
    if (!replaced.exists)
        return;
    const int descriptor = fileno(stream);
    const struct stat& old = replaced.status;
    struct stat now {};
    const bool sameOwner = fstat(descriptor, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
    mode_t mode = old.st_mode & 07777;
    if (!sameOwner && fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM || geteuid() == 0)
            fail(file, "cannot keep the owner and group", lastErrno());
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID); // not for a file of another owner
        if (fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
            if (errno != EPERM)
                fail(file, "cannot keep the group", lastErrno());
            warnings.push_back(pathToUtf8(file) + ": the group (" + std::to_string(old.st_gid) +
                               ") could not be kept; the file now has the group of this process");
        }
    }
    // After fchown, which may clear the set-user-ID and set-group-ID bits.
    if (fchmod(descriptor, mode) != 0)
        fail(file, "cannot keep the permissions", lastErrno());
#endif
}

// The temporary names beside a target: "<name>.<tag>-<number>.tmp", tag "new" or "bak".
constexpr std::string_view kTemporaryTags[] = {"new", "bak"};

fs::path temporaryName(const fs::path& target, std::string_view tag)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const unsigned number = seed + 7919U * counter.fetch_add(1);
    fs::path name = target.filename();
    name += "." + std::string(tag) + "-" + std::to_string(number) + ".tmp";
    return target.parent_path() / name;
}

bool isTemporaryNameOf(std::string_view name, std::string_view targetName)
{
    if (name.size() <= targetName.size() + 1 || !name.starts_with(targetName) || name[targetName.size()] != '.')
        return false;
    name.remove_prefix(targetName.size() + 1);
    for (const std::string_view tag : kTemporaryTags) {
        if (!name.starts_with(tag) || name.size() <= tag.size() + 1 || name[tag.size()] != '-')
            continue;
        std::string_view rest = name.substr(tag.size() + 1);
        if (!rest.ends_with(".tmp"))
            return false;
        rest.remove_suffix(4);
        return !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
    }
    return false;
}

// Warnings for temporary files of ours beside `file`: an earlier save was killed before it could
// remove them. They are named, never removed: the name alone does not prove whose they are.
void reportStaleTemporaries(const fs::path& file, std::vector<std::string>& warnings)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string targetName = pathToUtf8(file.filename());
    std::error_code error;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        if (isTemporaryNameOf(pathToUtf8(entries->path().filename()), targetName))
            warnings.push_back(pathToUtf8(entries->path()) + ": a temporary file left by an interrupted save of " +
                               pathToUtf8(file) + " (not removed)");
    }
}

// Renames `from` over `to`, replacing it in one step.
std::error_code replaceByRename(const fs::path& from, const fs::path& to)
{
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
#else
    std::error_code error;
    fs::rename(from, to, error);
    return error;
#endif
}

// Makes the renames in the folder durable. The target has already been replaced when this runs,
// so a failure here is not reported: the new bytes are in place either way.
void syncFolder([[maybe_unused]] const fs::path& folder)
{
#ifndef _WIN32
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
#endif
}

// The temporary files of one write; whatever is still listed when the write ends is removed,
// and a signal that ends the process removes them too. A name is listed before its file is
// created, so that no signal finds a file of ours that it would not remove; a name whose
// creation failed is released at once (the file, if any, is someone else's).
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles()
    {
        for (const Entry& entry : entries_) {
            std::error_code ignored;
            fs::remove(entry.path, ignored);
        }
    }

    void add(const fs::path& path)
    {
        // The full path, so that a handler finds it whatever the working folder is by then.
        std::error_code error;
        const fs::path full = fs::absolute(path, error);
        entries_.push_back({path, TemporaryFileRegistration(error ? path : full)});
    }
    void release(const fs::path& path)
    {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.path == path; });
    }

private:
    struct Entry {
        fs::path path;
        TemporaryFileRegistration registration;
    };
    std::vector<Entry> entries_;
};

// What a temporary file is written for: `reported` names the file in messages.
struct TemporaryOf {
    const fs::path& file;
    const fs::path& reported;
    std::string_view tag;
};

// Creates a new temporary file beside `of.file` holding `bytes`, synced to the disk, with the
// owner, group and mode of the replaced file where it exists.
fs::path writeTemporary(const TemporaryOf& of, std::string_view bytes, const Replaced& replaced,
                        TemporaryFiles& temporaries, std::vector<std::string>& warnings)
{
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const fs::path path = temporaryName(of.file, of.tag);
        temporaries.add(path);
        StreamGuard stream(openFile(path, "wbx"));
        if (stream.get() == nullptr) {
            const std::error_code error = lastErrno();
            temporaries.release(path); // not ours to remove
            if (error == std::errc::file_exists)
                continue;
            fail(of.reported, "cannot create a temporary file", error);
        }
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size())
            fail(of.reported, "cannot write", lastErrno());
        if (std::fflush(stream.get()) != 0)
            fail(of.reported, "cannot write", lastErrno());
        keepOwnerAndMode(stream.get(), of.reported, replaced, warnings);
        if (!syncStream(stream.get()) || !stream.close())
            fail(of.reported, "cannot write", lastErrno());
        return path;
    }
    fail(of.reported, "cannot create a temporary file", std::make_error_code(std::errc::file_exists));
}

// Makes `backup` hold what `file` holds now: a hard link where the file system has them, else a
// synced copy; either way the old backup is replaced in one step.
void replaceBackup(const fs::path& file, const fs::path& backup, const Replaced& replaced, TemporaryFiles& temporaries,
                   std::vector<std::string>& warnings)
{
    fs::path staged = temporaryName(file, "bak");
    temporaries.add(staged);
    std::error_code linkError;
    fs::create_hard_link(file, staged, linkError);
    if (linkError) {
        temporaries.release(staged);
        staged = writeTemporary({file, backup, "bak"}, readWholeFile(file), replaced, temporaries, warnings);
    }
    if (const std::error_code error = replaceByRename(staged, backup))
        fail(backup, "cannot keep the backup", error);
    temporaries.release(staged);
}

// An open regular file, read from the start. A FIFO is opened without waiting for a writer and
// refused like every other kind of file that is not regular.
class RegularFileReader {
public:
    explicit RegularFileReader(const fs::path& path) : path_(path)
    {
#ifdef _WIN32
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error)
            fail(path, "cannot open", error);
        if (status.type() != fs::file_type::regular)
            failNotRegularToRead(status.type());
        stream_ = openFile(path, "rb");
        if (stream_ == nullptr)
            fail(path, "cannot open", lastErrno());
        size_ = fs::file_size(path, error);
#else
        descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor_ < 0)
            fail(path, "cannot open", lastErrno());
        struct stat status {};
        if (fstat(descriptor_, &status) != 0) {
            const std::error_code error = lastErrno();
            close(descriptor_);
            fail(path, "cannot open", error);
        }
        if (!S_ISREG(status.st_mode)) {
            close(descriptor_);
            failNotRegularToRead(S_ISDIR(status.st_mode)    ? fs::file_type::directory
                                 : S_ISFIFO(status.st_mode) ? fs::file_type::fifo
                                 : S_ISSOCK(status.st_mode) ? fs::file_type::socket
                                 : S_ISCHR(status.st_mode)  ? fs::file_type::character
                                 : S_ISBLK(status.st_mode)  ? fs::file_type::block
                                                            : fs::file_type::unknown);
        }
        size_ = static_cast<std::uintmax_t>(status.st_size);
#endif
    }
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader()
    {
#ifdef _WIN32
        if (stream_ != nullptr)
            std::fclose(stream_);
#else
        if (descriptor_ >= 0)
            close(descriptor_);
#endif
    }

    std::uintmax_t size() const noexcept
    {
        return size_;
    }

    // Up to `capacity` bytes; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t capacity)
    {
#ifdef _WIN32
        const std::size_t count = std::fread(buffer, 1, capacity, stream_);
        if (count == 0 && std::ferror(stream_) != 0)
            fail(path_, "cannot read", lastErrno());
        return count;
#else
        for (;;) {
            const ssize_t count = ::read(descriptor_, buffer, capacity);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                fail(path_, "cannot read", lastErrno());
        }
#endif
    }

private:
    [[noreturn]] void failNotRegularToRead(fs::file_type type) const
    {
        throw IoError(pathToUtf8(path_) + ": only regular files are read, and this is " + kindOf(type));
    }

    const fs::path& path_;
    std::uintmax_t size_ = 0;
#ifdef _WIN32
    std::FILE* stream_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

} // namespace

std::vector<std::string> writeFileAtomically(const fs::path& target, std::string_view bytes, AtomicWriteOptions options)
{
    const fs::path file = followLinks(target);
    const Replaced replaced = inspectReplaced(target, file, options);
    fs::path backup = file;
    backup += ".bak";
    const bool backUp = options.keepBackup && replaced.exists;
    if (backUp)
        checkBackupPlace(backup);

    std::vector<std::string> warnings;
    reportStaleTemporaries(file, warnings);
    TemporaryFiles temporaries;
    const fs::path staged = writeTemporary({file, target, "new"}, bytes, replaced, temporaries, warnings);
    if (backUp)
        replaceBackup(file, backup, replaced, temporaries, warnings);
    if (const std::error_code renameError = replaceByRename(staged, file))
        fail(target, "cannot replace the file", renameError);
    temporaries.release(staged);
    syncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    return warnings;
}

std::string pathToUtf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string readWholeFile(const fs::path& path)
{
    return readRegularFile(path);
}

std::string readRegularFile(const fs::path& path, std::uintmax_t maxBytes)
{
    RegularFileReader reader(path);
    const std::uintmax_t size = reader.size();
    if (size > maxBytes)
        throw IoError(pathToUtf8(path) + ": the file is larger than " + std::to_string(maxBytes) +
                      " bytes; it is not read");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t count = reader.read(buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count > maxBytes - bytes.size())
            throw IoError(pathToUtf8(path) + ": the file grew beyond " + std::to_string(maxBytes) +
                          " bytes while it was read");
        bytes.append(buffer, count);
    }
    return bytes;
}

} // namespace torvane
