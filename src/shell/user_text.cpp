/*
 * Builds the three kinds of UserText and turns them into strings. text(translate) first turns
 * every argument into a string, recursing with the same translate. A verbatim text is returned as
 * it stands, a pattern is translated and then filled by fillTextPattern, and a joined text puts
 * its pieces together with the separator. The untranslated text() passes a translate that returns
 * each pattern unchanged, and Warnings converts each entry through it.
 */
#include "shell/user_text.h"

namespace torvane {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

UserText UserText::verbatim(std::string text)
{
    UserText t;
    t.pattern_ = std::move(text);
    t.kind_ = Kind::Verbatim;
    return t;
}

// Unlike verbatim, kind_ keeps its default Pattern, so the text is translated and filled; it has
// no arguments until addArgument adds some.
UserText UserText::marked(const char* pattern)
{
    UserText t;
    t.pattern_ = pattern;
    return t;
}

UserText UserText::joined(std::vector<UserText> items, std::string separator)
{
    UserText t;
    t.pattern_ = std::move(separator);
    t.arguments_ = std::move(items);
    t.kind_ = Kind::Joined;
    return t;
}

std::string UserText::text() const
{
    return text([](const std::string& pattern) { return pattern; });
}

std::string UserText::text(const Translate& translate) const
{
    if (kind_ == Kind::Verbatim)
        return pattern_;
    std::vector<std::string> filled;
    filled.reserve(arguments_.size());
    for (const UserText& argument : arguments_)
        filled.push_back(argument.text(translate));
    if (kind_ == Kind::Pattern)
        return fillTextPattern(translate(pattern_), filled);
    std::string out;
    for (std::size_t i = 0; i < filled.size(); ++i)
        out.append(i == 0 ? "" : pattern_).append(filled[i]);
    return out;
}

std::string fillTextPattern(std::string_view pattern, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t percent = pattern.find('%', i);
        // A % that is the last character has no digit after it and is copied with the rest.
        if (percent == std::string_view::npos || percent + 1 >= pattern.size()) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, percent - i));
        std::size_t end = percent + 1;
        std::size_t number = 0;
        // At most two digits are read: "%123" fills %12 and leaves "3" as plain text. "%0", "%x"
        // or a number beyond the arguments (such as "%3" with two arguments) copy what was read
        // unchanged, and the scan resumes after it.
        while (end < pattern.size() && end < percent + 3 && isDigit(pattern[end]))
            number = number * 10 + static_cast<std::size_t>(pattern[end++] - '0');
        if (number >= 1 && number <= arguments.size())
            out.append(arguments[number - 1]);
        else
            out.append(pattern.substr(percent, end - percent));
        i = end;
    }
    return out;
}

Warnings::operator std::vector<std::string>() const
{
    std::vector<std::string> texts;
    texts.reserve(size());
    for (const UserText& warning : *this)
        texts.push_back(warning.text());
    return texts;
}

} // namespace torvane
