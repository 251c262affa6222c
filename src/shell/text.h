// Text helpers for behaviour defined in UTF-16 code units, on UTF-8 std::string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace torvane {

// Number of UTF-16 code units the text takes (characters beyond U+FFFF count two).
std::size_t utf16Length(std::string_view text);

// Splits after `units` UTF-16 code units: {first units, the rest}. A cut that would fall inside
// a surrogate pair keeps the pair whole in the first part.
std::pair<std::string, std::string> splitAtUtf16(std::string_view text, std::size_t units);

// Ordinal comparison by UTF-16 code unit values: <0, 0, >0. A prefix is smaller.
int compareOrdinalUtf16(std::string_view a, std::string_view b);

// Case-insensitive comparison for sorting lists of names: <0, 0, >0.
int compareTextNoCase(std::string_view a, std::string_view b);

// UTF-16 <-> UTF-8 for the edges (COM, Qt). Invalid input becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);

}  // namespace torvane
