/*
 * Tests CodePage, which converts text between UTF-8 and a legacy encoding chosen by name, and
 * codePageForDwgCodePage, which turns a drawing's code page name into a name CodePage accepts.
 * Each test builds a CodePage from a name and checks fromUtf8, toUtf8, canEncode, name and isUtf8
 * against fixed byte strings. Characters the encoding lacks become '?' on the way out. Undecodable
 * bytes become U+FFFD on the way in, which is checked only off Windows. Unknown names throw Error,
 * and a moved-from object's state must survive in its target.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/code_page.h"
#include "shell/error.h"

namespace torvane {
namespace {

// One conversion: `input` in the code page's direction under test gives `output`.
struct Conversion {
    // Name handed to the CodePage constructor; input goes through the conversion named by the
    // test, and output is the exact expected result.
    const char* codePage;
    std::string_view input;
    std::string_view output;
};

TEST(CodePage, Cp932RoundTripsJapaneseWireNumbers)
{
    const CodePage cp932("CP932");
    EXPECT_FALSE(cp932.isUtf8());
    EXPECT_EQ(cp932.name(), "CP932");
    // Kanji, half-width katakana, the full-width tilde and a circled digit (an NEC extension).
    const std::string text = "線番101 ｱｲｳ ～①";
    const std::string bytes = "\x90\xFC\x94\xD4"
                              "101 \xB1\xB2\xB3 \x81\x60\x87\x40";
    EXPECT_EQ(cp932.fromUtf8(text), bytes);
    EXPECT_EQ(cp932.toUtf8(bytes), text);
    EXPECT_TRUE(cp932.canEncode(text));
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    const Conversion cases[] = {
        {"CP932", "A😀B", "A?B"},
        {"CP932", "€5", "?5"},
        {"CP932", "😀😀", "??"},
        {"CP932", "a\xFFz", "a?z"}, // ill-formed UTF-8
        {"CP1252", "€Äé線", "\x80\xC4\xE9?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + ": " + std::string(c.input));
        const CodePage codePage(c.codePage);
        EXPECT_EQ(codePage.fromUtf8(c.input), c.output);
        EXPECT_FALSE(codePage.canEncode(c.input));
    }
    // Decoding the CP1252 result gives back the input minus the lost character, so encodable
    // characters map in both directions.
    EXPECT_EQ(CodePage("CP1252").toUtf8("\x80\xC4\xE9"), "€Äé");
    EXPECT_TRUE(CodePage("CP1252").canEncode("Ä1-€"));
}

TEST(CodePage, ShiftJisIsKnownByName)
{
    const CodePage sjis("SHIFT_JIS");
    EXPECT_EQ(sjis.toUtf8("\x90\xFC\x94\xD4-1"), "線番-1");
    EXPECT_EQ(sjis.fromUtf8("端子台"), "\x92\x5B\x8E\x71\x91\xE4");
}

TEST(CodePage, LongTextsConvertWhole)
{
    const CodePage cp932("CP932");
    std::string text;
    // 5000 repetitions make a text far longer than a short buffer; the exact round trip shows
    // nothing is cut off or dropped.
    for (int k = 0; k < 5000; ++k) {
        text += "線番" + std::to_string(k) + ",";
    }
    EXPECT_EQ(cp932.toUtf8(cp932.fromUtf8(text)), text);
}

TEST(CodePage, Utf8IsPassedThroughRepaired)
{
    for (const char* name : {"UTF-8", "utf8"}) {
        SCOPED_TRACE(name);
        const CodePage utf8(name);
        EXPECT_TRUE(utf8.isUtf8());
        EXPECT_EQ(utf8.toUtf8("線番😀"), "線番😀");
        EXPECT_EQ(utf8.fromUtf8("線番😀"), "線番😀");
        // Ill-formed UTF-8 is repaired with U+FFFD rather than passed through, and canEncode below
        // reports such input as not encodable.
        EXPECT_EQ(utf8.toUtf8("a\xFF"), "a\uFFFD");
        EXPECT_TRUE(utf8.canEncode("線番😀"));
        EXPECT_FALSE(utf8.canEncode("a\xFF"));
    }
}

TEST(CodePage, UnknownEncodingsAreErrors)
{
    // Besides a plain unknown name, the empty name and a known name with a suffix attached must
    // both be rejected.
    for (const char* name : {"NO-SUCH-ENCODING", "", "CP932//TRANSLIT"}) {
        SCOPED_TRACE(name);
        // Braces make this a temporary object; with parentheses the statement would parse as a
        // declaration of a variable called name.
        EXPECT_THROW(CodePage{name}, Error);
    }
}

TEST(CodePage, MovedObjectKeepsWorking)
{
    CodePage first("CP932");
    CodePage second(std::move(first));
    EXPECT_EQ(second.fromUtf8("線"), "\x90\xFC");
    CodePage third("CP1252");
    // Move assignment replaces the CP1252 state of third with the CP932 state taken from second.
    third = std::move(second);
    EXPECT_EQ(third.name(), "CP932");
    EXPECT_EQ(third.toUtf8("\x90\xFC"), "線");
}

#ifndef _WIN32
// The system decides what an undecodable byte becomes on Windows; here it is U+FFFD.
TEST(CodePage, UndecodableBytesBecomeReplacementCharacters)
{
    // Each case has an incomplete or unused byte and the exact text it must decode to.
    const Conversion cases[] = {
        {"CP932", "A\x82", "A\uFFFD"}, // a lead byte cut off at the end
        {"CP932", "\x82", "\uFFFD"},
        {"CP932", "\x82 x", "\uFFFD x"},           // a lead byte without its trail byte
        {"CP932", "a\x80z\xFD", "a\uFFFDz\uFFFD"}, // bytes CP932 does not use
        {"CP1252", "a\x81z", "a\uFFFDz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + ": " + std::string(c.input));
        EXPECT_EQ(CodePage(c.codePage).toUtf8(c.input), c.output);
    }
}

TEST(CodePage, EachCallStartsAfresh)
{
    const CodePage cp932("CP932");
    EXPECT_EQ(cp932.toUtf8("A\x82"), "A\uFFFD");
    // The lead byte left dangling by the previous call is not carried over; here 0xA0 alone
    // becomes U+FFFD and the following pair decodes normally.
    EXPECT_EQ(cp932.toUtf8("\xA0\x82\xA0"), "\uFFFD\u3042"); // 0x82 0xA0 is あ

    // A stateful encoding: the '?' for a missing character is written from the initial state.
    const CodePage jis("ISO-2022-JP");
    EXPECT_EQ(jis.toUtf8(jis.fromUtf8("線😀番")), "線?番");
    // A text with nothing missing round-trips through the stateful encoding unchanged.
    EXPECT_EQ(jis.toUtf8(jis.fromUtf8("線")), "線");
}
#endif

TEST(CodePageForDwgCodePage, NamesTheCodePageOfOldDrawings)
{
    struct Case {
        std::string_view dwg;
        std::string_view codePage;
    };
    // Names match regardless of case and surrounding whitespace, DOS932 maps like ANSI_932, and
    // ASCII maps to CP1252. An unknown number, a missing number, trailing junk, the empty name and
    // Shift_JIS all give the empty string.
    const Case cases[] = {
        {"ANSI_932", "CP932"},   {"ansi_932", "CP932"},
        {"ANSI_936", "CP936"},   {"ANSI_949", "CP949"},
        {"ANSI_950", "CP950"},   {"ANSI_874", "CP874"},
        {"ANSI_1250", "CP1250"}, {"ANSI_1252", "CP1252"},
        {"ANSI_1258", "CP1258"}, {" ANSI_1251\r", "CP1251"},
        {"DOS932", "CP932"},     {"UTF8", "UTF-8"},
        {"utf-8", "UTF-8"},      {"ASCII", "CP1252"},
        {"ANSI_9999", ""},       {"ANSI_", ""},
        {"ANSI_1252X", ""},      {"", ""},
        {"Shift_JIS", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwg);
        EXPECT_EQ(codePageForDwgCodePage(c.dwg), c.codePage);
    }
}

TEST(CodePageForDwgCodePage, EveryNamedCodePageOpens)
{
    for (const char* dwg :
         {"ASCII",     "UTF8",      "ANSI_874",  "ANSI_932",  "ANSI_936",  "ANSI_949",  "ANSI_950",  "ANSI_1250",
          "ANSI_1251", "ANSI_1252", "ANSI_1253", "ANSI_1254", "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_1258",
          "ANSI_1361", "DOS437",    "DOS850",    "DOS852",    "DOS855",    "DOS857",    "DOS860",    "DOS861",
          "DOS863",    "DOS864",    "DOS865",    "DOS866",    "DOS869",    "DOS932",    "ISO8859-1", "ISO8859-2",
          "ISO8859-3", "ISO8859-4", "ISO8859-5", "ISO8859-6", "ISO8859-7", "ISO8859-8", "ISO8859-9", "MAC-ROMAN",
          "BIG5",      "GB2312",    "KSC5601",   "JOHAB"}) {
        SCOPED_TRACE(dwg);
        const std::string name = codePageForDwgCodePage(dwg);
        // ASSERT ends the whole test at the first unmapped name, so any names after it in the list
        // go unchecked.
        ASSERT_FALSE(name.empty());
        EXPECT_NO_THROW(CodePage{name});
    }
}

} // namespace
} // namespace torvane
