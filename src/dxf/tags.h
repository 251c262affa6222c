// Stage one of loading: the bytes of a DXF file as a stream of tags (group code and value).
//
// The reader walks a byte range once and hands out each tag with its place (byte offsets and
// 1-based line); values stay views into the bytes and are converted only when asked. The same
// reader serves ASCII and binary files, so every later stage is written once.
//
// Binary DXF: after the 22-byte sentinel, group codes are 1 byte in R12 files (255 followed by a
// 2-byte code for extended data) and 2 bytes (little-endian) in later ones; values are typed by
// the code range: strings NUL-terminated, reals 8 bytes, integers 2, 4 or 8 bytes, booleans
// (290-299) 1 byte, binary chunks (310-319, 1004) a length byte and the bytes. Lines of binary
// files are counted as if the file were ASCII (two lines per tag), so errors name the same
// place in both forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/user_text.h"

namespace torvane::dxf::detail {

inline constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

struct TagFormat {
    bool binary = false;
    int codeBytes = 2;       // binary: 1 in R12 files, else 2
    bool crlf = false;       // ASCII: lines end in CR LF
    bool paddedCodes = true; // ASCII: group codes right-aligned in three columns ("  0")
};

enum class ValueType : std::uint8_t { String, Real, Int16, Int32, Int64, Bool, Chunk };

ValueType valueType(int code) noexcept;

struct Tag {
    int code = 0;
    // ASCII: the value line without its line end. Binary: the value's bytes (strings without
    // their NUL, chunks without their length byte).
    std::string_view value;
    std::uint32_t begin = 0;      // first byte of the tag
    std::uint32_t valueBegin = 0; // first byte of the value line (ASCII) or value (binary)
    std::uint32_t end = 0;        // first byte after the tag
    std::int64_t line = 0;        // 1-based line of the group code
};

class TagReader {
public:
    // Reads bytes[begin, end); the first tag's group code is on line firstLine. file names the
    // drawing in errors.
    TagReader(std::string_view bytes, std::uint32_t begin, std::uint32_t end, const TagFormat& format,
              std::int64_t firstLine, const std::string& file) noexcept
        : bytes_(bytes), pos_(begin), end_(end), line_(firstLine), format_(format), file_(file)
    {
    }

    // The next tag; false at the end of the range. Throws DxfError for a malformed tag.
    bool next(Tag& tag)
    {
        if (pos_ >= end_) {
            return false;
        }
        return format_.binary ? nextBinary(tag) : nextAscii(tag);
    }

    std::uint32_t position() const noexcept { return pos_; }
    std::int64_t line() const noexcept { return line_; }
    const std::string& file() const noexcept { return file_; }
    const TagFormat& format() const noexcept { return format_; }

    // Value conversions; each throws DxfError naming the tag's line when the value is not of
    // that kind. Reals must be finite.
    double real(const Tag& tag) const;
    std::int64_t integer(const Tag& tag) const;
    // An integer that must lie in [low, high].
    int integer(const Tag& tag, int low, int high) const;
    // The bytes of a string value (in the file's encoding).
    std::string_view string(const Tag& tag) const;

    [[noreturn]] void fail(const Tag& tag, UserText what) const;
    [[noreturn]] void failAt(std::int64_t line, int code, UserText what) const;

private:
    bool nextAscii(Tag& tag);
    bool nextBinary(Tag& tag);

    std::string_view bytes_;
    std::uint32_t pos_;
    std::uint32_t end_;
    std::int64_t line_;
    TagFormat format_;
    const std::string& file_;
};

// Writes tags in a file's format. Values given as text are already in the file's encoding.
class TagWriter {
public:
    TagWriter(std::string& out, const TagFormat& format) noexcept : out_(out), format_(format) {}

    void string(int code, std::string_view value);
    void real(int code, double value);
    void integer(int code, std::int64_t value);
    void handle(int code, std::uint64_t value);
    // x, y (and z when given) under codes base, base + 10, base + 20.
    void point(int base, double x, double y);
    void point(int base, double x, double y, double z);
    // A tag read from the same format, copied byte for byte.
    void copy(std::string_view bytes, const Tag& tag);
    // A tag read from the same format with a new value (text in the file's encoding, or a
    // number), keeping the group code as written.
    void replaceString(std::string_view bytes, const Tag& tag, std::string_view value);
    void replaceReal(std::string_view bytes, const Tag& tag, double value);
    void replaceInteger(std::string_view bytes, const Tag& tag, std::int64_t value);

private:
    void code(int code);
    void lineEnd();
    void stringValue(std::string_view value);
    void realValue(double value);
    void integerValue(int code, std::int64_t value);

    std::string& out_;
    const TagFormat& format_;
};

// A value for an error message: in double quotes, control characters escaped ("\x1b"), cut
// after 40 bytes.
std::string quoted(std::string_view value);

// Shortest text that reads back as the same double, always with a decimal point or exponent.
std::string formatReal(double value);
// Upper-case hex without leading zeros ("0" for zero).
std::string formatHandle(std::uint64_t value);
// A hex handle; empty optional when the text is not one.
bool parseHandle(std::string_view text, std::uint64_t& value) noexcept;

} // namespace torvane::dxf::detail
