// The file system half of shell/atomic_file.h on POSIX systems: every step acts on a descriptor
// of the folder found once and a name in it (openat, fstatat, linkat, renameat), never on the
// path text again.
//
// Writers are serialized with flock on the file being replaced, held from the checks to the
// rename. The lock is on the file itself rather than on a lock file beside it: it leaves no file
// behind, needs no write access to the folder beyond the save's own, and it goes with the old
// file when the new one is renamed over it, so a writer that waited finds another file in place
// and is refused as stale instead of replacing the first writer's save.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <linux/fs.h>
#endif

#include "shell/atomic_file.h"
#include "shell/atomic_file_parts.h"
#include "shell/error.h"
#include "shell/temporary_file_registry.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using namespace detail;

// The most links followed in the last part of a name, as the system allows.
constexpr int maxLinksFollowed = 40;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const noexcept { return descriptor_; }
    int release() noexcept { return std::exchange(descriptor_, -1); }
    bool valid() const noexcept { return descriptor_ >= 0; }
    void reset() noexcept
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

fs::file_type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return fs::file_type::regular;
    if (S_ISDIR(mode))
        return fs::file_type::directory;
    if (S_ISFIFO(mode))
        return fs::file_type::fifo;
    if (S_ISSOCK(mode))
        return fs::file_type::socket;
    if (S_ISCHR(mode))
        return fs::file_type::character;
    if (S_ISBLK(mode))
        return fs::file_type::block;
    if (S_ISLNK(mode))
        return fs::file_type::symlink;
    return fs::file_type::unknown;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::int64_t modifiedNanoseconds(const struct stat& status)
{
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

FileState stateOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), modifiedNanoseconds(status), 0};
}

// A folder that everybody may write and whose entries only their owners may remove (/tmp).
bool sharedStickyFolder(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// An entry of that folder that neither this user nor the folder's owner owns.
bool ofAnotherUser(const struct stat& entry, const struct stat& folder)
{
    return entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

// The folder part of a path (".", "/" or the text before the last slash) and the last part.
std::pair<std::string, std::string> splitPath(const std::string& text)
{
    const std::size_t slash = text.find_last_of('/');
    if (slash == std::string::npos)
        return {".", text};
    return {slash == 0 ? "/" : text.substr(0, slash), text.substr(slash + 1)};
}

std::string readLink(int folder, const std::string& name, const std::string& reported)
{
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0)
            failWith(reported, USER_TEXT("torvane", "cannot read the link"), lastError());
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The folder's path as the system knows it, for messages; the fallback when it cannot say.
std::string folderPath(int folder, const std::string& fallback)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(link, text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size() || text[0] != '/')
        return fallback;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The file attributes that forbid replacing a file or changing a folder's entries.
bool immutableOrAppendOnly([[maybe_unused]] int descriptor)
{
#ifdef FS_IOC_GETFLAGS
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#endif
    return false;
}

bool immutableOrAppendOnlyAt(int folder, const char* name, int extraFlags)
{
    const Descriptor opened(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags));
    return opened.valid() && immutableOrAppendOnly(opened.get());
}

// Reads the whole file from its start, whatever the descriptor's offset.
std::string readAll(int descriptor, const std::string& reported)
{
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWith(reported, USER_TEXT("torvane", "cannot read"), lastError());
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

void writeAll(int descriptor, std::string_view bytes, const std::string& reported)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWith(reported, USER_TEXT("torvane", "cannot write"), lastError());
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

// The temporary files of one write, removed unless released when the write ends, and by a
// signal that ends the process meanwhile. A name is registered before its file is created, so
// that no signal finds a file of ours that it would not remove; a name whose creation failed
// is released at once (the file, if any, is someone else's).
class TemporaryFiles {
public:
    explicit TemporaryFiles(int folder) : folder_(folder) {}
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles()
    {
        for (const Entry& entry : entries_)
            ::unlinkat(folder_, entry.name.c_str(), 0);
    }

    void add(const std::string& name) { entries_.push_back({name, TemporaryFileRegistration(folder_, name)}); }
    void release(const std::string& name)
    {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.name == name; });
    }

private:
    struct Entry {
        std::string name;
        TemporaryFileRegistration registration;
    };
    int folder_;
    std::vector<Entry> entries_;
};

} // namespace

