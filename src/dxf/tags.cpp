/*
 * Splits a DXF byte range into tags, converts their values on demand, and writes tags back in
 * ASCII or binary form. TagReader::next hands off to nextAscii or nextBinary, which fill a Tag
 * with byte offsets, the line of its group code and a view of its value. real and integer then
 * read that view according to the reader's TagFormat and the valueType of the group code.
 * TagWriter appends to a shared output string, writing the group code first and the value second.
 * The replace methods reuse a read tag's bytes up to valueBegin so that only the value changes,
 * and every reading error leaves through failAt as a DxfError.
 */
#include "dxf/tags.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/error.h"

namespace torvane::dxf::detail {
namespace {

// load and store copy raw bytes in host order, so the build requires a little-endian host to match
// binary files without swapping bytes.
static_assert(std::endian::native == std::endian::little, "binary DXF values are read as little-endian");

// Counting '\r' as blank lets trim drop the CR of a CR LF line end from a code line or value.
bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) noexcept
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Copies sizeof(T) bytes with no alignment requirement; callers rely on nextBinary having sized
// the value from the same valueType, so enough bytes are there.
template <class T> T load(std::string_view bytes) noexcept
{
    T value{};
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// Appends the value's bytes in host order, which the static_assert pins to little-endian.
template <class T> void store(std::string& out, T value)
{
    char buffer[sizeof(T)];
    std::memcpy(buffer, &value, sizeof(T));
    out.append(buffer, sizeof(T));
}

} // namespace

// Bytes below 0x20 and byte 0x7F become \x and two lower-case hex digits, so 0x1b becomes \x1b;
// all other bytes are copied unchanged. Only the first 40 bytes are shown, and "..." marks a cut.
std::string quoted(std::string_view value)
{
    constexpr std::size_t shown = 40;
    std::string text = "\"";
    for (const char c : value.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr std::string_view digits = "0123456789abcdef";
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 15];
        } else {
            text += c;
        }
    }
    if (value.size() > shown) {
        text += "...";
    }
    return text + "\"";
}

// Maps a group code to how its value is stored, by code range; any code outside the listed ranges,
// negative ones included, is a string. Binary reading sizes values from this, and the converters
// and integerValue pick their byte width from it, so reader and writer agree. Example: 40 gives
// Real, 70 Int16, 90 Int32, 160 Int64, 290 Bool, 1004 Chunk and 1000 String.
ValueType valueType(int code) noexcept
{
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059)) {
        return ValueType::Real;
    }
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070)) {
        return ValueType::Int16;
    }
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071) {
        return ValueType::Int32;
    }
    if (code >= 160 && code <= 169) {
        return ValueType::Int64;
    }
    if (code >= 290 && code <= 299) {
        return ValueType::Bool;
    }
    if ((code >= 310 && code <= 319) || code == 1004) {
        return ValueType::Chunk;
    }
    return ValueType::String;
}

