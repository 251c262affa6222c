#include "shell/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "shell/error.h"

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

// Opens a file with a mode as for fopen: "wbx" creates a file that must not exist yet, "rb" reads.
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

// Gives the new file the permission bits of the file it replaces (POSIX only; on Windows the
// attributes that matter come with the folder).
void copyPermissions([[maybe_unused]] const fs::path& from, [[maybe_unused]] std::FILE* to)
{
#ifndef _WIN32
    struct stat status {};
    if (stat(from.c_str(), &status) == 0)
        fchmod(fileno(to), status.st_mode & 07777);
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

// A name beside `target` that no other writer uses: "<name>.<tag>-<number>.tmp".
fs::path temporaryName(const fs::path& target, std::string_view tag)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const unsigned number = seed + 7919U * counter.fetch_add(1);
    fs::path name = target.filename();
    name += "." + std::string(tag) + "-" + std::to_string(number) + ".tmp";
    return target.parent_path() / name;
}

// The temporary files of one write; whatever is still listed when the write ends is removed.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles()
    {
        for (const fs::path& path : paths_) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }

    void add(fs::path path) { paths_.push_back(std::move(path)); }
    void release(const fs::path& path) { std::erase(paths_, path); }

private:
    std::vector<fs::path> paths_;
};

// Creates a new temporary file beside `target` holding `bytes`, synced to the disk, with the
// permissions of `target` where it exists.
fs::path writeTemporary(const fs::path& target, std::string_view tag, std::string_view bytes,
                        TemporaryFiles& temporaries)
{
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const fs::path path = temporaryName(target, tag);
        StreamGuard stream(openFile(path, "wbx"));
        if (stream.get() == nullptr) {
            if (errno == EEXIST)
                continue;
            fail(target, "cannot create a temporary file", lastErrno());
        }
        temporaries.add(path);
        copyPermissions(target, stream.get());
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size())
            fail(target, "cannot write", lastErrno());
        if (!syncStream(stream.get()))
            fail(target, "cannot write", lastErrno());
        if (!stream.close())
            fail(target, "cannot write", lastErrno());
        return path;
    }
    fail(target, "cannot create a temporary file", std::make_error_code(std::errc::file_exists));
}

// Makes "<name>.bak" hold what `target` holds now: a hard link where the file system has them,
// else a synced copy; either way the old backup is replaced in one step.
void replaceBackup(const fs::path& target, TemporaryFiles& temporaries)
{
    fs::path backup = target;
    backup += ".bak";
    fs::path staged = temporaryName(target, "bak");
    std::error_code linkError;
    fs::create_hard_link(target, staged, linkError);
    if (linkError)
        staged = writeTemporary(target, "bak", readWholeFile(target), temporaries);
    else
        temporaries.add(staged);
    if (const std::error_code error = replaceByRename(staged, backup))
        fail(target, "cannot keep the backup " + pathToUtf8(backup), error);
    temporaries.release(staged);
}

} // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes, AtomicWriteOptions options)
{
    // A link is followed, so that the file it points at gets the new bytes and the link stays.
    fs::path file = target;
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::canonical(target, error);
        if (!error)
            file = resolved;
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();

    TemporaryFiles temporaries;
    const fs::path staged = writeTemporary(file, "new", bytes, temporaries);
    if (options.keepBackup && fs::exists(file, error))
        replaceBackup(file, temporaries);
    if (const std::error_code renameError = replaceByRename(staged, file))
        fail(target, "cannot replace the file", renameError);
    temporaries.release(staged);
    syncFolder(folder);
}

std::string pathToUtf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string readWholeFile(const fs::path& path)
{
    std::error_code error;
    if (fs::is_directory(path, error))
        fail(path, "cannot read", std::make_error_code(std::errc::is_a_directory));
    StreamGuard stream(openFile(path, "rb"));
    if (stream.get() == nullptr)
        fail(path, "cannot open", lastErrno());

    std::string bytes;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error)
        bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream.get());
        bytes.append(buffer, count);
        if (count < sizeof buffer)
            break;
    }
    if (std::ferror(stream.get()) != 0)
        fail(path, "cannot read", lastErrno());
    return bytes;
}

} // namespace torvane
