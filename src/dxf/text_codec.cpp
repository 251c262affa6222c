/*
 * Converts DXF string values between the file's encoding and UTF-8, and reduces drawing text codes
 * to plain text. At construction TextCodec picks either UTF-8 or a CodePage, trying the named
 * encoding, then CP1252, then falling back to UTF-8. decode converts bytes and then expands \U+
 * and \M+ escapes; encode goes the other way and writes \U+ escapes for characters the page cannot
 * hold, which decode reads back. displayText and mtextPlain are free functions that share no state
 * with the codec.
 */
#include "dxf/text_codec.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "shell/code_page.h"
#include "shell/text.h"

namespace torvane::dxf::detail {
namespace {

// Pure ASCII text needs no conversion in either direction, so both directions use this as a fast
// path.
bool isAscii(std::string_view text) noexcept
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The value of `digits` hex digits at text[pos]; -1 when they are not all there.
long hexAt(std::string_view text, std::size_t pos, std::size_t digits) noexcept
{
    if (pos + digits > text.size()) {
        return -1;
    }
    unsigned value = 0;
    const char* first = text.data() + pos;
    // The ptr check rejects a run cut short by a non-hex character such as "00G1", and an unsigned
    // parse accepts no sign, so four hex digits give 0 to 0xFFFF.
    const auto [ptr, ec] = std::from_chars(first, first + digits, value, 16);
    return ec == std::errc() && ptr == first + digits ? static_cast<long>(value) : -1;
}

// Maps the character after \M+ to a code page name; any other character gives nullptr, and
// resolveEscapes then keeps the escape as written.
const char* mifCodePage(char n) noexcept
{
    switch (n) {
    case '1':
        return "CP932";
    case '2':
        return "CP950";
    case '3':
        return "CP949";
    case '4':
        return "CP1361";
    case '5':
        return "CP936";
    default:
        return nullptr;
    }
}

// Writes \U+ followed by at least four upper-case hex digits, zero-padded on the left: 0xE9
// becomes \U+00E9.
void appendEscape(std::string& out, unsigned unit)
{
    std::array<char, 8> hex{};
    const auto [ptr, ec] = std::to_chars(hex.data(), hex.data() + hex.size(), unit, 16);
    const auto length = static_cast<std::size_t>(ptr - hex.data());
    out += "\\U+";
    out.append(4 - std::min<std::size_t>(length, 4), '0');
    for (std::size_t i = 0; i < length; ++i) {
        const char c = hex[i];
        out.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
    }
}

} // namespace

// A unicode file always uses UTF-8 and has no page. Otherwise the given encoding is tried first,
// then CP1252; an empty name is skipped, and a name that CodePage rejects by throwing falls
// through to the next. If neither loads, the codec works as unicode.
TextCodec::TextCodec(bool unicode, const std::string& encoding) : unicode_(unicode)
{
    if (unicode_) {
        encoding_ = "UTF-8";
        return;
    }
    for (const std::string& name : {encoding, std::string("CP1252")}) {
        if (name.empty()) {
            continue;
        }
        try {
            page_ = std::make_unique<CodePage>(name);
            encoding_ = name;
            return;
        } catch (const std::exception&) {
            // try the next one
        }
    }
    encoding_ = "UTF-8";
    unicode_ = true;
}

TextCodec::~TextCodec() = default;

std::string TextCodec::toUtf8(std::string_view raw) const
{
    if (isAscii(raw)) {
        return std::string(raw);
    }
    // With no page (unicode mode), bytes go through toValidUtf8 instead of a code page.
    return page_ ? page_->toUtf8(raw) : toValidUtf8(raw);
}

std::string TextCodec::decode(std::string_view raw) const
{
    std::string text = toUtf8(raw);
    // Text without a backslash holds no escapes, so the rebuild is skipped.
    if (text.find('\\') != std::string::npos) {
        resolveEscapes(text);
    }
    return text;
}

// Copies text up to each backslash, then tries \U+ with four hex digits and \M+ with a page digit
// and four hex digits. Anything else, a malformed escape included, keeps the backslash and moves
// one character on, so what follows is copied as plain text. A high surrogate followed by a \U+
// low surrogate becomes one code point: \U+D83D\U+DE00 gives 0x1F600.
void TextCodec::resolveEscapes(std::string& text) const
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t slash = text.find('\\', pos);
        if (slash == std::string::npos) {
            break;
        }
        out.append(text, pos, slash - pos);
        pos = slash;
        if (text.compare(pos, 3, "\\U+") == 0) {
            const long unit = hexAt(text, pos + 3, 4);
            if (unit >= 0) {
                auto codePoint = static_cast<char32_t>(unit);
                pos += 7;
                if (unit >= 0xD800 && unit <= 0xDBFF && text.compare(pos, 3, "\\U+") == 0) {
                    const long low = hexAt(text, pos + 3, 4);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<char32_t>(low) - 0xDC00);
                        pos += 7;
                    }
                }
                appendUtf8(out, codePoint);
                continue;
            }
        } else if (text.compare(pos, 3, "\\M+") == 0 && pos + 3 < text.size()) {
            const char* page = mifCodePage(text[pos + 3]);
            const long code = hexAt(text, pos + 4, 4);
            if (page && code >= 0) {
                // The four hex digits are split into a high and a low byte and converted as a
                // two-byte sequence in that page; \M+18140 gives the bytes 0x81 0x40 in CP932.
                const std::array<char, 2> bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                try {
                    out += CodePage(page).toUtf8(std::string_view(bytes.data(), bytes.size()));
                    // Eight characters make up \M+, the page digit and four hex digits.
                    pos += 8;
                    continue;
                } catch (const std::exception&) {
                    // the system lacks that code page: keep the escape as written
                }
            }
        }
        out.push_back('\\');
        ++pos;
    }
    // Appends the tail after the last backslash, or the whole text if the loop broke early.
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

