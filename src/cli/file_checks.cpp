/*
 * Runs the checks made on POSIX systems before the CLI writes a file: that no drawing is given
 * twice, that an output file is neither an input drawing nor anything but a replaceable regular
 * file, and that every modified drawing can be saved in place. On Windows each check does nothing.
 * Files are compared by device and inode from stat, so two different paths to the same file are
 * caught. Failures throw Error naming the file. checkDrawingsReplaceable gathers every problem
 * first, so that one Error lists them all.
 */
#include "cli/file_checks.h"

#include <filesystem>
#include <optional>

#include "shell/atomic_file.h"
#include "shell/error.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace torvane::cli {
namespace {

namespace fs = std::filesystem;

// Room left beyond the new file itself: the file system needs some for its own records.
constexpr std::uintmax_t freeSpaceMargin = 1024 * 1024;

#ifndef _WIN32
std::optional<struct stat> statOf(const std::string& file)
{
    struct stat st {};
    // A path that stat cannot read yields nullopt, and callers then skip it as absent.
    if (::stat(fs::u8path(file).c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "not a regular file";
}

// Read-only for this user, or without a write bit for anybody (which root ignores).
bool readOnly(const std::string& file, const struct stat& st)
{
    return ::access(fs::u8path(file).c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

// Why an existing file cannot be replaced; empty when it can.
std::string whyNotReplaceable(const std::string& file, const struct stat& st, bool force)
{
    if (!S_ISREG(st.st_mode))
        return "is " + kindOf(st) + ", not a regular file: nothing written";
    if (!force && readOnly(file, st))
        return "is read-only (pass --force to replace it)";
    return {};
}

// Why a drawing cannot be saved in place; empty when it can.
std::string whyNotSavable(const DrawingToSave& d, bool force)
{
    const std::optional<struct stat> st = statOf(d.file);
    if (!st)
        return "is gone";
    if (std::string why = whyNotReplaceable(d.file, *st, force); !why.empty())
        return why;
    std::error_code ec;
    // The folder is taken from the resolved path, so for a link it is the folder of the file
    // actually replaced. When resolving fails, the folder of the given path is used. An empty
    // parent means the current folder.
    const fs::path target = fs::weakly_canonical(fs::u8path(d.file), ec);
    const fs::path folder = (ec ? fs::u8path(d.file) : target).parent_path();
    const std::string folderText = folder.empty() ? "." : pathToUtf8(folder);
    // Write and search permission on the folder are both needed to create a file in it.
    if (::access(folderText.c_str(), W_OK | X_OK) != 0)
        return "its folder " + folderText + " is not writable";
    struct statvfs space {};
    // When statvfs fails, the space check is skipped rather than refused. Example: 100 free blocks
    // of 4096 bytes give 409600 bytes, which is less than a 10-byte file plus the 1 MiB margin, so
    // the drawing is refused.
    if (::statvfs(folderText.c_str(), &space) == 0 &&
        static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize < d.newBytes + freeSpaceMargin)
        return "not enough free space in " + folderText + " for the new file";
    return {};
}
#endif

} // namespace

void rejectRepeatedDrawings(const std::vector<std::string>& files)
{
#ifndef _WIN32
    std::vector<std::pair<std::string, struct stat>> seen;
    for (const std::string& file : files) {
        const std::optional<struct stat> st = statOf(file);
        // Paths that do not exist are skipped here and never compared.
        if (!st)
            continue;
        for (const auto& [earlier, earlierStat] : seen)
            if (sameFile(*st, earlierStat))
                throw Error(file + ": given twice (the same drawing as " + earlier + ")");
        seen.emplace_back(file, *st);
    }
#else
    (void)files;
#endif
}

void checkOutputFile(const std::string& file, const std::vector<std::string>& drawings, bool force)
{
#ifndef _WIN32
    const std::optional<struct stat> st = statOf(file);
    // A file that does not exist yet has nothing to replace, so it passes.
    if (!st)
        return;
    for (const std::string& drawing : drawings)
        if (const std::optional<struct stat> d = statOf(drawing); d && sameFile(*st, *d))
            throw Error(file + ": is the drawing " + drawing + ", an input: it is never overwritten");
    if (const std::string why = whyNotReplaceable(file, *st, force); !why.empty())
        throw Error(file + ": " + why);
#else
    (void)file, (void)drawings, (void)force;
#endif
}

void checkDrawingsReplaceable(const std::vector<DrawingToSave>& drawings, bool force)
{
#ifndef _WIN32
    std::string problems;
    for (const DrawingToSave& d : drawings)
        if (const std::string why = whyNotSavable(d, force); !why.empty())
            problems += "\n  " + d.file + ": " + why;
    if (!problems.empty())
        throw Error("no drawing written, as these cannot be saved:" + problems);
#else
    (void)drawings, (void)force;
#endif
}

std::string backupName(const std::string& file)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::u8path(file), ec))
        return file + ".bak";
    const fs::path target = fs::canonical(fs::u8path(file), ec);
    return ec ? file + ".bak" : pathToUtf8(target) + ".bak";
}

} // namespace torvane::cli
