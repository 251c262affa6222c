#include "shell/file_checks.h"

#include <filesystem>
#include <optional>

#include "shell/atomic_file.h"
#include "shell/error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Room left beyond the new file itself: the file system needs some for its own records.
constexpr std::uintmax_t freeSpaceMargin = 1024 * 1024;

enum class FileKind { Regular, Folder, Fifo, Device, Socket, Other };

// What the checks need to know of an existing file (a link followed).
struct FileFacts {
    FileIdentity identity;
    FileKind kind = FileKind::Other;
    // Read-only for this user, or without a write bit for anybody (which root ignores).
    bool readOnly = false;
};

#ifdef _WIN32
std::optional<FileFacts> factsOf(const std::string& file)
{
    // Opened for no access at all, sharing everything: only its attributes are read. Folders
    // open with the backup-semantics flag only.
    const HANDLE handle =
        ::CreateFileW(fs::u8path(file).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    FileFacts facts;
    if (type == FILE_TYPE_PIPE)
        facts.kind = FileKind::Fifo;
    else if (type == FILE_TYPE_CHAR)
        facts.kind = FileKind::Device;
    if (!known)
        return type == FILE_TYPE_DISK ? std::nullopt : std::optional<FileFacts>(facts);
    facts.identity = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
    if (type == FILE_TYPE_DISK)
        facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
    facts.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return facts;
}

bool folderWritable(const std::string&)
{
    // Windows grants writes by access lists, not mode bits: the save itself finds out, and
    // fails before it replaces anything.
    return true;
}

std::optional<std::uintmax_t> freeSpace(const std::string& folder)
{
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceExW(fs::u8path(folder).c_str(), &available, nullptr, nullptr) == 0)
        return std::nullopt;
    return available.QuadPart;
}
#else
std::optional<FileFacts> factsOf(const std::string& file)
{
    struct stat st {};
    const std::string path = fs::u8path(file).string();
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (S_ISREG(st.st_mode))
        facts.kind = FileKind::Regular;
    else if (S_ISDIR(st.st_mode))
        facts.kind = FileKind::Folder;
    else if (S_ISFIFO(st.st_mode))
        facts.kind = FileKind::Fifo;
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        facts.kind = FileKind::Device;
    else if (S_ISSOCK(st.st_mode))
        facts.kind = FileKind::Socket;
    facts.readOnly = ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
    return facts;
}

bool folderWritable(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::uintmax_t> freeSpace(const std::string& folder)
{
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize;
}
#endif

std::string kindOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO";
    case FileKind::Device:
        return "a device";
    case FileKind::Socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

// Why an existing file cannot be replaced; empty when it can.
std::string whyNotReplaceable(const FileFacts& facts, bool force, std::string_view readOnlyHint)
{
    if (facts.kind != FileKind::Regular)
        return "is " + kindOf(facts.kind) + ", not a regular file: nothing written";
    if (!force && facts.readOnly)
        return "is read-only" + std::string(readOnlyHint);
    return {};
}

// Why a drawing cannot be saved in place; empty when it can.
std::string whyNotSavable(const DrawingToSave& d, bool force, std::string_view readOnlyHint)
{
    const std::optional<FileFacts> facts = factsOf(d.file);
    if (!facts)
        return "is gone";
    if (std::string why = whyNotReplaceable(*facts, force, readOnlyHint); !why.empty())
        return why;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::u8path(d.file), ec);
    const fs::path folder = (ec ? fs::u8path(d.file) : target).parent_path();
    const std::string folderText = folder.empty() ? "." : pathToUtf8(folder);
    if (!folderWritable(folderText))
        return "its folder " + folderText + " is not writable";
    if (const std::optional<std::uintmax_t> room = freeSpace(folderText); room && *room < d.newBytes + freeSpaceMargin)
        return "not enough free space in " + folderText + " for the new file";
    return {};
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& file)
{
    const std::optional<FileFacts> facts = factsOf(file);
    if (!facts)
        return std::nullopt;
    return facts->identity;
}

void rejectRepeatedDrawings(const std::vector<std::string>& files)
{
    std::vector<std::pair<std::string, FileFacts>> seen;
    for (const std::string& file : files) {
        const std::optional<FileFacts> facts = factsOf(file);
        if (!facts)
            continue;
        for (const auto& [earlier, earlierFacts] : seen)
            if (facts->identity == earlierFacts.identity)
                throw Error(file + ": given twice (the same drawing as " + earlier + ")");
        seen.emplace_back(file, *facts);
    }
}

void checkOutputFile(const std::string& file, const std::vector<std::string>& drawings, bool force)
{
    const std::optional<FileFacts> facts = factsOf(file);
    if (!facts)
        return;
    for (const std::string& drawing : drawings)
        if (const std::optional<FileFacts> d = factsOf(drawing); d && d->identity == facts->identity)
            throw Error(file + ": is the drawing " + drawing + ", an input: it is never overwritten");
    if (const std::string why = whyNotReplaceable(*facts, force, forceOptionHint); !why.empty())
        throw Error(file + ": " + why);
}

void checkDrawingsReplaceable(const std::vector<DrawingToSave>& drawings, bool force, std::string_view readOnlyHint)
{
    std::string problems;
    for (const DrawingToSave& d : drawings)
        if (const std::string why = whyNotSavable(d, force, readOnlyHint); !why.empty())
            problems += "\n  " + d.file + ": " + why;
    if (!problems.empty())
        throw Error("no drawing written, as these cannot be saved:" + problems);
}

std::vector<std::string> readOnlyDrawings(const std::vector<DrawingToSave>& drawings)
{
    std::vector<std::string> readOnly;
    for (const DrawingToSave& d : drawings)
        if (const std::optional<FileFacts> facts = factsOf(d.file);
            facts && facts->kind == FileKind::Regular && facts->readOnly)
            readOnly.push_back(d.file);
    return readOnly;
}

std::string backupName(const std::string& file)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::u8path(file), ec))
        return file + ".bak";
    const fs::path target = fs::canonical(fs::u8path(file), ec);
    return ec ? file + ".bak" : pathToUtf8(target) + ".bak";
}

} // namespace torvane