// Unicode codecs only pass the text through toValidUtf8. With a page, all-ASCII text and text the
// page can encode as a whole are converted in one step. Otherwise each UTF-8 sequence is handled
// alone: ASCII is copied, encodable characters are converted, and the rest become \U+ escapes,
// with code points above 0xFFFF split into a surrogate pair, so U+1F600 becomes \U+D83D\U+DE00.
std::string TextCodec::encode(std::string_view utf8) const
{
    if (unicode_ || !page_) {
        return toValidUtf8(utf8);
    }
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    if (page_->canEncode(utf8)) {
        return page_->fromUtf8(utf8);
    }
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t c = decodeUtf8(utf8, pos);
        const std::string_view one = utf8.substr(start, pos - start);
        if (c < 0x80) {
            out.append(one);
        } else if (c != 0xFFFD && page_->canEncode(one)) {
            out += page_->fromUtf8(one);
        } else if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            appendEscape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
            appendEscape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        } else {
            appendEscape(out, static_cast<unsigned>(c));
        }
    }
    return out;
}

// Expands %% codes. d, p and c in either case become the fixed characters below, %%% gives one
// '%', and o, u and k are dropped. A digit starts up to three decimal digits read as a code point,
// so %%176 gives U+00B0. An unknown character keeps all three characters.
std::string displayText(std::string_view text)
{
    if (text.find("%%") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // A "%%" needs a third character, so one at the very end is copied unchanged.
        if (text.compare(pos, 2, "%%") != 0 || pos + 2 >= text.size()) {
            out.push_back(text[pos++]);
            continue;
        }
        const char c = text[pos + 2];
        pos += 3;
        switch (c) {
        case 'd':
        case 'D':
            out += "\u00B0";
            break;
        case 'p':
        case 'P':
            out += "\u00B1";
            break;
        case 'c':
        case 'C':
            out += "\u2300";
            break;
        case '%':
            out.push_back('%');
            break;
        case 'o':
        case 'O':
        case 'u':
        case 'U':
        case 'k':
        case 'K':
            break;
        default:
            if (c >= '0' && c <= '9') {
                unsigned code = 0;
                // Parsing starts at the digit already taken as c and reads at most three digits;
                // pos then moves to the first character not parsed.
                const char* first = text.data() + pos - 1;
                const char* last = text.data() + std::min(text.size(), pos + 2);
                const auto [ptr, ec] = std::from_chars(first, last, code);
                appendUtf8(out, static_cast<char32_t>(code));
                pos = static_cast<std::size_t>(ptr - text.data());
            } else {
                out += "%%";
                out.push_back(c);
            }
            break;
        }
    }
    return out;
}

std::string mtextPlain(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Returns the text from pos up to the next end character and moves pos past it; if none is
    // found, the rest of the text is taken.
    const auto skipTo = [&](char end) {
        const std::size_t found = text.find(end, pos);
        const std::string_view argument = text.substr(pos, found == std::string_view::npos ? found : found - pos);
        pos = found == std::string_view::npos ? text.size() : found + 1;
        return argument;
    };
    while (pos < text.size()) {
        const char c = text[pos++];
        // Only unescaped braces reach this check; an escaped brace is consumed below as the
        // character after a backslash.
        if (c == '{' || c == '}') {
            continue;
        }
        if (c == '^' && pos < text.size()) {
            const char next = text[pos];
            if (next == 'J' || next == 'M') {
                out.push_back('\n');
                ++pos;
                continue;
            }
            if (next == 'I') {
                out.push_back(' ');
                ++pos;
                continue;
            }
        }
        if (c != '\\' || pos >= text.size()) {
            out.push_back(c);
            continue;
        }
        const char code = text[pos++];
        switch (code) {
        case 'P':
        case 'X':
        case 'N':
            out.push_back('\n');
            break;
        case '~':
            out.push_back(' ');
            break;
        case '\\':
        case '{':
        case '}':
            out.push_back(code);
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': {
            std::string stacked(skipTo(';'));
            std::replace_if(
                stacked.begin(), stacked.end(), [](char s) { return s == '^' || s == '#'; }, '/');
            out += stacked;
            break;
        }
        case 'f':
        case 'F':
        case 'H':
        case 'W':
        case 'Q':
        case 'T':
        case 'A':
        case 'C':
        case 'c':
        case 'p':
            skipTo(';');
            break;
        default:
            out.push_back('\\');
            out.push_back(code);
            break;
        }
    }
    return out;
}

} // namespace torvane::dxf::detail
