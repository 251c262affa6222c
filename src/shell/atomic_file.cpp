// The platform-neutral half of shell/atomic_file.h: reading, hashing, the temporary names and
// the messages. The file system calls are in posix/ and windows/, one of which CMake builds.
#include "shell/atomic_file.h"

#include <atomic>
#include <cstring>
#include <random>

#include "shell/atomic_file_parts.h"
#include "shell/error.h"

namespace torvane {
namespace detail {

namespace fs = std::filesystem;

namespace {
// The only tags isTemporaryNameOf recognises; a name made with any other tag is never taken for a
// leftover.
constexpr std::string_view kTemporaryTags[] = {"new", "bak"};
} // namespace

std::string temporaryName(std::string_view targetName, std::string_view tag)
{
    // Shared by all threads through the atomic, so each call gets a distinct step. The seed is
    // drawn once per process. With seed 100, the first name is "a.dwg.new-100.tmp" and the next is
    // "a.dwg.new-8019.tmp". Unsigned arithmetic wraps, so the number always prints as plain
    // digits.
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const unsigned number = seed + 7919U * counter.fetch_add(1);
    return std::string(targetName) + "." + std::string(tag) + "-" + std::to_string(number) + ".tmp";
}

bool isTemporaryNameOf(std::string_view name, std::string_view targetName)
{
    // Requires at least one character after "<target>.", so "a.dwg." and names of other targets
    // are rejected at once.
    if (name.size() <= targetName.size() + 1 || !name.starts_with(targetName) || name[targetName.size()] != '.')
        return false;
    name.remove_prefix(targetName.size() + 1);
    for (const std::string_view tag : kTemporaryTags) {
        if (!name.starts_with(tag) || name.size() <= tag.size() + 1 || name[tag.size()] != '-')
            continue;
        std::string_view rest = name.substr(tag.size() + 1);
        // A tag followed by '-' that does not end in ".tmp" ends the search as false; no other tag
        // is tried.
        if (!rest.ends_with(".tmp"))
            return false;
        rest.remove_suffix(4);
        // Digits only, and at least one of them: "a.dwg.bak-42.tmp" passes, while "a.dwg.bak-.tmp"
        // and "a.dwg.new-4x.tmp" do not.
        return !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
    }
    return false;
}

UserText staleTemporaryWarning(const fs::path& temporary, const std::string& reported)
{
    return UserText(USER_TEXT("torvane", "%1: a temporary file left by an interrupted save of %2 (not removed)"),
                    pathToUtf8(temporary), reported);
}

// Character and block devices share one text. Any type not listed, such as a symlink or an unknown
// type, falls to the generic text.
UserText kindText(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory:
        return UserText(USER_TEXT("torvane", "a folder"));
    case fs::file_type::fifo:
        return UserText(USER_TEXT("torvane", "a FIFO"));
    case fs::file_type::character:
    case fs::file_type::block:
        return UserText(USER_TEXT("torvane", "a device"));
    case fs::file_type::socket:
        return UserText(USER_TEXT("torvane", "a socket"));
    default:
        return UserText(USER_TEXT("torvane", "not a regular file"));
    }
}

void failWith(const std::string& reported, TextPattern action, std::error_code reason)
{
    // The reason is the system's own message.
    throw IoError(UserText(USER_TEXT("torvane", "%1: %2: %3"), reported, UserText(action), reason.message()));
}

void failNotRegular(const std::string& reported, fs::file_type type)
{
    throw IoError(
        UserText(USER_TEXT("torvane", "%1: is %2, not a regular file: nothing written"), reported, kindText(type)));
}

// Four cases: existed and still the same file, nothing; existed but gone or replaced, refused;
// absent and still absent, nothing; absent but present now, refused.
void refuseIfChangedSinceChecked(const std::string& reported, bool existed, bool presentNow, bool sameFileNow)
{
    if (existed && !(presentNow && sameFileNow))
        throw StaleFileError(
            UserText(USER_TEXT("torvane",
                               "%1: was replaced or removed by another program since it was checked; nothing written"),
                     reported));
    if (!existed && presentNow)
        throw StaleFileError(
            UserText(USER_TEXT("torvane", "%1: was created by another program since it was checked; nothing written"),
                     reported));
}

} // namespace detail

std::uint64_t hashBytes(std::string_view bytes)
{
    // Eight bytes a step, each mixed by a multiplication and a rotation, then a final mix.
    constexpr std::uint64_t k1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4FULL;
    // The length is mixed in first because the tail is zero-padded. "ab" and "ab\0" give the same
    // tail word, but their sizes, and the left count, differ.
    std::uint64_t h = k2 ^ (bytes.size() * k1);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word = 0;
        // memcpy avoids an unaligned read; the word is in the machine's byte order.
        std::memcpy(&word, p, 8);
        h ^= word * k1;
        h = ((h << 31) | (h >> 33)) * k2;
    }
    std::uint64_t tail = 0;
    // left is 0 to 7 here; with 0 nothing is copied and tail stays 0.
    std::memcpy(&tail, p, left);
    h ^= tail * k1 + left;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

Warnings writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, AtomicWriteOptions options)
{
    // Overwrites any caller value, so the free-space check always uses the size of these bytes.
    options.newBytes = bytes.size();
    FileReplacement replacement(target, std::move(options));
    return replacement.commit(bytes);
}

std::string pathToUtf8(const std::filesystem::path& path)
{
    // The UTF-8 code units are copied byte for byte into a char string, with no conversion.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool fileChangedSince(const std::filesystem::path& path, const FileState& state)
{
    FileState now;
    try {
        // Reads with no size limit so that the hash can be compared. Any IoError (gone, not
        // regular, unreadable) gives false, and the save then reports the cause itself.
        readRegularFile(path, std::numeric_limits<std::uintmax_t>::max(), &now);
    } catch (const IoError&) {
        return false;
    }
    return now != state;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    return readRegularFile(path);
}

std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileState* state)
{
    detail::RegularFileReader reader(path);
    const std::uintmax_t size = reader.size();
    // The size as opened is checked before anything is read, so an oversized file costs no
    // reading.
    if (size > maxBytes)
        throw IoError(UserText(USER_TEXT("torvane", "%1: the file is larger than %2 bytes; it is not read"),
                               pathToUtf8(path), maxBytes));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t count = reader.read(buffer, sizeof buffer);
        if (count == 0)
            break;
        // Written as a subtraction because bytes.size() never exceeds maxBytes, so it cannot
        // overflow. With maxBytes 10, 8 bytes held and a 5-byte chunk, 5 > 2 throws.
        if (count > maxBytes - bytes.size())
            throw IoError(UserText(USER_TEXT("torvane", "%1: the file grew beyond %2 bytes while it was read"),
                                   pathToUtf8(path), maxBytes));
        bytes.append(buffer, count);
    }
    if (state) {
        *state = reader.state();
        // The size is the count actually read, which can differ from the size seen at open if the
        // file changed meanwhile; the hash covers the same bytes.
        state->size = bytes.size();
        state->contentHash = hashBytes(bytes);
    }
    return bytes;
}

} // namespace torvane