// Reads two lines: the group code line, trimmed and parsed as a whole decimal number in the 16-bit
// signed range, then the value line. A code line with nothing after it fails, but a last value
// with no newline is accepted and runs to end_.
bool TagReader::nextAscii(Tag& tag)
{
    const char* const base = bytes_.data();
    tag.begin = pos_;
    tag.line = line_;
    // The memchr search is bounded by end_, so it never leaves the reader's range.
    const void* found = std::memchr(base + pos_, '\n', end_ - pos_);
    const std::uint32_t codeEnd = found ? static_cast<std::uint32_t>(static_cast<const char*>(found) - base) : end_;
    const std::string_view codeText = trim(std::string_view(base + pos_, codeEnd - pos_));
    int code = 0;
    const auto [ptr, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (ec != std::errc() || ptr != codeText.data() + codeText.size() || codeText.empty() || code < -32768 ||
        code > 32767) {
        failAt(line_, -1, UserText(USER_TEXT("torvane", "invalid group code %1"), quoted(codeText)));
    }
    tag.code = code;
    // This holds both when no newline was found (codeEnd equals end_) and when the newline is the
    // range's last byte; either way no value byte follows.
    if (codeEnd + 1 >= end_) {
        failAt(line_, code, UserText(USER_TEXT("torvane", "the file ends before the value")));
    }
    pos_ = codeEnd + 1;
    tag.valueBegin = pos_;
    found = std::memchr(base + pos_, '\n', end_ - pos_);
    std::uint32_t valueEnd = found ? static_cast<std::uint32_t>(static_cast<const char*>(found) - base) : end_;
    // pos_ moves past the newline so the next tag starts on the following line; with no newline
    // the range is used up and next returns false.
    pos_ = found ? valueEnd + 1 : end_;
    // Only one CR before the newline is dropped; other trailing blanks stay part of a
    // non-structure value.
    if (valueEnd > tag.valueBegin && base[valueEnd - 1] == '\r') {
        --valueEnd;
    }
    // A structure value (entity type, SECTION, ENDSEC, EOF) is read without the blanks some
    // writers leave after it; the bytes stay as written.
    while (code == 0 && valueEnd > tag.valueBegin && (base[valueEnd - 1] == ' ' || base[valueEnd - 1] == '\t')) {
        --valueEnd;
    }
    // The value views bytes_, so it stays valid only as long as the caller's buffer does.
    tag.value = std::string_view(base + tag.valueBegin, valueEnd - tag.valueBegin);
    tag.end = pos_;
    line_ += 2;
    return true;
}

// Reads the group code in the width set by format_.codeBytes, then a value whose size follows from
// valueType: fixed widths for numbers and booleans, a length byte for chunks, and a scan to NUL
// for strings. next already ensures one byte remains, so a 1-byte code needs no check. Every
// further read goes through need, which throws with code -1 while the code itself is incomplete.
bool TagReader::nextBinary(Tag& tag)
{
    const auto need = [&](std::uint32_t count, int code) {
        if (end_ - pos_ < count) {
            failAt(line_, code, UserText(USER_TEXT("torvane", "the file ends inside a tag")));
        }
    };
    tag.begin = pos_;
    tag.line = line_;
    int code = 0;
    if (format_.codeBytes == 1) {
        code = static_cast<unsigned char>(bytes_[pos_]);
        ++pos_;
        // 255 is an escape that is followed by the code as a 2-byte signed value, so codes above
        // 254 fit; the bytes FF E8 03 give code 1000.
        if (code == 255) {
            need(2, -1);
            code = load<std::int16_t>(bytes_.substr(pos_, 2));
            pos_ += 2;
        }
    } else {
        need(2, -1);
        code = load<std::int16_t>(bytes_.substr(pos_, 2));
        pos_ += 2;
    }
    tag.code = code;
    tag.valueBegin = pos_;
    std::uint32_t size = 0;
    switch (valueType(code)) {
    case ValueType::Real:
    case ValueType::Int64:
        size = 8;
        break;
    case ValueType::Int32:
        size = 4;
        break;
    case ValueType::Int16:
        size = 2;
        break;
    case ValueType::Bool:
        size = 1;
        break;
    // The length byte allows 0 to 255 value bytes; it lies between valueBegin and the value and is
    // not part of tag.value.
    case ValueType::Chunk: {
        need(1, code);
        size = static_cast<unsigned char>(bytes_[pos_]);
        ++pos_;
        break;
    }
    // A string runs to the next NUL within the range; pos_ skips the NUL, which is not part of the
    // value. The early return bypasses the shared size check below.
    case ValueType::String: {
        const void* nul = std::memchr(bytes_.data() + pos_, '\0', end_ - pos_);
        if (!nul) {
            failAt(line_, code, UserText(USER_TEXT("torvane", "the file ends inside a text value")));
        }
        size = static_cast<std::uint32_t>(static_cast<const char*>(nul) - bytes_.data()) - pos_;
        tag.value = bytes_.substr(pos_, size);
        pos_ += size + 1;
        tag.end = pos_;
        line_ += 2;
        return true;
    }
    }
    // Throws if fewer than size bytes remain, so a value cut off by the end of the range is
    // reported rather than read short.
    need(size, code);
    tag.value = bytes_.substr(pos_, size);
    pos_ += size;
    tag.end = pos_;
    line_ += 2;
    return true;
}

// In binary files only Real codes hold 8-byte doubles; integer and boolean codes are widened
// through integer, and string and chunk codes fail. ASCII values are trimmed and a leading '+' is
// removed, since from_chars does not accept one; the whole text must then parse, so "  +2.5" gives
// 2.5. Text that from_chars reads as infinity or NaN is rejected by the finiteness check.
double TagReader::real(const Tag& tag) const
{
    double value = 0.0;
    if (format_.binary) {
        switch (valueType(tag.code)) {
        case ValueType::Real:
            value = load<double>(tag.value);
            break;
        case ValueType::String:
        case ValueType::Chunk:
            fail(tag, UserText(USER_TEXT("torvane", "the value is not a number")));
        // Returns directly, skipping the finiteness check, which a converted integer always
        // passes.
        default:
            return static_cast<double>(integer(tag));
        }
    } else {
        std::string_view text = trim(tag.value);
        if (!text.empty() && text.front() == '+') {
            text.remove_prefix(1);
        }
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
            fail(tag, UserText(USER_TEXT("torvane", "value %1 is not a number"), quoted(tag.value)));
        }
    }
    if (!std::isfinite(value)) {
        fail(tag, UserText(USER_TEXT("torvane", "value is not a finite number")));
    }
    return value;
}

