// The CAD's wildcard patterns for type, layer and block names in selection filters.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "geometry/wildcard.h"
#include "shell/error.h"
#include "shell/text.h"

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

// A layer filter and the sorted list fold case by the same table: two characters match each
// other in a pattern exactly when the list order counts them as one letter. Texts equal under
// the fold sort by what follows, so "<a>1" < "<b>2" and "<b>1" < "<a>2" hold only then.
TEST(WildcardTest, FoldAgreesWithTheListOrder)
{
    struct Case {
        const char* upper;
        const char* lower;
        bool same;
    };
    const Case cases[] = {
        {"Ά", "ά", true},   // Greek alpha with tonos
        {"Ώ", "ώ", true},   // omega with tonos
        {"Σ", "ς", true},   // sigma and final sigma
        {"Ё", "ё", true},   // Cyrillic IO
        {"Ѣ", "ѣ", true},   // Cyrillic YAT
        {"Ә", "ә", true},   // Cyrillic SCHWA
        {"Ł", "ł", true},   // L with stroke
        {"Ž", "ž", true},   // Z with caron
        {"Ÿ", "ÿ", true},   // Y with diaeresis
        {"µ", "μ", true},   // micro sign, mu
        {"Ａ", "ａ", true}, // full-width A
        {"Α", "Ά", false},  // alpha is not alpha with tonos
        {"А", "A", false},  // Cyrillic A is not Latin A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower);
        const std::string upper(c.upper);
        const std::string lower(c.lower);
        EXPECT_EQ(WildcardPattern(upper).matches(lower), c.same);
        EXPECT_EQ(WildcardPattern(lower + "*").matches(upper + "X"), c.same);
        EXPECT_EQ(WildcardPattern("[" + upper + "]").matches(lower), c.same);
        const bool sortedAsOne =
            compareTextNoCase(upper + "1", lower + "2") < 0 && compareTextNoCase(lower + "1", upper + "2") < 0;
        EXPECT_EQ(sortedAsOne, c.same);
    }
}

// A name is read once whatever the pattern: a long run of one character against a pattern that
// nearly matches it at every place used to cost the name's length times the pattern's (minutes
// for these), and many alternatives cost as much as one long one.
TEST(WildcardTest, HostilePatternsCostOnePassOverTheName)
{
    const std::string longName(200'000, 'a');
    const std::string nearMiss = "*" + std::string(5'000, 'a') + "b";
    EXPECT_FALSE(WildcardPattern(nearMiss).matches(longName));
    EXPECT_TRUE(WildcardPattern(nearMiss).matches(longName + "b"));
    std::string manyAlternatives = "x";
    for (int i = 0; i < 5'000; ++i) {
        manyAlternatives += ",*a?b";
    }
    EXPECT_FALSE(WildcardPattern(manyAlternatives).matches(longName));
    // Beyond ASCII the states are put together per character.
    std::string wide;
    for (int i = 0; i < 100'000; ++i) {
        wide += "端";
    }
    std::string wideNearMiss = "*";
    for (int i = 0; i < 2'000; ++i) {
        wideNearMiss += i % 2 == 0 ? "端" : "[端子]";
    }
    EXPECT_FALSE(WildcardPattern(wideNearMiss + "X").matches(wide));
    EXPECT_TRUE(WildcardPattern(wideNearMiss + "*").matches(wide));
}

// Matching by trying every split, for small cases only: what the machine must agree with.
bool matchesByTrying(const std::u32string& tokens, const std::u32string& text, std::size_t t, std::size_t i)
{
    if (t == tokens.size()) {
        return i == text.size();
    }
    if (tokens[t] == U'*') {
        return matchesByTrying(tokens, text, t + 1, i) || (i < text.size() && matchesByTrying(tokens, text, t, i + 1));
    }
    if (i == text.size()) {
        return false;
    }
    const char32_t c = foldCase(text[i]);
    bool takes = false;
    switch (tokens[t]) {
    case U'?':
        takes = true;
        break;
    case U'#':
        takes = c >= U'0' && c <= U'9';
        break;
    case U'@':
        takes = c >= U'a' && c <= U'z';
        break;
    case U'.':
        takes = !(c >= U'0' && c <= U'9') && !(c >= U'a' && c <= U'z');
        break;
    default:
        takes = c == foldCase(tokens[t]);
        break;
    }
    return takes && matchesByTrying(tokens, text, t + 1, i + 1);
}

TEST(WildcardTest, AgreesWithTryingEverySplit)
{
    std::mt19937 random(19);
    const std::u32string elements = U"*?#@.aAb1-";
    const std::u32string characters = U"aAbB1-";
    for (int round = 0; round < 5'000; ++round) {
        std::u32string tokens;
        std::u32string text;
        const int tokenCount = static_cast<int>(random() % 7);
        for (int i = 0; i < tokenCount; ++i) {
            tokens += elements[random() % elements.size()];
        }
        const int textLength = static_cast<int>(random() % 8);
        for (int i = 0; i < textLength; ++i) {
            text += characters[random() % characters.size()];
        }
        const std::string pattern(tokens.begin(), tokens.end());
        const std::string name(text.begin(), text.end());
        const bool expected = matchesByTrying(tokens, text, 0, 0);
        ASSERT_EQ(WildcardPattern(pattern).matches(name), expected) << '"' << pattern << "\" against \"" << name << '"';
        ASSERT_EQ(WildcardPattern("~" + pattern).matches(name), !expected) << "~" << pattern << " against " << name;
        const bool startsWithB = !name.empty() && (name[0] == 'b' || name[0] == 'B');
        ASSERT_EQ(WildcardPattern(pattern + ",B*").matches(name), expected || startsWithB) << pattern << ",B*";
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
