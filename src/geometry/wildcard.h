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
    // One pass over the name, whatever the pattern: the pattern is compiled once into a
    // machine whose states are the places in its alternatives, all followed at once as bits
    // (64 to a word), so a name costs its length times the pattern's words. Allocates only for
    // patterns of more than 256 places.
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
    // The states a character beyond ASCII leads to through the literals (of one folded
    // character) or the sets (of one membership) of the pattern: the bits places_[first,
    // first + count), or, for a group of many, the mask at dense.
    struct StateGroup {
        char32_t character = 0;     // a literal group's folded character
        std::uint32_t setToken = 0; // a set group's first token
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t dense = kNoMask;
    };
    static constexpr std::uint32_t kNoMask = 0xFFFFFFFF;
    enum class Shortcut : std::uint8_t { None, Everything, PlainAscii, Plain };

    void compile();
    void compileMachine();
    std::uint32_t addMask();
    void setBit(std::uint32_t mask, std::uint32_t bit);
    const std::uint64_t* mask(std::uint32_t index) const { return masks_.data() + std::size_t{index} * words_; }
    const std::uint64_t* transitions(char32_t c, std::uint64_t* scratch) const;
    void addGroup(const StateGroup& group, std::uint64_t* into) const;
    bool matchesMachine(std::string_view text) const;
    bool matchesToken(const Token& token, char32_t c) const;
    bool matchesPlain(std::string_view text) const;

    std::string pattern_;
    std::vector<Alternative> alternatives_;
    std::vector<Token> tokens_;
    std::vector<Range> ranges_;
    Shortcut shortcut_ = Shortcut::None;
    std::string plainAscii_; // lower case, for Shortcut::PlainAscii
    std::u32string plain_;   // folded, for Shortcut::Plain

    // The machine: bit s of a state set is one place in one alternative (after how many of its
    // elements); a "*" is a place that keeps itself on any character.
    std::uint32_t words_ = 0;          // words of a state set
    std::vector<std::uint64_t> masks_; // state sets, words_ each (see the indexes below)
    std::uint32_t startMask_ = 0, loopMask_ = 0, acceptMask_ = 0, rejectMask_ = 0;
    std::uint32_t classMask_ = 0;           // 4 masks: "?" always, "#" and "@" and "." by the class
    std::uint32_t asciiMask_ = 0;           // 128 masks: every state a character below 0x80 leads to
    std::vector<StateGroup> literalGroups_; // sorted by character
    std::vector<StateGroup> setGroups_;
    std::vector<std::uint32_t> places_;
};

} // namespace torvane::geom
