// The CAD's wildcard patterns for type, layer and block names in selection filters.
#include <gtest/gtest.h>

#include <string>

#include "geometry/wildcard.h"
#include "shell/error.h"

namespace torvane::geom {
namespace {

// Matching is case-insensitive and works on characters, not bytes; "," separates
// alternatives, a leading "~" negates its alternative.
TEST(WildcardTest, Matches)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*SENBAN*", "SENBAN_1", true},
        {"*SENBAN*", "w-senban", true},
        {"*SENBAN*", "SENBA", false},
        {"*SENBAN*", "", false},
        {"INCIR*,OUTCIR*", "INCIR-A", true},
        {"INCIR*,OUTCIR*", "outcir2", true},
        {"INCIR*,OUTCIR*", "XINCIR", false},
        {"~WIRE", "WIRE", false},
        {"~WIRE", "wire", false},
        {"~WIRE", "WIRE2", true},
        {"~WIRE", "", true},
        {"~A*,AB", "AB", true},
        {"~A*,AB", "AC", false},
        {"~A*,AB", "X", true},
        {"~", "", false},
        {"~", "A", true},
        {"COIL#", "COIL1", true},
        {"COIL#", "COILA", false},
        {"COIL#", "COIL12", false},
        {"COIL#", "COIL", false},
        {"COIL#", "COIL\uFF11", true}, // full-width digit one
        {"[A-C]1", "B1", true},
        {"[A-C]1", "b1", true},
        {"[a-c]1", "B1", true},
        {"[A-C]1", "D1", false},
        {"[A-C]1", "1", false},
        {"[Z-A]", "M", true},
        {"[~A]*", "BXX", true},
        {"[~A]*", "AXX", false},
        {"[~A]*", "axx", false},
        {"[~A]*", "", false},
        {"[]]", "]", true},
        {"[`]]", "]", true},
        {"[a-]", "-", true},
        {"[a-]", "b", false},
        {"`*X", "*X", true},
        {"`*X", "*x", true},
        {"`*X", "AX", false},
        {"*`,*", "a,b", true},
        {"*`,*", "ab", false},
        {"A`", "A`", true},
        {"@@#", "AB1", true},
        {"@@#", "A11", false},
        {"@@#", "AB", false},
        {"@@#", "端子1", true},
        {"A.B", "A-B", true},
        {"A.B", "A B", true},
        {"A.B", "AXB", false},
        {"A.B", "A1B", false},
        {"A.B", "A端B", false},
        {"?", "端", true},
        {"?", "ab", false},
        {"?", "", false},
        {"?", "\xFF", true}, // a stray byte is one character
        {"??", "端子", true},
        {"端子*", "端子台", true},
        {"*", "", true},
        {"*", "anything at all", true},
        {"**X", "X", true},
        {"*A*B*", "xxAyyBzz", true},
        {"*A*B*", "xxByyA", false},
        {"A*A", "AA", true},
        {"A*A", "ABA", true},
        {"A*A", "A", false},
        {"A*A", "ABAB", false},
        {"", "", true},
        {"", "A", false},
        {"A,", "", true},
        {"A,", "a", true},
        {"A,", "B", false},
        {"LINE", "line", true},
        {"LINE", "LINES", false},
        {"]", "]", true},
        {"\uFF42\uFF4C\uFF4F\uFF43\uFF4B", "\uFF22\uFF2C\uFF2F\uFF23\uFF2B", true}, // full-width block, BLOCK
        {"\u03B1\u03B2*", "\u0391\u0392\u0393", true},                              // Greek
        {"провод", "ПРОВОД", true},
        {"\u00E9*", "\u00C9cole", true},
        {"a", "\uFF41", false}, // full-width a is another character
    };
    for (const Case& c : cases) {
        const WildcardPattern pattern(c.pattern);
        EXPECT_EQ(pattern.matches(c.text), c.matches) << '"' << c.pattern << "\" against \"" << c.text << '"';
    }
}

TEST(WildcardTest, MalformedPatternsNameThemselves)
{
    for (const char* text : {"[AB", "A,[~", "[]", "[~]", "X[A-"}) {
        try {
            WildcardPattern pattern(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const CadError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("\"") + text + "\""), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(WildcardPattern("A*").pattern(), "A*");
}

} // namespace
} // namespace torvane::geom
