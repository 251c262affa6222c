// A text the program shows to its user, kept as its pattern and the values that fill it, so that
// a front end can show it in the user's language: it translates the pattern (the patterns are
// the keys of the translation files, all in the context "torvane") and fills the translation
// with the arguments, translated in turn where they are texts of their own.
//
// Patterns number their placeholders %1 to %99 as Qt's QString::arg does; text() fills them
// without translating, which is the English (or the fixed Japanese) the command line prints. A
// front end with Qt shows text(translate), translate giving QCoreApplication::translate("torvane",
// pattern) for each pattern.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace torvane {

// A pattern marked for the translation files: made by USER_TEXT only.
struct TextPattern {
    const char* source;
};

// The context every pattern of the core is filed under.
inline constexpr std::string_view userTextContext = "torvane";

consteval TextPattern markTextPattern(std::string_view context, const char* source)
{
    if (context != userTextContext)
        throw "the core's texts are all in the context \"torvane\"";
    return TextPattern{source};
}

// USER_TEXT("torvane", "pattern with %1"): lupdate reads it as QT_TRANSLATE_NOOP (see
// scripts/update-translations.sh), and the context is checked when it compiles.
#define USER_TEXT(context, source) (::torvane::markTextPattern(context, source))

class UserText {
public:
    UserText() = default;

    // A pattern and its arguments: other UserTexts, or strings and integers shown as they are.
    template <typename... Args> explicit UserText(TextPattern pattern, Args&&... args) : pattern_(pattern.source)
    {
        arguments_.reserve(sizeof...(Args));
        (arguments_.push_back(argument(std::forward<Args>(args))), ...);
    }

    // A text shown as it stands and never translated: a name, a number, a value read from a file,
    // or a message of the system.
    static UserText verbatim(std::string text);
    // A pattern marked with USER_TEXT where it is defined (a named constant of the texts).
    static UserText marked(const char* pattern);
    // Texts one after the other with the separator (shown as it is) between them.
    static UserText joined(std::vector<UserText> items, std::string separator);

    enum class Kind { Pattern, Verbatim, Joined };
    Kind kind() const noexcept { return kind_; }
    // The pattern as marked (the key to translate), the verbatim text, or the separator.
    const std::string& pattern() const noexcept { return pattern_; }
    const std::vector<UserText>& arguments() const noexcept { return arguments_; }
    void addArgument(UserText argument) { arguments_.push_back(std::move(argument)); }

    // The filled text, untranslated.
    std::string text() const;
    // The filled text with each pattern (this one and those of its arguments) translated first.
    // translate gets a pattern and gives its translation (or the pattern itself).
    using Translate = std::function<std::string(const std::string& pattern)>;
    std::string text(const Translate& translate) const;

    friend bool operator==(const UserText&, const UserText&) = default;

private:
    template <typename T> static UserText argument(T&& value)
    {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<Plain, UserText>)
            return std::forward<T>(value);
        else if constexpr (std::is_integral_v<Plain> && !std::is_same_v<Plain, char> && !std::is_same_v<Plain, bool>)
            return verbatim(std::to_string(value));
        else
            return verbatim(std::string(std::string_view(value)));
    }

    std::string pattern_;
    std::vector<UserText> arguments_;
    Kind kind_ = Kind::Pattern;
};

// Fills %1..%99 of the pattern with the arguments in one pass, as QString::arg does: up to two
// digits are read after the %, an argument is never searched for placeholders, and a placeholder
// without an argument (and a % not followed by a digit) stays as it stands.
std::string fillTextPattern(std::string_view pattern, const std::vector<std::string>& arguments);

// The write's warnings: what a save did not manage to keep, each a text to show. Converts to the
// untranslated texts for callers that show only those.
class Warnings : public std::vector<UserText> {
public:
    using std::vector<UserText>::vector;
    operator std::vector<std::string>() const;
    void append(const Warnings& more) { insert(end(), more.begin(), more.end()); }
};

} // namespace torvane
