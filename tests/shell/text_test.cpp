/*
 * Tests for the UTF-8 text helpers: UTF-16 length, cutting at a UTF-16 unit count, ordinal
 * comparison in UTF-16 unit order, case-insensitive comparison, and conversion both ways. Several
 * checks are run against toUtf16 or std::u16string as well, so the helpers must agree with the
 * conversion, including on how ill-formed bytes become U+FFFD. The comparison tests check both
 * argument orders to show the results are antisymmetric.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text.h"

namespace torvane {
namespace {

using namespace std::string_view_literals;

// Only the sign of a comparison result is checked; for example, sign(-7) is 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(Utf16Length, CountsCharactersBeyondBmpTwice)
{
    struct Case {
        std::string_view text;
        std::size_t units;
    };
    // A character beyond the BMP is a surrogate pair: "a😀b" counts 1 + 2 + 1 = 4. Each of 端子台
    // counts one unit.
    const Case cases[] = {
        {"", 0},
        {"X1-12", 5},
        {"端子台1", 4},
        {"a😀b", 4},
        {"\xF0\x9F\x98", 1}, // an emoji cut off: one U+FFFD
        {"\x80\xFFz", 3},    // stray bytes: one U+FFFD each
        {"\xED\xA0\x80", 3}, // an encoded surrogate is three faults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16Length(c.text), c.units);
        // Matching the converted size keeps the count and the conversion in step on how many
        // U+FFFD ill-formed input yields.
        EXPECT_EQ(utf16Length(c.text), toUtf16(c.text).size());
    }
}

TEST(SplitAtUtf16, CutsAfterUnitsAndKeepsSurrogatePairsWhole)
{
    struct Case {
        std::string_view text;
        std::size_t units;
        std::string_view first;
        std::string_view rest;
    };
    // A cut that would split a pair keeps the whole emoji in the first part: for "ab😀c" at 3, unit
    // 3 is the high surrogate, so the cut goes after the emoji. "😀x" at 1 behaves the same way. A
    // count past the end gives the whole text and an empty rest.
    const Case cases[] = {
        {"X1-12", 3, "X1-", "12"}, {"端子台1", 3, "端子台", "1"}, {"ab", 3, "ab", ""},           {"", 3, "", ""},
        {"abc", 0, "", "abc"},     {"ab😀c", 3, "ab😀", "c"}, // the cut falls between the surrogates
        {"abc😀", 3, "abc", "😀"},   {"😀x", 1, "😀", "x"},           {"a\x80xy", 2, "a\x80", "xy"}, // ill-formed bytes
                                                                                                 // stay as they were
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.units));
        const auto [first, rest] = splitAtUtf16(c.text, c.units);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(CompareOrdinalUtf16, OrdersByUtf16CodeUnits)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        int expected;
    };
    // Ordering follows UTF-16 units, not UTF-8 bytes. 😀 begins with unit D83D, so U+E000, U+FF21
    // and U+FFFD sort after it and U+D7FF sorts before it.
    const Case cases[] = {
        {"", "", 0},        {"101", "101", 0},       {"", "a", -1},
        {"a", "ab", -1},                                             // a prefix is smaller
        {"ab", "a", 1},     {"B", "a", -1},                          // case matters
        {"10", "9", -1},    {"線番1", "線番2", -1},  {"é", "ê", -1}, // difference inside a multi-byte character
        {"Ａ", "😀", 1}, // U+FF21 after the surrogates, though its UTF-8 bytes are smaller
        {"\uE000", "😀", 1}, {"\uD7FF", "😀", -1},     {"x\uFFFD", "x😀", 1},
        {"😀", "😁", -1},     {"a\x80", "a\uFFFD", 0}, // an ill-formed byte reads as U+FFFD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(sign(compareOrdinalUtf16(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(compareOrdinalUtf16(c.b, c.a)), -c.expected);
        // std::u16string compares code units, which ties the expected signs to UTF-16 order.
        EXPECT_EQ(sign(toUtf16(c.a).compare(toUtf16(c.b))), c.expected);
    }
}

TEST(CompareTextNoCase, IgnoresCaseThenBreaksTiesOrdinally)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        int expected;
    };
    // Rows "<upper>b" vs "<lower>a" come out 1 only when the two first letters fold together:
    // ordinal order alone would give -1.
    const Case cases[] = {
        {"10", "9", -1},  {"A1", "b", -1},   {"a", "AB", -1}, {"_", "a", -1},
        {"A", "a", -1}, // equal but for case: ordinal tie-break
        {"a", "a", 0},    {"Äb", "äa", 1},   {"Ĺb", "ĺa", 1}, {"Ŋb", "ŋa", 1},
        {"Ÿb", "ÿa", 1},  {"İb", "ia", 1},   {"Sb", "ſa", 1}, {"Μb", "µa", 1},
        {"Σb", "ςa", 1},  {"Άb", "άa", 1},   {"Ёb", "ёa", 1}, {"Жb", "жa", 1},
        {"Ѣb", "ѣa", 1},  {"Ａb", "ａa", 1}, {"β", "Γ", -1},  {"ж", "З", -1},
        {"ａ", "Ｂ", -1}, {"ア", "ｱ", -1}, // no width folding
    };
    // Each pair is checked in both orders so that a one-sided result fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(sign(compareTextNoCase(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(compareTextNoCase(c.b, c.a)), -c.expected);
    }
}

TEST(CompareTextNoCase, SortsSheetNumbersTotally)
{
    // std::sort needs a consistent order. "10" comes before "9" because digits compare as
    // characters. "A" comes before "a" by the tie-break, and "a" before "a " as a prefix. "a\x80"
    // and "a\x81" must still come out in a fixed order even though both bytes are ill-formed.
    std::vector<std::string> sheets{"b", "a ", "9", "B", "a", "10", "A", "a\x80", "a\x81"};
    std::sort(sheets.begin(), sheets.end(),
              [](const std::string& x, const std::string& y) { return compareTextNoCase(x, y) < 0; });
    const std::vector<std::string> expected{"10", "9", "A", "a", "a ", "a\x80", "a\x81", "B", "b"};
    EXPECT_EQ(sheets, expected);
}

TEST(Utf16Conversion, RoundTripsAndReplacesIllFormedInput)
{
    // The emoji checks that surrogate pairs survive a round trip.
    EXPECT_EQ(toUtf16("線番😀a"), u"線番😀a");
    EXPECT_EQ(fromUtf16(u"線番😀a"), "線番😀a");

    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    // An ill-formed run yields one U+FFFD for a cut-off sequence but one per byte for bytes that
    // can never begin a valid sequence: the overlong form gives two, the surrogate three, and the
    // code point above U+10FFFF four.
    const Case illFormed[] = {
        {"a\xFFz", u"a\uFFFDz"},
        {"\xE7\xB7", u"\uFFFD"}, // 線 cut off
        {"\xE7\xB7z", u"\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : illFormed) {
        SCOPED_TRACE(c.utf8);
        EXPECT_FALSE(isValidUtf8(c.utf8));
        EXPECT_EQ(toUtf16(c.utf8), c.utf16);
        // toValidUtf8 must replace the same bytes that the UTF-16 path does.
        EXPECT_EQ(toValidUtf8(c.utf8), fromUtf16(c.utf16));
    }
    // U+FFFD itself counts as valid.
    EXPECT_TRUE(isValidUtf8("線番\uFFFD😀"));
    // A surrogate with no partner becomes U+FFFD when converted back.
    EXPECT_EQ(fromUtf16(u"a\xD800z\xDC00"), "a\uFFFDz\uFFFD"); // lone surrogates
}

} // namespace
} // namespace torvane
