/*
 * Tests for user-facing texts: fillTextPattern, UserText built from a pattern and arguments,
 * translation through a callback, and the error and warning types that carry a UserText.
 * Translation is applied to patterns, including those of UserText arguments nested inside another,
 * but never to plain argument values, verbatim texts or list separators. The error tests check
 * that what() and the stored text hold the untranslated filled text, and how DxfError adds the
 * file, line and group code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/error.h"
#include "shell/user_text.h"

namespace torvane {
namespace {

using Arguments = std::vector<std::string>;

TEST(FillTextPattern, ReplacesEachPlaceholderOnceAsQStringArgDoes)
{
    struct Case {
        std::string_view pattern;
        Arguments arguments;
        std::string filled;
    };
    const Arguments ten{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // "%10" with a single argument stays as written, because there is no tenth argument to take
    // it. In "%%1" the first % starts no placeholder, so only "%1" is filled, giving "%a".
    const Case cases[] = {
        {"%1: %2", {"file.dxf", "bad"}, "file.dxf: bad"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%1 and %1", {"x"}, "x and x"},
        // Two digits are one placeholder: %10 is the tenth argument, not the first and a "0".
        {"%10|%1|%9", ten, "j|a|i"},
        {"%10", {"a"}, "%10"},
        {"%1%2", {"5", "0"}, "50"},
        // An argument is never searched again: a "%2" it holds stays as it is.
        {"%1 %2", {"100%2", "b"}, "100%2 b"},
        {"%1", {"%1%1"}, "%1%1"},
        // Placeholders without an argument, and a % that starts none, stay as they stand.
        {"%1 %2 %3", {"a"}, "a %2 %3"},
        {"%0 %", {"a"}, "%0 %"},
        {"100% sure", {}, "100% sure"},
        {"%%1", {"a"}, "%a"},
        {"%", {}, "%"},
        {"", {"a"}, ""},
        {"終了しました．(%1 sec)", {"0.5"}, "終了しました．(0.5 sec)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillTextPattern(c.pattern, c.arguments), c.filled) << c.pattern;
}

TEST(UserText, FillsAndTranslatesPatternsButNotWhatIsShownAsItIs)
{
    // The quoted "x" fills the inner pattern, and the inner UserText is itself an argument of the
    // outer one. The integers 12 and -5 are written in decimal.
    const UserText inner(USER_TEXT("torvane", "value %1 is not a number"), "\"x\"");
    const UserText text(USER_TEXT("torvane", "%1:%2: %3 (group code %4)"), "a.dxf", std::int64_t{12}, inner, -5);
    EXPECT_EQ(text.text(), "a.dxf:12: value \"x\" is not a number (group code -5)");

    const std::map<std::string, std::string> japanese{
        {"%1:%2: %3 (group code %4)", "%1:%2: %3（グループコード %4）"},
        {"value %1 is not a number", "値 %1 は数値ではありません"},
        {"%1 before %2", "%2 の前に %1"},
    };
    // An unknown pattern comes back unchanged, so untranslated patterns are still filled.
    const UserText::Translate translate = [&](const std::string& pattern) {
        const auto found = japanese.find(pattern);
        return found == japanese.end() ? pattern : found->second;
    };
    // Both the outer and the inner pattern are translated; the string arguments "a.dxf" and
    // "\"x\"" are not.
    EXPECT_EQ(text.text(translate), "a.dxf:12: 値 \"x\" は数値ではありません（グループコード -5）");
    // A translation may put the placeholders in another order.
    EXPECT_EQ(UserText(USER_TEXT("torvane", "%1 before %2"), "A", "B").text(translate), "B の前に A");
    // Values shown as they are, and the separator of a list, are never looked up.
    const UserText list = UserText::joined({UserText::verbatim("value %1 is not a number"), inner}, "\n  ");
    // The verbatim entry matches a dictionary key word for word, yet it is not translated.
    EXPECT_EQ(list.text(translate), "value %1 is not a number\n  値 \"x\" は数値ではありません");
    // A marked pattern is looked up even without arguments; its placeholders stay, in the
    // translated order.
    EXPECT_EQ(UserText::marked("%1 before %2").text(translate), "%2 の前に %1");
}

TEST(UserText, ErrorsKeepTheirTextAndWhatIsItsUntranslatedFilling)
{
    // An Error built from a plain string carries a verbatim text.
    const Error plain("an internal fault");
    EXPECT_EQ(plain.userText().kind(), UserText::Kind::Verbatim);
    EXPECT_EQ(plain.userText().text(), "an internal fault");

    const IoError io(UserText(USER_TEXT("torvane", "%1: is gone"), "out.csv"));
    // what() gives the filled, untranslated text.
    EXPECT_STREQ(io.what(), "out.csv: is gone");
    EXPECT_EQ(io.userText().pattern(), "%1: is gone");
    const IoError copy = io; // shares the text
    EXPECT_EQ(copy.userText(), io.userText());
}

TEST(UserText, DxfErrorNamesFileLineAndGroupCodeWhereKnown)
{
    struct Case {
        std::int64_t line;
        std::int32_t groupCode;
        std::string what;
    };
    // "file:line" appears only when the line is nonzero, and the group code suffix only when the
    // code is not -1.
    const Case cases[] = {
        {12, 8, "s.dxf:12: the file ends inside a tag (group code 8)"},
        {12, -1, "s.dxf:12: the file ends inside a tag"},
        {0, 8, "s.dxf: the file ends inside a tag (group code 8)"},
        {0, -1, "s.dxf: the file ends inside a tag"},
    };
    for (const Case& c : cases) {
        const DxfError e("s.dxf", c.line, c.groupCode, UserText(USER_TEXT("torvane", "the file ends inside a tag")));
        EXPECT_EQ(e.what(), c.what);
        EXPECT_EQ(e.userText().text(), c.what);
        EXPECT_EQ(e.file(), "s.dxf");
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.groupCode(), c.groupCode);
        // message() returns only the inner text, without the file, line and group code.
        EXPECT_EQ(e.message().text(), "the file ends inside a tag");
    }
}

TEST(UserText, WarningsConvertToTheirUntranslatedTexts)
{
    Warnings warnings{UserText(USER_TEXT("torvane", "%1: is gone"), "a"), UserText::verbatim("b")};
    // append adds the other list's entries after the existing ones.
    warnings.append(Warnings{UserText::verbatim("c")});
    // Converting to strings gives each warning's untranslated text in list order.
    const std::vector<std::string> texts = warnings;
    EXPECT_EQ(texts, (std::vector<std::string>{"a: is gone", "b", "c"}));
}

} // namespace
} // namespace torvane
