// Block-name masks of the relay tally: comma-separated lists of wildcard masks that name the
// coil, A-contact and B-contact blocks.
//
// The list is split like a comma-text grid cell (shell/comma_text.h): commas and blanks end an
// entry, an entry in double quotes runs to its closing quote (a doubled quote stands for one),
// and a comma at the very end adds an empty entry. A mask matches the whole name:
//   *       any run of characters, also none
//   ?       exactly one character
//   [...]   one character of the set; "x-y" is a range, a leading "!" negates the set
//   other   itself; the letters a to z match without regard to case (nothing else is folded:
//           the masks take only the ASCII part of the case fold of shell/text.h, foldAsciiCase)
// A character is one Unicode character (not a byte) as decodeUtf8 reads it. An empty mask
// matches only the empty name. A reversed range ("[Z-A]") holds no character, as in the CAD's
// wildcard patterns: "[Z-A]" matches nothing, "[!Z-A]" any one character. A set that is not
// closed, that is empty, or that holds a range without a start or an end makes the mask
// malformed: MaskError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/error.h"

namespace torvane {

class MaskError : public Error {
public:
    using Error::Error;
};

// A mask list parsed once, matched many times.
class MaskList {
public:
    // source names where the list comes from (a setting's key) in error messages; may be empty.
    // Throws MaskError naming the malformed mask, the list and the fault.
    explicit MaskList(std::string_view maskList, std::string_view source = {});

    // True when the name matches at least one mask of the list; false for an empty list.
    bool matches(std::string_view name) const;

    struct Token;
    using Mask = std::vector<Token>;

private:
    std::vector<Mask> masks_;
};

struct MaskList::Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set };
    Kind kind = Kind::Literal;
    char32_t ch = 0;                                   // Literal
    bool negate = false;                               // Set
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set: single characters as x-x
};

// Whether name matches at least one mask of maskList. Throws MaskError for a malformed mask.
bool matchesMaskList(std::string_view name, std::string_view maskList);

} // namespace torvane
