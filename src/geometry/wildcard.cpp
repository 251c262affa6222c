/*
 * Compiles a wildcard pattern once and then tests names against it. compile decodes the pattern
 * and either picks a shortcut or splits it into alternatives of tokens: a pattern without any
 * wildcard character is kept as folded text, and an alternative that is a lone "*" makes every
 * name match. Every other pattern goes through compileMachine, which numbers the places of all
 * alternatives as bit positions and fills the masks (start, loop, accept and reject sets, the four
 * class masks, one row per ASCII character, dense groups). matchesMachine then advances all places
 * together, one shift and mask per word per decoded character, getting each character's moves from
 * transitions.
 */
#include "geometry/wildcard.h"

#include <algorithm>
#include <array>
#include <map>

#include "shell/character_class.h"
#include "shell/error.h"
#include "shell/text.h"

namespace torvane::geom {

namespace {

// The characters that make a pattern more than plain text; "]" and "-" are absent, so "A-B]" takes
// the plain shortcut.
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

// The cast to unsigned char keeps UTF-8 lead and continuation bytes from reaching the fold as
// negative values.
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

    // With no wildcard the name must equal the pattern after folding. The ASCII form can then
    // compare bytes, because each pattern character is one byte.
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

    // Only an unclosed "[" reaches this; the message carries the whole pattern and the reason.
    const auto fail = [this](TextPattern what) {
        throw CadError(
            UserText(USER_TEXT("torvane", "Wildcard pattern \"%1\" is malformed: %2"), pattern_, UserText(what)));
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
    // One pass per alternative; i ends on the "," or at n, so an empty alternative (",," or a
    // trailing ",") still gets an entry with no tokens.
    while (true) {
        Alternative alternative;
        alternative.first = tokenCount();
        // A "~" is read as negation only as the first character of an alternative; a later "~"
        // falls through to the default case and is a literal.
        if (i < n && chars[i] == U'~') {
            alternative.negated = true;
            ++i;
        }
        for (; i < n && chars[i] != U','; ++i) {
            Token token;
            const auto single = std::find_if(std::begin(kSingles), std::end(kSingles),
                                             [&](const Single& s) { return s.character == chars[i]; });
            if (single != std::end(kSingles)) {
                // The check against alternative.first keeps a "*" that ends one alternative from
                // absorbing the "*" that starts the next.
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
                // An escaped character becomes a folded literal even when it is a wildcard ("`*"
                // matches only "*"); a "`" as the last character stands for itself.
                token.character = foldCase(i + 1 < n ? chars[++i] : U'`');
                break;
            case U'[': {
                ++i;
                token.kind = TokenKind::Set;
                // Because membersStart is taken after the "~", a "]" straight after "[" or "[~" is
                // a member, not the end.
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
                    // A "-" becomes a range only with an end after it that is not "]", so "[a-]"
                    // holds "a" and "-", and "[-a]" holds "-" and "a".
                    if (i + 2 < n && chars[i + 1] == U'-' && chars[i + 2] != U']') {
                        i += 2;
                        high = chars[i];
                        if (high == U'`' && i + 1 < n) {
                            high = chars[++i];
                        }
                    }
                    // Dropping a reversed range can leave a set with zero ranges: "[Z-A]" is a Set
                    // that matches nothing and "[~Z-A]" a NotSet that matches any one character.
                    if (low <= high) { // a reversed range holds nothing
                        ranges_.push_back({low, high, foldCase(low), foldCase(high)});
                    }
                }
                // The loop stops with i on the closing "]"; reaching n means none was found. The
                // outer loop's ++i then steps past the "]".
                if (i >= n) {
                    fail(USER_TEXT("torvane", "a \"[\" is not closed"));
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
        // Any alternative matching makes the name match, so a plain "*" alternative settles every
        // name and the machine is never built; words_ stays 0 and matches returns before touching
        // masks_.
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
    if (shortcut_ == Shortcut::None) {
        compileMachine();
    }
}

// Mask indexes count in units of words_, so words_ must be fixed before the first call. Resizing
// may move masks_, which is why masks are referred to by index and not by pointer.
std::uint32_t WildcardPattern::addMask()
{
    const auto index = static_cast<std::uint32_t>(masks_.size() / words_);
    masks_.resize(masks_.size() + words_);
    return index;
}

// Bit b of a mask lives in word b / 64, so state 70 with two words is bit 6 of the second word.
void WildcardPattern::setBit(std::uint32_t mask, std::uint32_t bit)
{
    masks_[std::size_t{mask} * words_ + bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// Numbers the places: alternative by alternative, one place before each element that takes a
// character and one after the last. An element that takes a character moves from its place to
// the next; a "*" keeps its place. Then every character class of the pattern gets the states
// it leads to.
void WildcardPattern::compileMachine()
{
    struct Step {
        std::uint32_t token;
        std::uint32_t target; // the state it leads to
    };
    std::vector<Step> steps;
    std::vector<std::uint32_t> starts, loops, accepts, rejects;
    // Example "A*B,~C": the first alternative starts at 0, A leads to 1, the "*" loops at 1, B
    // leads to 2 (accept); the second starts at 3, C leads to 4 (reject). Five states, one word. A
    // start state is never a target, so a bit shifted out of one alternative's last place is
    // masked off at the next start.
    std::uint32_t state = 0;
    for (const Alternative& alternative : alternatives_) {
        starts.push_back(state);
        for (std::uint32_t t = alternative.first; t < alternative.first + alternative.count; ++t) {
            if (tokens_[t].kind == TokenKind::AnyRun) {
                loops.push_back(state);
            } else {
                steps.push_back({t, ++state});
            }
        }
        (alternative.negated ? rejects : accepts).push_back(state);
        ++state;
    }
    // Rounds up: 65 states need 2 words.
    words_ = (state + 63) / 64;

    const auto maskOf = [this](const std::vector<std::uint32_t>& bits) {
        const std::uint32_t mask = addMask();
        for (const std::uint32_t bit : bits) {
            setBit(mask, bit);
        }
        return mask;
    };
    startMask_ = maskOf(starts);
    loopMask_ = maskOf(loops);
    acceptMask_ = maskOf(accepts);
    rejectMask_ = maskOf(rejects);
    // The index layout is fixed: start, loop, accept and reject at 0 to 3, the four class masks
    // after them, then 128 ASCII rows; dense group masks come after those.
    classMask_ = addMask();
    for (int i = 1; i < 4; ++i) {
        addMask();
    }
    asciiMask_ = addMask();
    for (int i = 1; i < 128; ++i) {
        addMask();
    }

    // The classes: 1 for a digit, 2 for a letter (see classOf in transitions()).
    std::map<char32_t, std::vector<std::uint32_t>> literals;
    // Sets are keyed by kind and their kept ranges, so identical sets share one group and are
    // tested once per character through the first such token.
    std::map<std::u32string, std::pair<std::uint32_t, std::vector<std::uint32_t>>> sets;
    for (const Step& step : steps) {
        const Token& token = tokens_[step.token];
        switch (token.kind) {
        case TokenKind::AnyOne:
            for (std::uint32_t c = 0; c < 4; ++c) {
                setBit(classMask_ + c, step.target);
            }
            break;
        case TokenKind::Digit:
            setBit(classMask_ + 1, step.target);
            setBit(classMask_ + 3, step.target);
            break;
        case TokenKind::Letter:
            setBit(classMask_ + 2, step.target);
            setBit(classMask_ + 3, step.target);
            break;
        case TokenKind::Other:
            setBit(classMask_, step.target);
            break;
        case TokenKind::Literal:
            literals[token.character].push_back(step.target);
            break;
        case TokenKind::Set:
        case TokenKind::NotSet: {
            std::u32string key(1, token.kind == TokenKind::Set ? U's' : U'n');
            for (std::uint32_t r = token.first; r < token.first + token.count; ++r) {
                key += ranges_[r].low;
                key += ranges_[r].high;
            }
            // try_emplace keeps the token of the first set with this key; later equal sets only
            // add their targets.
            auto& group = sets.try_emplace(std::move(key), step.token, std::vector<std::uint32_t>{}).first->second;
            group.second.push_back(step.target);
            break;
        }
        case TokenKind::AnyRun:
            break;
        }
    }
    // A group of more states than a mask has words is kept as a mask.
    const auto makeGroup = [this](StateGroup group, const std::vector<std::uint32_t>& targets) {
        group.first = static_cast<std::uint32_t>(places_.size());
        group.count = static_cast<std::uint32_t>(targets.size());
        // OR-ing a dense mask costs words_ word operations, and setting listed bits costs one per
        // target, so the list form is used while it is no longer.
        if (targets.size() > words_) {
            group.dense = addMask();
            for (const std::uint32_t bit : targets) {
                setBit(group.dense, bit);
            }
        } else {
            places_.insert(places_.end(), targets.begin(), targets.end());
        }
        return group;
    };
    for (const auto& [character, targets] : literals) {
        StateGroup group;
        group.character = character;
        literalGroups_.push_back(makeGroup(group, targets));
    }
    for (const auto& [key, group] : sets) {
        StateGroup made;
        made.setToken = group.first;
        setGroups_.push_back(makeGroup(made, group.second));
    }

    // Below 0x80 every character has its states ready.
    for (char32_t c = 0; c < 0x80; ++c) {
        // Taking row pointers is safe here because every addMask call, including the dense groups
        // in makeGroup, has already happened.
        std::uint64_t* row = masks_.data() + std::size_t{asciiMask_ + c} * words_;
        const int characterClass = (isDigitCharacter(c) ? 1 : 0) | (isLetterCharacter(c) ? 2 : 0);
        std::copy_n(mask(classMask_ + static_cast<std::uint32_t>(characterClass)), words_, row);
        // literalGroups_ comes from iterating a std::map, so it is sorted by character and
        // lower_bound is valid.
        const auto literal = std::lower_bound(literalGroups_.begin(), literalGroups_.end(), foldAsciiCase(c),
                                              [](const StateGroup& g, char32_t x) { return g.character < x; });
        if (literal != literalGroups_.end() && literal->character == foldAsciiCase(c)) {
            addGroup(*literal, row);
        }
        for (const StateGroup& group : setGroups_) {
            if (matchesToken(tokens_[group.setToken], c)) {
                addGroup(group, row);
            }
        }
    }
}

// Adds the group's targets into a transition row, either by OR-ing its whole dense mask or by
// setting each listed place.
void WildcardPattern::addGroup(const StateGroup& group, std::uint64_t* into) const
{
    if (group.dense != kNoMask) {
        const std::uint64_t* bits = mask(group.dense);
        for (std::uint32_t w = 0; w < words_; ++w) {
            into[w] |= bits[w];
        }
        return;
    }
    for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
        into[places_[i] / 64] |= std::uint64_t{1} << (places_[i] % 64);
    }
}

// The states the character leads to from the places before the elements that take it: ready
// for ASCII, put together in scratch otherwise (the sets' ranges are tried, one set once).
const std::uint64_t* WildcardPattern::transitions(char32_t c, std::uint64_t* scratch) const
{
    // Non-ASCII characters are assembled on each call: the class mask, the one literal group of
    // the folded character, and every set group whose representative token takes c.
    if (c < 0x80) {
        return mask(asciiMask_ + c);
    }
    const int characterClass = (isDigitCharacter(c) ? 1 : 0) | (isLetterCharacter(c) ? 2 : 0);
    std::copy_n(mask(classMask_ + static_cast<std::uint32_t>(characterClass)), words_, scratch);
    const char32_t folded = foldCase(c);
    const auto literal = std::lower_bound(literalGroups_.begin(), literalGroups_.end(), folded,
                                          [](const StateGroup& g, char32_t x) { return g.character < x; });
    if (literal != literalGroups_.end() && literal->character == folded) {
        addGroup(*literal, scratch);
    }
    for (const StateGroup& group : setGroups_) {
        if (matchesToken(tokens_[group.setToken], c)) {
            addGroup(group, scratch);
        }
    }
    return scratch;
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
    return matchesMachine(text);
}

bool WildcardPattern::matchesPlain(std::string_view text) const
{
    if (shortcut_ == Shortcut::PlainAscii) {
        // The byte length must match as well, so "abc" does not match "abcd".
        return text.size() == plainAscii_.size() && std::equal(text.begin(), text.end(), plainAscii_.begin(),
                                                               [](char t, char p) { return asciiLower(t) == p; });
    }
    // Each pattern character must meet one decoded, folded text character, and pos == text.size()
    // rejects trailing characters.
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
    // A character is a member if it lies in a range as written, or if its folded form lies between
    // the folded ends.
    const char32_t folded = foldCase(c);
    const auto begin = ranges_.begin() + token.first;
    const bool member = std::any_of(begin, begin + token.count, [&](const Range& r) {
        return (r.low <= c && c <= r.high) || (r.foldedLow <= folded && folded <= r.foldedHigh);
    });
    return member == (token.kind == TokenKind::Set);
}

// Every place of every alternative at once: each character moves the live places one element
// on where that element takes it, and keeps the places of a "*". A name matches when an
// alternative ends at its last place, or a negated one does not.
bool WildcardPattern::matchesMachine(std::string_view text) const
{
    const std::size_t words = words_;
    // Eight words hold live and scratch for patterns of up to four words (256 places), so such
    // patterns need no allocation.
    std::array<std::uint64_t, 8> local{};
    std::vector<std::uint64_t> large;
    std::uint64_t* live = local.data();
    if (2 * words > local.size()) {
        large.resize(2 * words);
        live = large.data();
    }
    std::uint64_t* const scratch = live + words;
    std::copy_n(mask(startMask_), words, live);
    const std::uint64_t* const loops = mask(loopMask_);
    const std::uint64_t* const accepts = mask(acceptMask_);
    const std::uint64_t* const rejects = mask(rejectMask_);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint64_t* const moves = transitions(decodeUtf8(text, pos), scratch);
        std::uint64_t carry = 0;
        std::uint64_t any = 0;
        bool settled = false; // an alternative ending in "*" has matched: the rest cannot undo it
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t before = live[w];
            // Shifting moves each live place one element on and carry brings bit 63 of the
            // previous word into bit 0; the AND keeps only targets of elements that take this
            // character, and the loop term keeps every live "*" place.
            live[w] = (((before << 1) | carry) & moves[w]) | (before & loops[w]);
            carry = before >> 63;
            any |= live[w];
            settled = settled || (live[w] & loops[w] & accepts[w]) != 0;
        }
        if (settled) {
            return true;
        }
        // When no place is live the name cannot match any positive alternative, but the final
        // check still lets a negated alternative succeed.
        if (any == 0) {
            break;
        }
    }
    for (std::size_t w = 0; w < words; ++w) {
        // A positive alternative matches when its last place is live; a negated one matches when
        // its last place is not live.
        if ((live[w] & accepts[w]) != 0 || (~live[w] & rejects[w]) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace torvane::geom
