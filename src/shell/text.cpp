/*
 * Decodes UTF-8 into code points and builds UTF-16 lengths, splits, conversions, ordinal
 * comparison and case-insensitive comparison on that one decoder. decodeChecked checks the lead
 * byte and narrows the range of the first continuation byte, so overlong forms, surrogates and
 * values above U+10FFFF each become U+FFFD. Both comparisons skip the bytes the texts share, back
 * up to a character start, then decode both texts in step and compare a key of each character: the
 * UTF-16 order key, or foldCase. The case fold is split by script block into range rules and a few
 * single exceptions.
 */
#include "shell/text.h"

#include <algorithm>
#include <cstdint>

namespace torvane {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

unsigned byteAt(std::string_view text, std::size_t pos) noexcept
{
    return static_cast<unsigned char>(text[pos]);
}

bool isContinuation(unsigned byte) noexcept
{
    return (byte & 0xC0U) == 0x80U;
}

// Decodes one character; `valid` turns false for an ill-formed sequence, which gives U+FFFD.
char32_t decodeChecked(std::string_view text, std::size_t& pos, bool& valid) noexcept
{
    // The lead byte is consumed even when it is invalid, so pos always advances by at least one.
    const unsigned lead = byteAt(text, pos++);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    char32_t c = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII; they fall to the else branch along with
    // F5..FF and stray continuation bytes 80..BF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0FU;
        // E0 80 80 would be an overlong U+0000, so after E0 the next byte must be A0..BF, which
        // makes E0 A0 80 (U+0800) the smallest. ED A0 80 would be the surrogate U+D800.
        low = lead == 0xE0 ? 0xA0 : low;   // no overlong forms
        high = lead == 0xED ? 0x9F : high; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07U;
        // F0 90 80 80 is U+10000, the smallest four-byte value, and F4 8F BF BF is U+10FFFF, the
        // largest.
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high; // nothing beyond U+10FFFF
    } else {
        valid = false;
        return kReplacement;
    }
    for (; more > 0; --more) {
        // Past the end a 0 is read, which fails the range check. A bad byte is not consumed, so it
        // is read again as a lead: E2 82 41 gives U+FFFD for E2 82, then 'A'.
        const unsigned next = pos < text.size() ? byteAt(text, pos) : 0;
        if (next < low || next > high) {
            valid = false;
            return kReplacement;
        }
        // Only the first continuation byte has a narrowed range; any later ones take 80..BF.
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3FU);
        ++pos;
    }
    return c;
}

// Position from which two texts can be decoded side by side: a character start at or before
// their first differing byte. A byte that is not a continuation byte always starts a character,
// and both texts hold the same bytes before the difference.
std::size_t commonCharacterStart(std::string_view a, std::string_view b) noexcept
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    (void)ib;
    auto pos = static_cast<std::size_t>(ia - a.begin());
    // This always backs up at least one byte: "ab" against "ac" differ at 1 and start from 0, with
    // 'a' decoded twice to the same key.
    while (pos > 0) {
        --pos;
        if (!isContinuation(byteAt(a, pos))) {
            break;
        }
    }
    return pos;
}

// Sort key that puts code points in UTF-16 code unit order: the characters beyond U+FFFF
// (surrogates D800..DFFF) come between U+D7FF and U+E000.
std::uint32_t utf16OrderKey(char32_t c) noexcept
{
    // U+E000 gives 0x1F000, above the key of U+10FFFF, matching UTF-16 where unit E000 sorts after
    // the surrogates D800..DFFF.
    return c >= 0xE000 && c <= 0xFFFF ? static_cast<std::uint32_t>(c) + 0x110000U : static_cast<std::uint32_t>(c);
}

char32_t foldLatin(char32_t c) noexcept
{
    if (c < 0x80) {
        return foldAsciiCase(c);
    }
    if (c < 0x100) {
        if (c == 0xB5) {
            return 0x3BC;
        }
        // C0..DE except D7 (the multiplication sign) are capitals one 0x20 below their small
        // letters: C9 gives E9. DF and the small letters stay.
        return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? c + 0x20 : c;
    }
    // Latin Extended-A: upper/lower pairs, even-odd except in 0139..0148 and 0179..017E.
    switch (c) {
    // These code points do not follow the pairing rule below, so they are mapped one by one.
    case 0x130:
        return 'i';
    case 0x131:
    case 0x138:
    case 0x149:
        return c;
    case 0x178:
        return 0xFF;
    case 0x17F:
        return 's';
    default:
        break;
    }
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // Only capitals move, by one: 0x100 (even) gives 0x101, while in the odd ranges 0x139 gives
    // 0x13A.
    const bool isUpper = oddUpper ? (c & 1U) != 0 : (c & 1U) == 0;
    return isUpper ? c + 1 : c;
}

char32_t foldGreek(char32_t c) noexcept
{
    // Capitals 391..3AB move up 0x20 to 3B1..3CB; 3A2 is left as it is.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
        return c + 0x20;
    }
    switch (c) {
    case 0x386:
        return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
        // 388..38A move up 0x25 to 3AD..3AF; 38E and 38F below move up 0x3F to 3CD and 3CE.
        return c + 0x25;
    case 0x38C:
        return 0x3CC;
    case 0x38E:
    case 0x38F:
        return c + 0x3F;
    case 0x3C2:
        return 0x3C3;
    default:
        break;
    }
    // In 3D8..3EF the even code point is the capital of each pair.
    if (c >= 0x3D8 && c <= 0x3EF && (c & 1U) == 0) {
        return c + 1;
    }
    return c;
}

