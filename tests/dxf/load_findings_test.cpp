// What a load had to assume is reported as findings with the file and line, when the caller
// asks; the drawing loads all the same.
#include <gtest/gtest.h>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"

namespace torvane::dxf {
namespace {

using test::DxfText;
using test::lineOf;

// A drawing of the given version and code page with one block "B" and the given entities.
std::string drawing(std::string_view version, std::string_view codePage, std::string_view entities)
{
    DxfText text;
    text.section("HEADER");
    if (!version.empty())
        text.tags({{9, "$ACADVER"}, {1, version}});
    if (!codePage.empty())
        text.tags({{9, "$DWGCODEPAGE"}, {3, codePage}});
    text.endsec().layers({{"0", 7, 0}}).section("BLOCKS");
    text.tags({{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "ENDBLK"}});
    text.endsec().section("ENTITIES");
    return text.str() + std::string(entities) + DxfText().endsec().eof().str();
}

std::string insert(std::string_view block, std::string_view columns = "1")
{
    return DxfText().tags({{0, "INSERT"}, {8, "0"}, {2, block}, {10, "1"}, {20, "2"}, {70, columns}}).str();
}

std::string text(std::string_view value)
{
    return DxfText().tags({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, value}}).str();
}

TEST(DxfLoadFindings, WhatTheLoadAssumedIsReportedWithItsLine)
{
    struct Case {
        const char* name;
        std::string dxf;
        std::string marker;  // the value whose group code's line the finding names ("" for none)
        std::string message; // a part of the finding's message; "" for no finding at all
    };
    const Case cases[] = {
        {"clean", drawing("AC1015", "ANSI_1252", insert("B") + text("W-1")), "", ""},
        {"unknown code page", drawing("AC1015", "ANSI_9999", text("W-1")), "ANSI_9999",
         "code page \"ANSI_9999\" is not known: texts are read as CP1252"},
        {"no version", drawing("", "ANSI_1252", text("W-1")), "", "no $ACADVER: read as AC1009 (R12)"},
        {"no code page", drawing("AC1015", "", text("W-1")), "", "no $DWGCODEPAGE: texts are read as CP1252"},
        {"text not UTF-8", drawing("AC1024", "ANSI_1252", text("W\xFF-1")), "W\xFF-1",
         "text \"W\xEF\xBF\xBD-1\" holds bytes that are not UTF-8"},
        {"undefined block", drawing("AC1015", "ANSI_1252", insert("MISSING")), "INSERT",
         "block \"MISSING\" has no definition"},
        {"column count clamped", drawing("AC1015", "ANSI_1252", insert("B", "-3")), "-3",
         "column count -3 of a block reference is taken as 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFindings findings;
        const auto loaded = Drawing::readBytes(c.dxf, "found.dxf", &findings);
        EXPECT_GT(loaded->entityCount(), 0U);
        if (c.message.empty()) {
            EXPECT_TRUE(findings.empty()) << describe(findings.front());
            continue;
        }
        ASSERT_EQ(findings.size(), 1U);
        EXPECT_EQ(findings[0].file, "found.dxf");
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
        // Translatable: a marked pattern, filled to the message.
        EXPECT_EQ(findings[0].text.kind(), UserText::Kind::Pattern);
        EXPECT_EQ(findings[0].text.text(), findings[0].message);
        // The line of the group code whose value is the marker.
        const std::int64_t line = c.marker.empty() ? 0 : lineOf(c.dxf, c.marker) - 1;
        EXPECT_EQ(findings[0].line, line);
        EXPECT_EQ(describe(findings[0]).rfind(line > 0 ? "found.dxf:" + std::to_string(line) + ": " : "found.dxf: ", 0),
                  0U);
    }
    // Without a list to fill, the same drawing loads without a word.
    EXPECT_NO_THROW(Drawing::readBytes(drawing("AC1015", "ANSI_9999", insert("MISSING")), "quiet.dxf"));
}

} // namespace
} // namespace torvane::dxf
