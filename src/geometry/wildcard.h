// The CAD's wildcard patterns for names in selection filters, matched case-insensitively:
//   *  any run of characters (also none)      ?  any one character
//   #  any digit                               @  any letter
//   .  any character that is neither letter nor digit
//   ~  at the start of a pattern: matches what the rest does not match
//   [...] any one of the characters (ranges a-z allowed), [~...] any one not among them
//   `  takes the next character literally      ,  separates alternatives
//
// Patterns and names are UTF-8 and are matched character by character (code points, read by
// decodeUtf8), so "?" matches one Japanese character. Case is folded by foldCase
// (shell/text.h), the fold the list sort uses too: Latin, Greek and Cyrillic letters, full-width
// Latin included. "#" takes the digits 0-9 and their full-width forms; "@" the letters of the
// scripts drawings use (Latin, Greek, Cyrillic, kana, CJK ideographs, Hangul).
// A name matches when any alternative matches it; "~" negates the alternative it starts
// ("~A*,AB" matches the names that do not start with A, and AB).
// Inside [...]: a range runs from its first end to its second; a reversed range ("[Z-A]")
// holds no character, as in the CAD, so "[Z-A]" matches nothing and "[~Z-A]" any one character
// (the relay masks read a reversed range the same way). "-" first or last is itself, "]" right
// after "[" or "[~" is a member, "`" escapes. Elsewhere "]" and "-" are themselves, and a "`"
// at the very end stands for itself. An empty pattern (or alternative) matches only the empty
// name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::geom {

class WildcardPattern {
public:
    // Throws CadError naming the pattern when it is malformed (an unclosed "[").
    explicit WildcardPattern(std::string_view pattern);
    // Never allocates: the pattern is compiled once, the name decoded as it is read.
    bool matches(std::string_view text) const;
    const std::string& pattern() const noexcept { return pattern_; }

private:
    enum class TokenKind : std::uint8_t { Literal, AnyRun, AnyOne, Digit, Letter, Other, Set, NotSet };
    // One pattern element; a set's ranges are ranges_[first, first + count).
    struct Token {
        TokenKind kind = TokenKind::Literal;
        char32_t character = 0; // folded
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Range {
        char32_t low = 0;
        char32_t high = 0;
        char32_t foldedLow = 0;
        char32_t foldedHigh = 0;
    };
    // Tokens tokens_[first, first + count).
    struct Alternative {
        bool negated = false;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    enum class Shortcut : std::uint8_t { None, Everything, PlainAscii, Plain };

    void compile();
    bool matchesAlternative(const Alternative& alternative, std::string_view text) const;
    bool matchesToken(const Token& token, char32_t c) const;
    bool matchesPlain(std::string_view text) const;

    std::string pattern_;
    std::vector<Alternative> alternatives_;
    std::vector<Token> tokens_;
    std::vector<Range> ranges_;
    Shortcut shortcut_ = Shortcut::None;
    std::string plainAscii_; // lower case, for Shortcut::PlainAscii
    std::u32string plain_;   // folded, for Shortcut::Plain
};

} // namespace torvane::geom