// Binary integer and boolean values are read at their stored width, and a boolean gives its byte's
// value from 0 to 255. Binary reals must be whole and below 9.0e15 in magnitude. ASCII text and
// binary string values are parsed as decimal, with a whole-real fallback.
std::int64_t TagReader::integer(const Tag& tag) const
{
    if (format_.binary) {
        switch (valueType(tag.code)) {
        case ValueType::Int16:
            return load<std::int16_t>(tag.value);
        case ValueType::Int32:
            return load<std::int32_t>(tag.value);
        case ValueType::Int64:
            return load<std::int64_t>(tag.value);
        case ValueType::Bool:
            return static_cast<unsigned char>(tag.value[0]);
        default:
            break;
        }
    }
    // Only ASCII text is trimmed; a binary string's bytes are taken exactly as stored.
    std::string_view text = format_.binary && valueType(tag.code) == ValueType::String ? tag.value : trim(tag.value);
    if (format_.binary && valueType(tag.code) == ValueType::Real) {
        const double value = real(tag);
        // Wholeness is tested with floor: 3.0 gives 3, while 3.5 or 1e16 fail.
        if (value == std::floor(value) && std::abs(value) < 9.0e15) {
            return static_cast<std::int64_t>(value);
        }
        fail(tag, UserText(USER_TEXT("torvane", "value is not an integer")));
    }
    // from_chars rejects a leading '+', so it is removed first; "+12" gives 12.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) {
        return value;
    }
    // Some writers put reals where integers belong ("1.0"); take them when they are whole.
    double real = 0.0;
    // For example "-2.0e1" gives -20, while "1.5" fails with the value quoted in the message.
    const auto [rptr, rec] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (rec == std::errc() && rptr == text.data() + text.size() && !text.empty() && std::isfinite(real) &&
        real == std::floor(real) && std::abs(real) < 9.0e15) {
        return static_cast<std::int64_t>(real);
    }
    // fail is [[noreturn]], so the function has no path that falls off its end.
    fail(tag, UserText(USER_TEXT("torvane", "value %1 is not an integer"), quoted(tag.value)));
}

// The 64-bit value is checked against [low, high] before narrowing, so the cast to int cannot
// wrap; with low 0 and high 6, both 7 and 70000 fail.
int TagReader::integer(const Tag& tag, int low, int high) const
{
    const std::int64_t value = integer(tag);
    if (value < low || value > high) {
        fail(tag, UserText(USER_TEXT("torvane", "value %1 is out of range [%2, %3]"), value, low, high));
    }
    return static_cast<int>(value);
}

std::string_view TagReader::string(const Tag& tag) const
{
    return tag.value;
}

void TagReader::fail(const Tag& tag, UserText what) const
{
    failAt(tag.line, tag.code, std::move(what));
}

// Every reading error ends here; code -1 marks an error found before the group code was known.
void TagReader::failAt(std::int64_t line, int code, UserText what) const
{
    throw DxfError(file_, line, code, std::move(what));
}

// --- Writing -----------------------------------------------------------------------------------

std::string formatReal(double value)
{
    // to_chars with no format gives the shortest text that reads back as the same double; a failed
    // conversion leaves the text empty.
    std::array<char, 32> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), ec == std::errc() ? ptr : buffer.data());
    // ".0" is added unless the text has a point, an exponent or an 'n' (as in inf and nan): 3
    // becomes "3.0", while 1e+20 stays as is.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// to_chars writes lower-case hex, which the loop upper-cases: 42 becomes "2A".
