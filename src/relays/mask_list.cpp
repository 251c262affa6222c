#include "relays/mask_list.h"

#include "shell/comma_text.h"
#include "shell/text.h"

namespace torvane {
namespace {

using Token = MaskList::Token;

// The letters a to z match without regard to case, nothing else does: the ASCII part of the
// program's one case fold, deliberately not the whole of it.
char32_t fold(char32_t c)
{
    return foldAsciiCase(c);
}

// The other case of a letter a to z or A to Z; any other character as it is.
char32_t otherCase(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - (U'a' - U'A');
    return foldAsciiCase(c);
}

std::u32string decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(decodeUtf8(text, pos));
    return out;
}

class MaskParser {
public:
    MaskParser(const std::string& mask, std::string_view list, std::string_view source)
        : mask_(mask), chars_(decode(mask)), list_(list), source_(source)
    {
    }

    MaskList::Mask parse()
    {
        MaskList::Mask tokens;
        while (pos_ < chars_.size()) {
            const char32_t c = chars_[pos_++];
            Token token;
            if (c == U'*') {
                // A run of stars is one star.
                if (!tokens.empty() && tokens.back().kind == Token::Kind::AnyRun)
                    continue;
                token.kind = Token::Kind::AnyRun;
            } else if (c == U'?') {
                token.kind = Token::Kind::AnyOne;
            } else if (c == U'[') {
                token = parseSet();
            } else {
                token.ch = fold(c);
            }
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

private:
    Token parseSet()
    {
        Token set;
        set.kind = Token::Kind::Set;
        if (pos_ < chars_.size() && chars_[pos_] == U'!') {
            set.negate = true;
            ++pos_;
        }
        bool haveLast = false;
        char32_t last = 0;
        std::size_t members = 0; // characters and ranges, a reversed range included
        while (pos_ < chars_.size() && chars_[pos_] != U']') {
            const char32_t c = chars_[pos_++];
            ++members;
            if (c != U'-') {
                set.ranges.emplace_back(c, c);
                last = c;
                haveLast = true;
                continue;
            }
            if (!haveLast)
                fail(USER_TEXT("torvane", "a range in a set has no start"));
            if (pos_ >= chars_.size())
                break;
            if (chars_[pos_] == U']')
                fail(USER_TEXT("torvane", "a range in a set has no end"));
            const char32_t end = chars_[pos_++];
            // A start read just before as a member on its own is the range's now. A reversed
            // range holds no character.
            if (!set.ranges.empty() && set.ranges.back() == std::pair(last, last))
                set.ranges.pop_back();
            if (last <= end)
                set.ranges.emplace_back(last, end);
            last = end;
        }
        if (pos_ >= chars_.size())
            fail(USER_TEXT("torvane", "a set has no closing \"]\""));
        ++pos_;
        if (members == 0)
            fail(USER_TEXT("torvane", "a set is empty"));
        return set;
    }

    [[noreturn]] void fail(TextPattern why) const
    {
        UserText message = list_ != mask_
                               ? UserText(USER_TEXT("torvane", "malformed mask \"%1\" in the list \"%2\": %3"), mask_,
                                          list_, UserText(why))
                               : UserText(USER_TEXT("torvane", "malformed mask \"%1\": %2"), mask_, UserText(why));
        if (!source_.empty())
            message = UserText(USER_TEXT("torvane", "%1: %2"), source_, std::move(message));
        throw MaskError(std::move(message));
    }

    const std::string& mask_;
    std::u32string chars_;
    std::size_t pos_ = 0;
    std::string_view list_;
    std::string_view source_;
};

bool matchesOne(const Token& token, char32_t c)
{
    switch (token.kind) {
    case Token::Kind::Literal:
        return fold(c) == token.ch;
    case Token::Kind::AnyOne:
        return true;
    case Token::Kind::Set: {
        const char32_t other = otherCase(c);
        bool inSet = false;
        for (const auto& [low, high] : token.ranges)
            if ((c >= low && c <= high) || (other >= low && other <= high)) {
                inSet = true;
                break;
            }
        return inSet != token.negate;
    }
    case Token::Kind::AnyRun:
        break;
    }
    return false;
}

// Every token but the star takes exactly one character, so on a mismatch it is enough to let the
// last star take one character more and go on from there.
bool matchesMask(const MaskList::Mask& mask, const std::u32string& name)
{
    std::size_t t = 0, s = 0;
    std::size_t starToken = mask.size(), starFrom = 0;
    while (s < name.size()) {
        if (t < mask.size() && mask[t].kind == Token::Kind::AnyRun) {
            starToken = t++;
            starFrom = s;
        } else if (t < mask.size() && matchesOne(mask[t], name[s])) {
            ++t;
            ++s;
        } else if (starToken < mask.size()) {
            t = starToken + 1;
            s = ++starFrom;
        } else {
            return false;
        }
    }
    while (t < mask.size() && mask[t].kind == Token::Kind::AnyRun)
        ++t;
    return t == mask.size();
}

} // namespace

MaskList::MaskList(std::string_view maskList, std::string_view source)
{
    for (const std::string& mask : splitCommaText(maskList))
        masks_.push_back(MaskParser(mask, maskList, source).parse());
}

bool MaskList::matches(std::string_view name) const
{
    if (masks_.empty())
        return false;
    const std::u32string chars = decode(name);
    for (const Mask& mask : masks_)
        if (matchesMask(mask, chars))
            return true;
    return false;
}

bool matchesMaskList(std::string_view name, std::string_view maskList)
{
    return MaskList(maskList).matches(name);
}

} // namespace torvane