char32_t foldCyrillic(char32_t c) noexcept
{
    // Called only for 400..52F, so this branch is 400..40F, moving up to 450..45F; the next is
    // 410..42F, moving up to 430..44F.
    if (c < 0x410) {
        return c + 0x50;
    }
    if (c < 0x430) {
        return c + 0x20;
    }
    if (c == 0x4C0) {
        return 0x4CF;
    }
    // In 4C1..4CE the odd code point is the capital.
    if (c >= 0x4C1 && c <= 0x4CE) {
        return (c & 1U) != 0 ? c + 1 : c;
    }
    const bool paired = (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
    return paired && (c & 1U) == 0 ? c + 1 : c;
}

int sign(int value) noexcept
{
    return (value > 0) - (value < 0);
}

// Compares two texts character by character by key(code point); a prefix is smaller.
template <typename Key> int compareByCharacters(std::string_view a, std::string_view b, Key key)
{
    // Both texts hold the same bytes before this position, so both indices start from it.
    std::size_t i = commonCharacterStart(a, b);
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        const auto ka = key(decodeUtf8(a, i));
        const auto kb = key(decodeUtf8(b, j));
        if (ka != kb) {
            return ka < kb ? -1 : 1;
        }
    }
    // One or both texts ran out: the one with characters left is larger, and both running out
    // together gives 0.
    return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
}

} // namespace

char32_t decodeUtf8Sequence(std::string_view text, std::size_t& pos) noexcept
{
    bool valid = true;
    return decodeChecked(text, pos, valid);
}

char32_t foldCaseBeyondAscii(char32_t c) noexcept
{
    // The range below 0x180 also covers ASCII, which foldLatin passes to foldAsciiCase.
    if (c < 0x180) {
        return foldLatin(c);
    }
    if (c >= 0x386 && c <= 0x3EF) {
        return foldGreek(c);
    }
    if (c >= 0x400 && c <= 0x52F) {
        return foldCyrillic(c);
    }
    // Full-width A..Z move up to full-width a..z.
    if (c >= 0xFF21 && c <= 0xFF3A) {
        return c + 0x20;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    // For example 0xD800 becomes U+FFFD, written as EF BF BD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example U+00E9 gives C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view text) noexcept
{
    bool valid = true;
    std::size_t pos = 0;
    while (valid && pos < text.size()) {
        if (byteAt(text, pos) < 0x80) {
            ++pos;
        } else {
            // On the first ill-formed sequence valid turns false and the loop stops.
            decodeChecked(text, pos, valid);
        }
    }
    return valid;
}

std::string toValidUtf8(std::string_view text)
{
    // Well-formed input is copied as it is, without decoding it.
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    // Each U+FFFD takes three bytes and may replace a single byte, so the output can be longer
    // than the input.
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        appendUtf8(out, decodeUtf8(text, pos));
    }
    return out;
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (byteAt(text, pos) < 0x80) {
            ++pos;
            ++units;
        } else {
            units += decodeUtf8(text, pos) > 0xFFFF ? 2 : 1;
        }
    }
    return units;
}

std::pair<std::string, std::string> splitAtUtf16(std::string_view text, std::size_t units)
{
    std::size_t taken = 0;
    std::size_t pos = 0;
    // The loop stops once taken reaches units. For "a😀b" with units 2, 'a' gives 1 and 😀 gives 3,
    // so the first part is "a😀".
    while (pos < text.size() && taken < units) {
        taken += decodeUtf8(text, pos) > 0xFFFF ? 2 : 1;
    }
    return {std::string(text.substr(0, pos)), std::string(text.substr(pos))};
}

int compareOrdinalUtf16(std::string_view a, std::string_view b)
{
    // The common case, sorting wire numbers and sheet names: the texts first differ in two ASCII
    // characters (or one is a prefix of the other), whose order is that of their bytes.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const bool aEnded = ia == a.end();
    const bool bEnded = ib == b.end();
    // Texts that both end are byte-equal; otherwise the one that ended is a prefix of the other
    // and is smaller.
    if (aEnded || bEnded)
        return aEnded == bEnded ? 0 : (aEnded ? -1 : 1);
    const auto x = static_cast<unsigned char>(*ia);
    const auto y = static_cast<unsigned char>(*ib);
    // For two differing ASCII bytes the byte order is the UTF-16 order; any other byte needs the
    // characters decoded.
    if (x < 0x80 && y < 0x80)
        return x < y ? -1 : 1;
    return compareByCharacters(a, b, utf16OrderKey);
}

int compareTextNoCase(std::string_view a, std::string_view b)
{
    // Ties under foldCase go to ordinal order, which puts "A" before "a". The final byte
    // comparison orders texts whose different ill-formed bytes all decode to U+FFFD.
    if (const int folded = compareByCharacters(a, b, foldCase); folded != 0) {
        return folded;
    }
    const int ordinal = compareOrdinalUtf16(a, b);
    return ordinal != 0 ? ordinal : sign(a.compare(b));
}

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = decodeUtf8(utf8, pos);
        if (c > 0xFFFF) {
            // U+1F600 minus 0x10000 is 0xF600: its top ten bits 0x3D give D83D and its low ten
            // bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size() * 3);
    for (std::size_t k = 0; k < utf16.size(); ++k) {
        const char32_t unit = utf16[k];
        // The pair is combined only when a low surrogate follows; k + 1 is checked against the
        // size first.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < utf16.size() && utf16[k + 1] >= 0xDC00 &&
            utf16[k + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[k + 1] - 0xDC00U));
            ++k;
        } else {
            appendUtf8(out, unit); // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

} // namespace torvane