std::string formatHandle(std::uint64_t value)
{
    std::array<char, 20> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16);
    std::string text(buffer.data(), ptr);
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Trims blanks, then requires the whole text to be hex digits; empty text, a sign, or a value
// above 64 bits returns false.
bool parseHandle(std::string_view text, std::uint64_t& value) noexcept
{
    text = trim(text);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// In binary, a 1-byte code writes 0 to 254 directly and anything else as 255 followed by a 2-byte
// code, mirroring nextBinary's escape, so 1000 becomes FF E8 03. In ASCII with paddedCodes, codes
// shorter than three characters are right-aligned: 0 becomes "  0", while 1000 is written as is.
void TagWriter::code(int code)
{
    if (format_.binary) {
        if (format_.codeBytes == 1) {
            if (code >= 0 && code < 255) {
                out_.push_back(static_cast<char>(code));
            } else {
                out_.push_back(static_cast<char>(255));
                store(out_, static_cast<std::int16_t>(code));
            }
        } else {
            store(out_, static_cast<std::int16_t>(code));
        }
        return;
    }
    std::array<char, 8> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), code);
    const auto length = static_cast<std::size_t>(ptr - buffer.data());
    if (format_.paddedCodes && length < 3) {
        out_.append(3 - length, ' ');
    }
    out_.append(buffer.data(), length);
    lineEnd();
}

void TagWriter::lineEnd()
{
    out_ += format_.crlf ? "\r\n" : "\n";
}

// The NUL in binary ends the string, matching nextBinary's scan for it.
void TagWriter::stringValue(std::string_view value)
{
    out_.append(value);
    if (format_.binary) {
        out_.push_back('\0');
    } else {
        lineEnd();
    }
}

void TagWriter::realValue(double value)
{
    if (format_.binary) {
        store(out_, value);
    } else {
        out_ += formatReal(value);
        lineEnd();
    }
}

// ASCII always writes decimal text. In binary the width follows the code's valueType, so the same
// value takes 2, 4 or 8 bytes; booleans become 0 or 1, Real codes get an 8-byte double, and other
// types get the decimal text as a string value. Values are narrowed with static_cast.
void TagWriter::integerValue(int code, std::int64_t value)
{
    if (!format_.binary) {
        out_ += std::to_string(value);
        lineEnd();
        return;
    }
    switch (valueType(code)) {
    case ValueType::Int16:
        store(out_, static_cast<std::int16_t>(value));
        break;
    case ValueType::Int32:
        store(out_, static_cast<std::int32_t>(value));
        break;
    case ValueType::Int64:
        store(out_, value);
        break;
    case ValueType::Bool:
        out_.push_back(static_cast<char>(value != 0 ? 1 : 0));
        break;
    case ValueType::Real:
        store(out_, static_cast<double>(value));
        break;
    default:
        stringValue(std::to_string(value));
        break;
    }
}

void TagWriter::string(int groupCode, std::string_view value)
{
    code(groupCode);
    stringValue(value);
}

void TagWriter::real(int groupCode, double value)
{
    code(groupCode);
    realValue(value);
}

void TagWriter::integer(int groupCode, std::int64_t value)
{
    code(groupCode);
    integerValue(groupCode, value);
}

// A handle is written as a string value of upper-case hex.
void TagWriter::handle(int groupCode, std::uint64_t value)
{
    string(groupCode, formatHandle(value));
}

// Base 10 writes codes 10 and 20, and the three-value overload adds 30.
void TagWriter::point(int base, double x, double y)
{
    real(base, x);
    real(base + 10, y);
}

void TagWriter::point(int base, double x, double y, double z)
{
    point(base, x, y);
    real(base + 20, z);
}

// Offsets come from the reader, so bytes must be the buffer the tag was read from; copying begin
// to end keeps its original code padding, line ends or NUL.
void TagWriter::copy(std::string_view bytes, const Tag& tag)
{
    out_.append(bytes.substr(tag.begin, tag.end - tag.begin));
}

// Copies the tag's code bytes up to valueBegin, including the code line's end in ASCII, then
// writes the new value in this writer's format, so that format must match the file the tag came
// from.
void TagWriter::replaceString(std::string_view bytes, const Tag& tag, std::string_view value)
{
    out_.append(bytes.substr(tag.begin, tag.valueBegin - tag.begin));
    stringValue(value);
}

void TagWriter::replaceReal(std::string_view bytes, const Tag& tag, double value)
{
    out_.append(bytes.substr(tag.begin, tag.valueBegin - tag.begin));
    realValue(value);
}

void TagWriter::replaceInteger(std::string_view bytes, const Tag& tag, std::int64_t value)
{
    out_.append(bytes.substr(tag.begin, tag.valueBegin - tag.begin));
    // The read tag's code picks the binary width of the new value.
    integerValue(tag.code, value);
}

} // namespace torvane::dxf::detail
