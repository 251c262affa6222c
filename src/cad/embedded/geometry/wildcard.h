// The CAD's wildcard patterns for names in selection filters, matched case-insensitively:
//   *  any run of characters (also none)      ?  any one character
//   #  any digit                               @  any letter
//   .  any character that is neither letter nor digit
//   ~  at the start of a pattern: matches what the rest does not match
//   [...] any one of the characters (ranges a-z allowed), [~...] any one not among them
//   `  takes the next character literally      ,  separates alternatives
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::geom {

class WildcardPattern {
public:
    // Throws CadError naming the pattern when it is malformed (an unclosed "[").
    explicit WildcardPattern(std::string_view pattern);
    bool matches(std::string_view text) const;
    const std::string& pattern() const noexcept { return pattern_; }

private:
    struct Alternative;
    std::string pattern_;
    std::vector<std::vector<char32_t>> dummy_;  // replaced by the implementation's compiled form
};

}  // namespace torvane::geom
