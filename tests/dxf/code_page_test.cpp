// Texts between the file's encoding and UTF-8: $DWGCODEPAGE for drawings before AC1021, UTF-8
// from AC1021 on, "\U+XXXX" and "\M+nXXXX" escapes, and the TEXT and MTEXT control codes.
#include <gtest/gtest.h>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "dxf/text_codec.h"

namespace torvane::dxf {
namespace {

using test::DxfText;

std::string drawingWithText(std::string_view version, std::string_view codePage, std::string_view value)
{
    // The same raw value is put into an ATTRIB of a block reference (entity 0, attribute 0) and a
    // TEXT (entity 1). Both decoding paths therefore see it.
    return DxfText()
        .section("HEADER")
        .tags({{9, "$ACADVER"}, {1, version}, {9, "$DWGCODEPAGE"}, {3, codePage}})
        .endsec()
        .section("BLOCKS")
        .tags({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {70, "2"}, {0, "ENDBLK"}})
        .endsec()
        .section("ENTITIES")
        .tags({{0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "B"}, {10, "0"}, {20, "0"}})
        .tags({{0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, value}, {2, "TAG"}, {70, "0"}})
        .tags({{0, "SEQEND"}, {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, value}})
        .endsec()
        .eof()
        .str();
}

TEST(DxfCodePages, TextsAreDecodedByVersionAndCodePage)
{
    struct Case {
        const char* name;
        const char* version;
        const char* codePage;
        std::string raw;
        std::string utf8;
    };
    // Each case gives version, code page, raw bytes and the UTF-8 expected from both entities. The
    // escapes decode whatever the code page. A surrogate pair of \U+ escapes joins into one
    // character, and an escape with too few digits stays literal.
    const Case cases[] = {
        {"Shift_JIS", "AC1015", "ANSI_932", "\x92\x5b\x8e\x71", "端子"},
        {"Shift_JIS whose second byte is a backslash", "AC1015", "ANSI_932", "\x95\x5cU+0041", "表U+0041"},
        {"escape for a character outside the code page", "AC1015", "ANSI_932", "A\\U+00E4", "Aä"},
        {"surrogate pair escapes", "AC1009", "ANSI_1252", "\\U+D83D\\U+DE00!", "😀!"},
        {"MIF escape of a Shift_JIS character", "AC1009", "ANSI_1252", "\\M+1925B", "端"},
        {"Latin-1 page", "AC1015", "ANSI_1252", "\xe4\x80", "ä€"},
        {"UTF-8 from AC1021, whatever the code page says", "AC1021", "ANSI_932", "端子", "端子"},
        {"a broken escape stays as written", "AC1015", "ANSI_1252", "\\U+12", "\\U+12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawing = Drawing::readBytes(drawingWithText(c.version, c.codePage, c.raw), "cp.dxf");
        EXPECT_EQ(drawing->attribute(0, 0).value, c.utf8);
        EXPECT_EQ(drawing->text(1).text, c.utf8);
    }
}

TEST(DxfCodePages, WrittenTextsUseTheCodePageAndEscapeTheRest)
{
    const auto drawing = Drawing::readBytes(drawingWithText("AC1015", "ANSI_932", "x"), "cp.dxf");
    // The header's ANSI_932 is reported under the encoding name CP932.
    EXPECT_EQ(drawing->encoding(), "CP932");
    drawing->setAttributeValue(0, 0, "端子ä😀");
    const std::string bytes = drawing->writeBytes();
    // Characters the code page holds are encoded in it. Others become \U+ escapes, the emoji as a
    // surrogate pair of two escapes.
    EXPECT_NE(bytes.find("\x92\x5b\x8e\x71\\U+00E4\\U+D83D\\U+DE00\n"), std::string::npos);
    EXPECT_EQ(Drawing::readBytes(bytes, "again.dxf")->attribute(0, 0).value, "端子ä😀");

    // AC1027 is past AC1021, so the same value is written as raw UTF-8 despite an ANSI_1252 code
    // page.
    const auto unicode = Drawing::readBytes(drawingWithText("AC1027", "ANSI_1252", "x"), "u.dxf");
    unicode->setAttributeValue(0, 0, "端子ä😀");
    EXPECT_NE(unicode->writeBytes().find("端子ä😀\n"), std::string::npos);
}

TEST(DxfCodePages, DisplayedTextOfControlCodes)
{
    using detail::displayText;
    using detail::mtextPlain;
    // %%d, %%p and %%c become degree, plus-minus and diameter signs. %%% is a percent sign, %%u
    // toggles underline and leaves nothing, and %%065 is a decimal character code.
    EXPECT_EQ(displayText("45%%d %%p0.5 %%c10 100%%% %%uU%%u %%065"), "45° ±0.5 ⌀10 100% U A");
    EXPECT_EQ(displayText("50%"), "50%");
    // Formatting groups lose their braces and font codes. \P breaks the line, \~ becomes a space,
    // and \S1^2; stacks to 1/2. \\, \{ and \} stay as literal characters.
    EXPECT_EQ(mtextPlain("{\\fArial|b1;Bold}\\PLine 2\\~x \\S1^2; a\\\\b \\{c\\}"), "Bold\nLine 2 x 1/2 a\\b {c}");
    // Height and underline switches are dropped with their arguments.
    EXPECT_EQ(mtextPlain("\\H2.5x;big\\Lunder\\l"), "bigunder");
}

} // namespace
} // namespace torvane::dxf
