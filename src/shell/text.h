// Text helpers for behaviour defined in UTF-16 code units, on UTF-8 std::string.
//
// Every function here reads ill-formed UTF-8 as U+FFFD, one replacement for each maximal
// ill-formed subsequence (a stray byte, or the valid start of a sequence that breaks off), so
// counts, cuts and comparisons agree with what toUtf16 gives for the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace torvane {

// The out-of-line parts of decodeUtf8 and foldCase (below): a sequence that starts with a byte
// of 0x80 or above, and the fold of a character beyond ASCII.
char32_t decodeUtf8Sequence(std::string_view text, std::size_t& pos) noexcept;
char32_t foldCaseBeyondAscii(char32_t c) noexcept;

// Number of UTF-16 code units the text takes (characters beyond U+FFFF count two).
std::size_t utf16Length(std::string_view text);

// Splits after `units` UTF-16 code units: {first units, the rest}. A cut that would fall inside
// a surrogate pair keeps the pair whole in the first part. The parts are the original bytes.
std::pair<std::string, std::string> splitAtUtf16(std::string_view text, std::size_t units);

// Ordinal comparison by UTF-16 code unit values: <0, 0, >0. A prefix is smaller. This is not
// UTF-8 byte order: U+E000..U+FFFF sort after the characters beyond U+FFFF (whose surrogates
// are D800..DFFF). Texts that differ only in ill-formed bytes compare equal.
int compareOrdinalUtf16(std::string_view a, std::string_view b);

// Case-insensitive comparison for sorting lists of names: <0, 0, >0.
//
// This is the "user's locale order" of the tool, made the same on every machine: the texts are
// compared character by character by code point after foldCase. No other folding, no ignoring
// of punctuation, no numeric order: "10" < "9", "A1" < "b", "_" < "a". A text that is a prefix
// of another is smaller. Texts equal under foldCase are ordered by compareOrdinalUtf16 and at
// last by their bytes, so the order is total: the result is 0 only for identical texts, and
// "A" < "a" < "B".
int compareTextNoCase(std::string_view a, std::string_view b);

// UTF-16 <-> UTF-8 for the edges (COM, Qt). Invalid input becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);

// The character that starts at byte `pos`, moving `pos` past it; U+FFFD for an ill-formed
// sequence, which moves `pos` past that sequence (at least one byte). `pos` must be < size.
// This is the one UTF-8 decoder of the program: names, filters, masks and sorts all read
// characters through it, so they agree on what a character is.
inline char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    return decodeUtf8Sequence(text, pos);
}

// The one case-folding table of the program, a simple lower-case mapping of one character to
// one character. foldAsciiCase is its ASCII part (A to Z); foldCase covers ASCII, Latin-1,
// Latin Extended-A, basic Greek with its accented capitals (final sigma counts as sigma),
// Cyrillic with its extensions and the full-width Latin letters; U+00B5 MICRO SIGN counts as
// Greek mu, U+0130 (I with dot above) as "i" and U+017F LONG S as "s". Every other character is
// its own fold. The CAD's wildcard patterns, the list sort and the relay masks all fold here
// (the masks deliberately use only the ASCII part).
constexpr char32_t foldAsciiCase(char32_t c) noexcept
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

inline char32_t foldCase(char32_t c) noexcept
{
    return c < 0x80 ? foldAsciiCase(c) : foldCaseBeyondAscii(c);
}

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF give U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);
// True when the text is well-formed UTF-8.
bool isValidUtf8(std::string_view text) noexcept;
// The text with every ill-formed sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text);

} // namespace torvane
