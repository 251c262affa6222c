#include "geometry/wildcard.h"

#include <algorithm>

#include "shell/character_class.h"
#include "shell/error.h"
#include "shell/text.h"

namespace torvane::geom {

namespace {

bool special(char32_t c)
{
    switch (c) {
    case U'*':
    case U'?':
    case U'#':
    case U'@':
    case U'.':
    case U'~':
    case U'[':
    case U'`':
    case U',':
        return true;
    default:
        return false;
    }
}

char asciiLower(char c)
{
    return static_cast<char>(foldAsciiCase(static_cast<unsigned char>(c)));
}

} // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) : pattern_(pattern)
{
    compile();
}

void WildcardPattern::compile()
{
    std::u32string chars;
    for (std::size_t pos = 0; pos < pattern_.size();) {
        chars.push_back(decodeUtf8(pattern_, pos));
    }

    if (std::none_of(chars.begin(), chars.end(), special)) {
        const bool ascii = std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c < 0x80; });
        shortcut_ = ascii ? Shortcut::PlainAscii : Shortcut::Plain;
        for (const char32_t c : chars) {
            plain_.push_back(foldCase(c));
            if (ascii) {
                plainAscii_.push_back(static_cast<char>(foldCase(c)));
            }
        }
        return;
    }

    const auto fail = [this](const char* what) {
        throw CadError("Wildcard pattern \"" + pattern_ + "\" is malformed: " + what);
    };
    const auto tokenCount = [this] { return static_cast<std::uint32_t>(tokens_.size()); };
    const auto rangeCount = [this] { return static_cast<std::uint32_t>(ranges_.size()); };

    // The wildcards that stand for characters by themselves.
    struct Single {
        char32_t character;
        TokenKind kind;
    };
    static constexpr Single kSingles[] = {{U'*', TokenKind::AnyRun},
                                          {U'?', TokenKind::AnyOne},
                                          {U'#', TokenKind::Digit},
                                          {U'@', TokenKind::Letter},
                                          {U'.', TokenKind::Other}};

    std::size_t i = 0;
    const std::size_t n = chars.size();
    while (true) {
        Alternative alternative;
        alternative.first = tokenCount();
        if (i < n && chars[i] == U'~') {
            alternative.negated = true;
            ++i;
        }
        for (; i < n && chars[i] != U','; ++i) {
            Token token;
            const auto single = std::find_if(std::begin(kSingles), std::end(kSingles),
                                             [&](const Single& s) { return s.character == chars[i]; });
            if (single != std::end(kSingles)) {
                if (single->kind == TokenKind::AnyRun && tokenCount() > alternative.first &&
                    tokens_.back().kind == TokenKind::AnyRun) {
                    continue; // "**" is "*"
                }
                token.kind = single->kind;
                tokens_.push_back(token);
                continue;
            }
            switch (chars[i]) {
            case U'`':
                token.character = foldCase(i + 1 < n ? chars[++i] : U'`');
                break;
            case U'[': {
                ++i;
                token.kind = TokenKind::Set;
                if (i < n && chars[i] == U'~') {
                    token.kind = TokenKind::NotSet;
                    ++i;
                }
                token.first = rangeCount();
                const std::size_t membersStart = i;
                for (; i < n && !(chars[i] == U']' && i > membersStart); ++i) {
                    char32_t low = chars[i];
                    if (low == U'`' && i + 1 < n) {
                        low = chars[++i];
                    }
                    char32_t high = low;
                    if (i + 2 < n && chars[i + 1] == U'-' && chars[i + 2] != U']') {
                        i += 2;
                        high = chars[i];
                        if (high == U'`' && i + 1 < n) {
                            high = chars[++i];
                        }
                    }
                    if (low <= high) { // a reversed range holds nothing
                        ranges_.push_back({low, high, foldCase(low), foldCase(high)});
                    }
                }
                if (i >= n) {
                    fail("a \"[\" is not closed");
                }
                token.count = rangeCount() - token.first;
                break;
            }
            default:
                token.character = foldCase(chars[i]);
                break;
            }
            tokens_.push_back(token);
        }
        alternative.count = tokenCount() - alternative.first;
        const bool everything =
            !alternative.negated && alternative.count == 1 && tokens_[alternative.first].kind == TokenKind::AnyRun;
        if (everything) {
            shortcut_ = Shortcut::Everything;
        }
        alternatives_.push_back(alternative);
        if (i >= n) {
            break;
        }
        ++i; // the ","
    }
}

bool WildcardPattern::matches(std::string_view text) const
{
    switch (shortcut_) {
    case Shortcut::Everything:
        return true;
    case Shortcut::PlainAscii:
    case Shortcut::Plain:
        return matchesPlain(text);
    case Shortcut::None:
        break;
    }
    return std::any_of(alternatives_.begin(), alternatives_.end(), [&](const Alternative& alternative) {
        return matchesAlternative(alternative, text) != alternative.negated;
    });
}

bool WildcardPattern::matchesPlain(std::string_view text) const
{
    if (shortcut_ == Shortcut::PlainAscii) {
        return text.size() == plainAscii_.size() && std::equal(text.begin(), text.end(), plainAscii_.begin(),
                                                               [](char t, char p) { return asciiLower(t) == p; });
    }
    std::size_t pos = 0;
    for (const char32_t c : plain_) {
        if (pos >= text.size() || foldCase(decodeUtf8(text, pos)) != c) {
            return false;
        }
    }
    return pos == text.size();
}

bool WildcardPattern::matchesToken(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case TokenKind::Literal:
        return foldCase(c) == token.character;
    case TokenKind::AnyRun:
    case TokenKind::AnyOne:
        return true;
    case TokenKind::Digit:
        return isDigitCharacter(c);
    case TokenKind::Letter:
        return isLetterCharacter(c);
    case TokenKind::Other:
        return !isDigitCharacter(c) && !isLetterCharacter(c);
    case TokenKind::Set:
    case TokenKind::NotSet:
        break;
    }
    const char32_t folded = foldCase(c);
    const auto begin = ranges_.begin() + token.first;
    const bool member = std::any_of(begin, begin + token.count, [&](const Range& r) {
        return (r.low <= c && c <= r.high) || (r.foldedLow <= folded && folded <= r.foldedHigh);
    });
    return member == (token.kind == TokenKind::Set);
}

// Greedy matching with a return to the last "*": when the rest fails, that "*" takes one more
// character. Linear in the name for each "*", and nothing is allocated.
bool WildcardPattern::matchesAlternative(const Alternative& alternative, std::string_view text) const
{
    const Token* const tokens = tokens_.data() + alternative.first;
    const std::size_t count = alternative.count;
    std::size_t t = 0;
    std::size_t pos = 0;
    std::size_t starToken = count;
    std::size_t starPos = 0;
    while (true) {
        if (t < count && tokens[t].kind == TokenKind::AnyRun) {
            starToken = t++;
            starPos = pos;
            continue;
        }
        if (pos == text.size()) {
            while (t < count && tokens[t].kind == TokenKind::AnyRun) {
                ++t;
            }
            return t == count;
        }
        std::size_t next = pos;
        const char32_t c = decodeUtf8(text, next);
        if (t < count && matchesToken(tokens[t], c)) {
            ++t;
            pos = next;
            continue;
        }
        if (starToken == count) {
            return false;
        }
        decodeUtf8(text, starPos);
        pos = starPos;
        t = starToken + 1;
    }
}

} // namespace torvane::geom
