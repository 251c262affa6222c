/*
 * Reads a file's identity, kind and read-only state through factsOf, one version per platform, and
 * builds the pre-run checks on it. Repeated drawings are found by comparing identities. The output
 * is compared with every input twice: once as its name opens, and once as the FileReplacement
 * finds it. Every drawing save is prepared before any is written, and read-only regular files are
 * listed. A file that cannot be examined gives no facts and passes the identity checks.
 */
#include "shell/file_checks.h"

#include <filesystem>
#include <optional>

#include "shell/atomic_file.h"
#include "shell/error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace torvane {
namespace {

namespace fs = std::filesystem;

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
    // A name that cannot be opened gives no facts, as if the file were absent.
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
    // Without file information, a disk file gives no facts, while a pipe or character device keeps
    // the kind found above.
    if (!known)
        return type == FILE_TYPE_DISK ? std::nullopt : std::optional<FileFacts>(facts);
    // The 64-bit index is assembled from its high and low 32-bit halves.
    facts.identity = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
    if (type == FILE_TYPE_DISK)
        facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
    // On Windows only the read-only attribute counts; access rights are not examined.
    facts.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return facts;
}

#else
std::optional<FileFacts> factsOf(const std::string& file)
{
    struct stat st {};
    const std::string path = fs::u8path(file).string();
    // stat follows links, so a link and its target yield one identity.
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
    // access tests the real user's write permission; a mode with every write bit clear also
    // counts, because root passes access regardless.
    facts.readOnly = ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
    return facts;
}

#endif

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& file)
{
    const std::optional<FileFacts> facts = factsOf(file);
    if (!facts)
        return std::nullopt;
    return facts->identity;
}

// Each file is compared with every earlier examined one, and the first repeat throws, naming both
// spellings.
void rejectRepeatedDrawings(const std::vector<std::string>& files)
{
    std::vector<std::pair<std::string, FileFacts>> seen;
    for (const std::string& file : files) {
        const std::optional<FileFacts> facts = factsOf(file);
        if (!facts)
            continue;
        for (const auto& [earlier, earlierFacts] : seen)
            if (facts->identity == earlierFacts.identity)
                throw Error(UserText(USER_TEXT("torvane", "%1: given twice (the same drawing as %2)"), file, earlier));
        seen.emplace_back(file, *facts);
    }
}

UserText forceOptionHint()
{
    return UserText(USER_TEXT("torvane", " (pass --force to replace it)"));
}

FileReplacement prepareOutputFile(const std::string& file, const std::vector<std::string>& drawings, bool force)
{
    // Every call examines each drawing again.
    const auto rejectInput = [&](const FileIdentity& output) {
        for (const std::string& drawing : drawings)
            if (const std::optional<FileFacts> d = factsOf(drawing); d && d->identity == output)
                throw Error(UserText(USER_TEXT("torvane", "%1: is the drawing %2, an input: it is never overwritten"),
                                     file, drawing));
    };
    // First as the system opens the name, so that an input is named as such before anything
    // else is said about it; then the file the write will replace.
    if (const std::optional<FileFacts> facts = factsOf(file))
        rejectInput(facts->identity);
    AtomicWriteOptions options;
    options.overwriteReadOnly = force;
    options.readOnlyHint = forceOptionHint();
    FileReplacement replacement(fs::u8path(file), std::move(options));
    // The second check uses the file the replacement found in place, which may not be the one the
    // name opened above.
    if (const std::optional<FileState> inPlace = replacement.fileInPlace())
        rejectInput({inPlace->volume, inPlace->index});
    return replacement;
}

// An IoError from one drawing is collected so that every problem is listed together; any other
// exception leaves at once, and either way nothing has been written.
std::vector<FileReplacement> prepareDrawingSaves(const std::vector<DrawingToSave>& drawings, bool force)
{
    std::vector<FileReplacement> prepared;
    std::vector<UserText> problems;
    for (const DrawingToSave& d : drawings) {
        try {
            prepared.push_back(d.prepare(force));
        } catch (const IoError& e) {
            problems.push_back(e.userText());
        }
    }
    if (!problems.empty())
        throw Error(UserText(USER_TEXT("torvane", "no drawing written, as these cannot be saved:\n  %1"),
                             UserText::joined(std::move(problems), "\n  ")));
    return prepared;
}

// Files that cannot be examined or are not regular files are never listed.
std::vector<std::string> readOnlyDrawings(const std::vector<std::string>& files)
{
    std::vector<std::string> readOnly;
    for (const std::string& file : files)
        if (const std::optional<FileFacts> facts = factsOf(file);
            facts && facts->kind == FileKind::Regular && facts->readOnly)
            readOnly.push_back(file);
    return readOnly;
}

} // namespace torvane