struct FileReplacement::Impl {
    fs::path target;
    AtomicWriteOptions options;
    // The target as given, or the file its links lead to: what messages name.
    std::string reported;
    Descriptor folder; // opened for paths only
    std::string name;
    std::string folderShown;
    bool linkFollowed = false;
    struct stat folderStatus {};
    bool exists = false;
    struct stat checked {}; // the file in place when checked
    Descriptor file;        // that file, open and locked
    bool committed = false;

    std::string shown(const std::string& entry) const { return pathToUtf8(fs::path(folderShown) / entry); }

    void resolve();
    void lockAndCheck();
    void checkFile();
    void checkFolder();
    void checkBackupPlace();

    void keepAttributes(int descriptor, Warnings& warnings) const;
    std::string createTemporary(std::string_view tag, std::string_view bytes, TemporaryFiles& temporaries,
                                Warnings& warnings, FileState* written) const;
    void reportStaleTemporaries(Warnings& warnings) const;
    void verifyUnchangedSinceChecked() const;
};

// Finds the file a write replaces, as the system would open it: the folder part is opened by
// the system; links in the last part are followed by hand from the folder each lies in, so that
// the rules for shared folders and dangling links can be applied to each.
void FileReplacement::Impl::resolve()
{
    const std::string text = target.native();
    if (text.empty())
        throw IoError(UserText(USER_TEXT("torvane", "an empty file name: nothing written")));
    auto [folderPart, last] = splitPath(text);
    folder = Descriptor(::open(folderPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        failWith(reported, USER_TEXT("torvane", "cannot open its folder"), lastError());
    bool followed = false;
    for (int links = 0;; ++links) {
        if (last.empty() || last == "." || last == "..")
            failNotRegular(reported, fs::file_type::directory);
        if (::fstat(folder.get(), &folderStatus) != 0)
            failWith(reported, USER_TEXT("torvane", "cannot look at its folder"), lastError());
        struct stat entry {};
        if (::fstatat(folder.get(), last.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                failWith(reported, USER_TEXT("torvane", "cannot look at the file"), lastError());
            if (followed)
                throw IoError(UserText(USER_TEXT("torvane", "%1: is a link to %2/%3, which does not exist: no file is "
                                                            "created through a link; nothing written"),
                                       reported, pathToUtf8(folderPath(folder.get(), folderPart)), last));
            break;
        }
        if (!S_ISLNK(entry.st_mode))
            break;
        if (links == maxLinksFollowed)
            failWith(reported, USER_TEXT("torvane", "cannot follow the link"),
                     std::make_error_code(std::errc::too_many_symbolic_link_levels));
        if (sharedStickyFolder(folderStatus) && ofAnotherUser(entry, folderStatus))
            throw IoError(UserText(USER_TEXT("torvane", "%1: is a link of another user in a folder that everybody may "
                                                        "write (sticky): it is not followed; nothing written"),
                                   reported));
        const std::string link = readLink(folder.get(), last, reported);
        auto [linkFolder, linkName] = splitPath(link);
        Descriptor next(::openat(link.starts_with('/') ? AT_FDCWD : folder.get(), linkFolder.c_str(),
                                 O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid())
            failWith(reported, USER_TEXT("torvane", "cannot follow the link"), lastError());
        folder = std::move(next);
        last = std::move(linkName);
        followed = true;
    }
    name = last;
    folderShown = folderPath(folder.get(), folderPart);
    linkFollowed = followed;
    if (followed)
        reported = shown(name);
}

void FileReplacement::Impl::lockAndCheck()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        struct stat entry {};
        if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                failWith(reported, USER_TEXT("torvane", "cannot look at the file"), lastError());
            exists = false;
            return;
        }
        if (S_ISLNK(entry.st_mode))
            throw IoError(
                UserText(USER_TEXT("torvane", "%1: became a link while it was checked; nothing written"), reported));
        if (!S_ISREG(entry.st_mode))
            failNotRegular(reported, typeOf(entry.st_mode));
        constexpr int openFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        Descriptor opened(::openat(folder.get(), name.c_str(), O_RDONLY | openFlags));
        if (!opened.valid() && errno == EACCES)
            opened = Descriptor(::openat(folder.get(), name.c_str(), O_WRONLY | openFlags));
        if (!opened.valid())
            failWith(reported, USER_TEXT("torvane", "cannot open"), lastError());
        while (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                break; // no locks on this file system: the checks below still hold
            if (std::chrono::steady_clock::now() >= deadline)
                throw IoError(
                    UserText(USER_TEXT("torvane", "%1: is being saved by another program; nothing written"), reported));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        struct stat locked {};
        struct stat now {};
        if (::fstat(opened.get(), &locked) != 0)
            failWith(reported, USER_TEXT("torvane", "cannot look at the file"), lastError());
        if (::fstatat(folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, locked) &&
            S_ISREG(locked.st_mode)) {
            exists = true;
            checked = locked;
            file = std::move(opened);
            return;
        }
        // Another save replaced the file while this one waited: the file in place now is the
        // one to check.
    }
}

void FileReplacement::Impl::checkFile()
{
    if (!exists) {
        if (options.expected)
            throw IoError(UserText(USER_TEXT("torvane", "%1: is gone"), reported));
        return;
    }
    if (options.expected) {
        const FileState& expected = *options.expected;
        FileState now = stateOf(checked);
        bool same = now.volume == expected.volume && now.index == expected.index && now.size == expected.size &&
                    now.modifiedNanoseconds == expected.modifiedNanoseconds;
        if (same)
            same = hashBytes(readAll(file.get(), reported)) == expected.contentHash;
        if (!same)
            throw StaleFileError(
                UserText(USER_TEXT("torvane", "%1: was changed by another program since it was read; nothing written"),
                         reported));
    }
    if (immutableOrAppendOnly(file.get()))
        throw IoError(UserText(
            USER_TEXT("torvane",
                      "%1: is immutable or append-only (a file attribute): it cannot be replaced; nothing written"),
            reported));
    if (!options.overwriteReadOnly &&
        ((checked.st_mode & 0222) == 0 || ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0))
        throw IoError(UserText(USER_TEXT("torvane", "%1: is read-only%2"), reported, options.readOnlyHint));
}

void FileReplacement::Impl::checkFolder()
{
    if (::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        throw IoError(UserText(USER_TEXT("torvane", "%1: its folder %2 is not writable"), reported, folderShown));
    if (immutableOrAppendOnlyAt(folder.get(), ".", O_DIRECTORY))
        throw IoError(UserText(USER_TEXT("torvane", "%1: its folder %2 is immutable or append-only (a file attribute)"),
                               reported, folderShown));
    struct statvfs space {};
    if (options.newBytes > 0 && ::fstatvfs(folder.get(), &space) == 0) {
        constexpr std::uintmax_t margin = 1024 * 1024; // the file system's own records
        if (static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize < options.newBytes + margin)
            throw IoError(UserText(USER_TEXT("torvane", "%1: not enough free space in %2 for the new file"), reported,
                                   folderShown));
    }
}

void FileReplacement::Impl::checkBackupPlace()
{
    if (!options.keepBackup || !exists)
        return;
    const std::string backup = name + ".bak";
    const std::string backupShown = shown(backup);
    struct stat entry {};
    if (::fstatat(folder.get(), backup.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        failWith(backupShown, USER_TEXT("torvane", "cannot look at the file"), lastError());
    }
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        failNotRegular(backupShown, typeOf(entry.st_mode));
    if (sharedStickyFolder(folderStatus) && ofAnotherUser(entry, folderStatus))
        throw IoError(UserText(USER_TEXT("torvane", "%1: belongs to another user in a folder that everybody may write "
                                                    "(sticky): it is not replaced; nothing written"),
                               backupShown));
    if (S_ISREG(entry.st_mode) && immutableOrAppendOnlyAt(folder.get(), backup.c_str(), 0))
        throw IoError(UserText(
            USER_TEXT("torvane",
                      "%1: is immutable or append-only (a file attribute): it cannot be replaced; nothing written"),
            backupShown));
}

// Gives a new file the owner, group, extended attributes (access lists among them) and mode of
// the file it replaces. Only a privileged process may give a file away, so the owner is left
// quietly when that is refused and the process is not privileged; a group or an attribute that
// cannot be kept is a warning.
void FileReplacement::Impl::keepAttributes(int descriptor, Warnings& warnings) const
{
    const struct stat& old = checked;
    mode_t mode = old.st_mode & 07777;
    struct stat now {};
    const bool sameOwner = ::fstat(descriptor, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
    if (!sameOwner && ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM || ::geteuid() == 0)
            failWith(reported, USER_TEXT("torvane", "cannot keep the owner and group"), lastError());
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID); // not for a file of another owner
        if (::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
            if (errno != EPERM)
                failWith(reported, USER_TEXT("torvane", "cannot keep the group"), lastError());
            warnings.push_back(
                UserText(USER_TEXT("torvane",
                                   "%1: the group (%2) could not be kept; the file now has the group of this process"),
                         reported, old.st_gid));
        }
    }
    const ssize_t listed = ::flistxattr(file.get(), nullptr, 0);
    if (listed > 0) {
        std::string names(static_cast<std::size_t>(listed), '\0');
        const ssize_t length = ::flistxattr(file.get(), names.data(), names.size());
        names.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        for (std::size_t start = 0; start < names.size();) {
            const std::string attribute = names.c_str() + start;
            start += attribute.size() + 1;
            const ssize_t size = ::fgetxattr(file.get(), attribute.c_str(), nullptr, 0);
            std::string value(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
            const ssize_t got = size < 0 ? -1 : ::fgetxattr(file.get(), attribute.c_str(), value.data(), value.size());
            if (got < 0 ||
                ::fsetxattr(descriptor, attribute.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
                warnings.push_back(UserText(USER_TEXT("torvane", "%1: the extended attribute %2 could not be kept: %3"),
                                            reported, attribute, lastError().message()));
        }
    }
    // Last: fchown may clear the set-user-ID and set-group-ID bits, and an access list sets the
    // group bits, which the old mode gives back as they were.
    if (::fchmod(descriptor, mode) != 0)
        failWith(reported, USER_TEXT("torvane", "cannot keep the permissions"), lastError());
}

// Creates a new temporary file beside the file holding `bytes`, synced to the disk: with no
// access for others until it has the attributes of the file it replaces, before any byte.
std::string FileReplacement::Impl::createTemporary(std::string_view tag, std::string_view bytes,
                                                   TemporaryFiles& temporaries, Warnings& warnings,
                                                   FileState* written) const
{
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string temporary = temporaryName(name, tag);
        temporaries.add(temporary);
        Descriptor created(::openat(folder.get(), temporary.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666));
        if (!created.valid()) {
            const std::error_code error = lastError();
            temporaries.release(temporary); // not ours to remove
            if (error == std::errc::file_exists)
                continue;
            failWith(reported, USER_TEXT("torvane", "cannot create a temporary file"), error);
        }
        if (exists)
            keepAttributes(created.get(), warnings);
        writeAll(created.get(), bytes, reported);
        if (::fsync(created.get()) != 0)
            failWith(reported, USER_TEXT("torvane", "cannot write"), lastError());
        struct stat status {};
        if (written && ::fstat(created.get(), &status) == 0) {
            *written = stateOf(status);
            written->contentHash = hashBytes(bytes);
        }
        if (::close(created.release()) != 0)
            failWith(reported, USER_TEXT("torvane", "cannot write"), lastError());
        return temporary;
    }
    failWith(reported, USER_TEXT("torvane", "cannot create a temporary file"),
             std::make_error_code(std::errc::file_exists));
}

// Warnings for temporary files of ours beside the file: an earlier save was killed before it
// could remove them. They are named, never removed: the name alone does not prove whose they are.
void FileReplacement::Impl::reportStaleTemporaries(Warnings& warnings) const
{
    const int listing = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries))
        if (isTemporaryNameOf(entry->d_name, name))
            warnings.push_back(staleTemporaryWarning(fs::path(folderShown) / entry->d_name, reported));
    ::closedir(entries);
}

void FileReplacement::Impl::verifyUnchangedSinceChecked() const
{
    struct stat now {};
    const bool present = ::fstatat(folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT)
        failWith(reported, USER_TEXT("torvane", "cannot look at the file"), lastError());
    refuseIfChangedSinceChecked(reported, exists, present, present && sameFile(now, checked));
}

FileReplacement::FileReplacement(const fs::path& target, AtomicWriteOptions options) : impl_(std::make_unique<Impl>())
{
    Impl& r = *impl_;
    r.target = target;
    r.options = std::move(options);
    r.reported = pathToUtf8(target);
    r.resolve();
    r.lockAndCheck();
    r.checkFile();
    r.checkFolder();
    r.checkBackupPlace();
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
    if (!impl_->linkFollowed) {
        fs::path beside = impl_->target;
        return beside += ".bak";
    }
    return fs::path(impl_->folderShown) / (impl_->name + ".bak");
}

std::optional<FileState> FileReplacement::fileInPlace() const
{
    if (!impl_->exists)
        return std::nullopt;
    return stateOf(impl_->checked);
}

Warnings FileReplacement::commit(std::string_view bytes, FileState* written)
{
    Impl& r = *impl_;
    if (r.committed)
        throw IoError(UserText(USER_TEXT("torvane", "%1: written already"), r.reported));
    r.committed = true;
    r.verifyUnchangedSinceChecked();
    Warnings warnings;
    r.reportStaleTemporaries(warnings);
    const int folder = r.folder.get();
    TemporaryFiles temporaries(folder);
    const std::string staged = r.createTemporary("new", bytes, temporaries, warnings, written);

    std::string backup;
    if (r.options.keepBackup && r.exists) {
        backup = temporaryName(r.name, "bak");
        temporaries.add(backup);
        struct stat linked {};
        if (::linkat(folder, r.name.c_str(), folder, backup.c_str(), 0) == 0) {
            if (::fstatat(folder, backup.c_str(), &linked, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(linked, r.checked))
                throw StaleFileError(UserText(
                    USER_TEXT("torvane", "%1: was replaced by another program during the save; nothing written"),
                    r.reported));
        } else {
            const std::error_code error = lastError();
            temporaries.release(backup);
            if (error == std::errc::file_exists || error == std::errc::no_such_file_or_directory)
                failWith(r.reported, USER_TEXT("torvane", "cannot keep the backup"), error);
            // No hard links here: a synced copy of the file as it was checked.
            backup = r.createTemporary("bak", readAll(r.file.get(), r.reported), temporaries, warnings, nullptr);
        }
    }
    r.verifyUnchangedSinceChecked();
    // The backup takes its name before the file is replaced: a signal between the two renames
    // then finds the old file in place, never the new one without its backup (the signal handler
    // removes the registered temporaries, and the backup's would be the last copy of the old file).
    if (!backup.empty()) {
        const std::string backupName = r.name + ".bak";
        if (::renameat(folder, backup.c_str(), folder, backupName.c_str()) != 0)
            warnings.push_back(
                UserText(USER_TEXT("torvane", "%1: the previous file could not be kept as %2 (%3); it is kept as %4"),
                         r.reported, r.shown(backupName), lastError().message(), r.shown(backup)));
        temporaries.release(backup);
    }
    if (::renameat(folder, staged.c_str(), folder, r.name.c_str()) != 0)
        failWith(r.reported, USER_TEXT("torvane", "cannot replace the file"), lastError());
    temporaries.release(staged);
    // Makes the renames durable. The file has been replaced when this runs, so a failure here is
    // not reported: the new bytes are in place either way.
    const Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.valid())
        ::fsync(listing.get());
    return warnings;
}

namespace detail {

RegularFileReader::RegularFileReader(const fs::path& path) : path_(path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        failWith(pathToUtf8(path), USER_TEXT("torvane", "cannot open"), lastError());
    handle_ = descriptor;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        failWith(pathToUtf8(path), USER_TEXT("torvane", "cannot open"), lastError());
    if (!S_ISREG(status.st_mode))
        throw IoError(UserText(USER_TEXT("torvane", "%1: only regular files are read, and this is %2"),
                               pathToUtf8(path), kindText(typeOf(status.st_mode))));
    size_ = static_cast<std::uintmax_t>(status.st_size);
    state_ = stateOf(status);
}

RegularFileReader::~RegularFileReader()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::size_t RegularFileReader::read(char* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(handle_), buffer, capacity);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            failWith(pathToUtf8(path_), USER_TEXT("torvane", "cannot read"), lastError());
    }
}

} // namespace detail
} // namespace torvane
