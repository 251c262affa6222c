// The project source language of torvane-gen --project-file: what a statement draws, and the
// error (source name and line) for a statement it cannot draw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/project_source.h"

namespace torvane::bench {
namespace {

// Returns what parse throws as std::invalid_argument for source name "p.txt", or "(no error)" when
// parsing succeeds. A source that wrongly parses then fails the comparison instead of ending the
// test. Other exceptions pass through.
std::string parseError(const std::string& source)
{
    try {
        ProjectSource::parse(source, "p.txt");
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ProjectSource, StatementsBecomeEntitiesOfTheirSheet)
{
    // A # comment after the drawing line leaves its version and code page intact, and the sheet
    // title keeps its inner space.
    const ProjectSource project = ProjectSource::parse("drawing R2010 ANSI_932   # texts in UTF-8 from R2007 on\n"
                                                       "date 2024/06/10\n"
                                                       "sheet a.dxf 7 動力 回路\n"
                                                       "wire 10,10 30,10 30,20\n"
                                                       "mark 30,10\n"
                                                       "no 20,10 R1\n"
                                                       "put OUTCIR1 30,20 rot=90 NAME=X1- NAME1=\"1 2\"\n"
                                                       "put ACON2 50,50 NAME=MC1\n"
                                                       "sheet b.dxf 8 次\n",
                                                       "p.txt");
    EXPECT_EQ(project.version(), DxfVersion::R2010);
    EXPECT_EQ(project.codePage(), "ANSI_932");
    const auto drawings = project.draw();
    ASSERT_EQ(drawings.size(), 2U);
    EXPECT_EQ(drawings[0].file, "a.dxf");
    const SchematicInfo& info = drawings[0].drawing.info;
    // The wire of three points counts as two lines; OUTCIR1 is counted as a terminal and ACON2 as
    // an a contact.
    EXPECT_EQ(info.lines, 2);
    EXPECT_EQ(info.junctionMarks, 1);
    EXPECT_EQ(info.wireNumbers, 1);
    EXPECT_EQ(info.terminals, 1);
    EXPECT_EQ(info.aContacts, 1);
    EXPECT_EQ(info.limMaxX, 420.0);
    const std::string& dxf = drawings[0].drawing.dxf;
    // Each text is searched between newlines, so it must be a whole value line of the DXF; "1 2"
    // appears there without its quotes.
    for (const char* text : {"\nANSI_932\n", "\n動力 回路\n", "\n2024/06/10\n", "\n1 2\n", "\nMC1\n", "\n7\n"})
        EXPECT_NE(dxf.find(text), std::string::npos) << text;
    // A sheet with no statements still becomes a drawing of its own.
    EXPECT_EQ(drawings[1].drawing.info.lines, 0);
    EXPECT_EQ(project.draw()[0].drawing.dxf, dxf) << "the same source gives the same bytes";
}

TEST(ProjectSource, ErrorsNameTheSourceAndLine)
{
    const std::string sheet = "sheet a.dxf 1 T\n";
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"wire 1,1 2,2\n", "p.txt:1: wire before the first sheet"},
        {sheet + "wire 1,1\n", "p.txt:2: wire needs at least two points"},
        {sheet + "wire 1,1 1,1\n", "p.txt:2: wire: the point 1,1 repeats the one before it"},
        {sheet + "mark 1,x\n", "p.txt:2: Y \"x\" is not a number"},
        {sheet + "\n# note\nmark 500,1\n", "p.txt:4: the point 500,1 lies outside the sheet (0,0 to 420,297)"},
        {sheet + "put NOPE 1,1\n", "p.txt:2: no symbol named \"NOPE\""},
        {sheet + "put OUTCIR1 1,1 COLOR=red\n", "p.txt:2: OUTCIR1 has no attribute COLOR"},
        {sheet + "put OUTCIR1 1,1 NAME=a NAME=b\n", "p.txt:2: NAME is given twice"},
        {sheet + "text 1,1 0 x\n", "p.txt:2: the height must be greater than 0"},
        {sheet + "text 1,1 2 \"open\n", "p.txt:2: a quote is not closed"},
        {sheet + "frobnicate\n", "p.txt:2: unknown statement \"frobnicate\""},
        {sheet + "sheet a.dxf 2 U\n", "p.txt:2: a second sheet named a.dxf"},
        {"sheet ../a.dxf 1 T\n", "p.txt:1: the sheet's file \"../a.dxf\" must be a plain name ending in .dxf"},
        {sheet + "drawing R12 ANSI_1252\n", "p.txt:2: drawing comes once, before the first sheet"},
        {"drawing R13 ANSI_1252\n", "p.txt:1: unknown DXF version \"R13\""},
        {"# nothing\n", "p.txt: no sheet in the project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Only the prefix of the expected length is compared, so a message may carry more text
        // after it.
        EXPECT_EQ(parseError(c.source).substr(0, c.message.size()), c.message);
    }
}

} // namespace
} // namespace torvane::bench
