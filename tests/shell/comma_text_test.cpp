/*
 * Tests splitCommaText, which breaks a text into entries by the string-list rules, and
 * joinCommaText, which writes entries back with commas. Commas, spaces, tabs and line breaks
 * separate entries, double quotes group text, and a doubled quote inside quotes is a literal
 * quote. An embedded NUL ends the text. Join adds no quoting, so only entries without separators
 * or quotes round-trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/comma_text.h"

namespace torvane {
namespace {

using namespace std::string_view_literals;
using Entries = std::vector<std::string>;

TEST(SplitCommaText, FollowsTheStringListRules)
{
    struct Case {
        std::string_view text;
        Entries entries;
    };
    // A closing quote ends an entry even without a separator ("\"a\"b" gives a and b), while a
    // quote inside an unquoted entry is literal. Blanks around a comma merge into it, but an empty
    // entry between two commas is kept.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"A 1", {"A", "1"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"a\"b", {"a", "b"}},
        {"a\"b", {"a\"b"}},
        {"\"\"", {""}},
        {"\"abc", {"abc"}}, // no closing quote: to the end
        {"", {}},
        {"   ", {}},
        {"  a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a , , b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"a, ", {"a"}}, // blanks after the last comma add no entry
        {"1,3,10", {"1", "3", "10"}},
        {"線番 101,Ａ　Ｂ", {"線番", "101", "Ａ　Ｂ"}}, // U+3000 is no blank
        {"a\0b"sv, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommaText(c.text), c.entries);
    }
}

TEST(JoinCommaText, WritesEntriesWithCommasOnly)
{
    EXPECT_EQ(joinCommaText({}), "");
    EXPECT_EQ(joinCommaText({"a"}), "a");
    EXPECT_EQ(joinCommaText({"a", "", "b"}), "a,,b");
    EXPECT_EQ(joinCommaText({"a b", "c\"d"}), "a b,c\"d"); // no quoting
    // These ids contain no blanks, commas or quotes, which is what lets the split undo the join;
    // an entry like "a b" would come back as two.
    const Entries ids{"0", "12", "0000ABCD"};
    EXPECT_EQ(splitCommaText(joinCommaText(ids)), ids);
}

} // namespace
} // namespace torvane
