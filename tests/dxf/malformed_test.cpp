// Malformed drawings give a DxfError naming the file and the line at fault; none crashes,
// hangs or costs unbounded memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using test::DxfText;
using test::lineOf;

// The tags become the ENTITIES section of an R12 drawing built by the shared helper.
std::string entities(std::string_view tags)
{
    return test::r12Drawing(tags);
}

// A drawing whose only entity is a MINSERT of a one-point block with the given columns.
std::string minsertDrawing(std::string_view columns)
{
    // The block holds one POINT, so every MINSERT cell draws one primitive.
    const std::string block = DxfText()
                                  .tags({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}})
                                  .tags({{0, "POINT"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}})
                                  .str();
    // Spacing is 1 in both directions and there are 32767 rows; only the column count differs
    // between the cases that use this drawing.
    const std::string insert = DxfText()
                                   .tags({{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}, {44, "1"}, {45, "1"}})
                                   .tags({{70, columns}, {71, "32767"}})
                                   .str();
    return test::r12Drawing(insert, block);
}

struct MalformedCase {
    const char* name;
    std::string bytes;
    std::int64_t line; // of the group code at fault
};

TEST(DxfMalformed, ErrorsNameTheFileAndTheLine)
{
    const std::string good = entities(DxfText().tags({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}}).str());
    // find + 9 cuts right after "ENTITIES\n"; the LINE that follows ends on group code 10 with no
    // value line.
    const std::string truncated = good.substr(0, good.find("ENTITIES\n") + 9) + "  0\nLINE\n  8\n0\n 10\n";
    const std::string badCode = entities("  0\nLINE\n  8\n0\nx10\n1\n");
    // 99999 reads as an integer but lies outside the range of group codes.
    const std::string bigCode = entities("  0\nLINE\n99999\n1\n");
    // Cuts before the last ENDSEC, so EOF follows the entities directly.
    const std::string noEndsec = good.substr(0, good.rfind("  0\nENDSEC")) + "  0\nEOF\n";
    const std::string comma = entities("  0\nLINE\n  8\n0\n 10\n1,5\n");
    const std::string nan = entities("  0\nCIRCLE\n 10\nnan\n 20\n0\n 40\n1\n");
    // 1e999 overflows a double to infinity.
    const std::string huge = entities("  0\nCIRCLE\n 10\n0\n 20\n1e999\n 40\n1\n");
    const std::string colour = entities("  0\nLINE\n 62\n70000\n");
    // An X scale of 1e308 times the block line's end at 1e10 overflows a double, so the INSERT's
    // bounds cannot be computed.
    const std::string overflow = test::r12Drawing(
        DxfText().tags({{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}, {41, "1e308"}, {1000, "the insert"}}).str(),
        DxfText().tags({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {10, "0"}, {20, "0"}}).str() +
            DxfText().tags({{11, "1e10"}, {21, "0"}, {0, "ENDBLK"}}).str());
    // A block that inserts itself is refused only where model space places it.
    const std::string placeB0 =
        DxfText().tags({{0, "INSERT"}, {2, "B0"}, {10, "0"}, {20, "0"}, {1000, "placed"}}).str();
    // The INSERT's five tags take 10 lines ending in the value placed, so lineOf(..., "placed") -
    // 9 below is the line of its group code 0.
    const std::string itself = test::r12Drawing(placeB0, test::blockChain(1, "B0"));
    const std::string cycle = test::r12Drawing(placeB0, test::blockChain(3, "B0"));
    // No entity places these blocks, yet nesting 40 deep is refused while the blocks are read.
    const std::string deep = test::r12Drawing("", test::blockChain(40, "NONE"));
    const std::string wide = minsertDrawing("1000000000");
    // 32767 columns by 32767 rows is about 1.07e9 cells of one primitive each.
    const std::string cells = minsertDrawing("32767");
    // The BLOCK named OPEN never reaches ENDBLK, so the fault lies on the line after its name.
    const std::string open = test::r12Drawing("", "  0\nBLOCK\n  2\nOPEN\n");
    // A group code 10 directly after the section name, before any group code 0.
    const std::string stray = entities(" 10\n1\n");
    // 29==7 is not a number.
    const std::string limits = test::r12Drawing("", "", " 9\n$LIMMAX\n 10\n420\n 20\n29==7\n");
    // Expected lines are 1-based lines of group codes, with 0 for an empty file. For truncated,
    // the five lines after ENTITIES are "  0", LINE, "  8", 0 and " 10", so ENTITIES + 5 is the
    // code left without a value. Cutting the last 4 bytes "EOF\n" leaves the code one line above
    // EOF, and a file without EOF ends at ENDSEC, two lines above where EOF was.
    const MalformedCase cases[] = {
        {"empty file", "", 0},
        {"not a drawing", "hello\nworld\n", 1},
        {"bad group code", badCode, lineOf(badCode, "x10")},
        {"group code out of range", bigCode, lineOf(bigCode, "99999")},
        {"value missing at the end of the file", good.substr(0, good.size() - 4), lineOf(good, "EOF") - 1},
        {"truncated inside an entity", truncated, lineOf(truncated, "ENTITIES") + 5},
        {"missing ENDSEC before EOF", noEndsec, lineOf(noEndsec, "EOF") - 1},
        {"missing EOF", good.substr(0, good.rfind("  0\nEOF")), lineOf(good, "EOF") - 2},
        {"section without a name", "  0\nSECTION\n  0\nEOF\n", 3},
        {"text where a number belongs", comma, lineOf(comma, "1,5") - 1},
        {"NaN coordinate", nan, lineOf(nan, "nan") - 1},
        {"infinite coordinate", huge, lineOf(huge, "1e999") - 1},
        {"colour beyond 16 bits", colour, lineOf(colour, "70000") - 1},
        {"insert scaled beyond the range of numbers", overflow, lineOf(overflow, "INSERT") - 1},
        {"placed block that inserts itself", itself, lineOf(itself, "placed") - 9},
        {"placed blocks inserting each other", cycle, lineOf(cycle, "placed") - 9},
        {"blocks nested too deep", deep, lineOf(deep, "link 32") - 9},
        {"MINSERT columns beyond 16 bits", wide, lineOf(wide, "1000000000") - 1},
        {"MINSERT with too many cells", cells, lineOf(cells, "INSERT") - 1},
        {"block not closed", open, lineOf(open, "OPEN") + 1},
        {"entity tag without its group code 0", stray, lineOf(stray, "ENTITIES") + 1},
        {"drawing limits that are not numbers", limits, lineOf(limits, "29==7") - 1},
        {"binary file ends inside a tag", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0SECT", 6),
         1},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every case must throw; a normal return reaches ADD_FAILURE.
            Drawing::readBytes(c.bytes, "bad.dxf");
            ADD_FAILURE() << "no error";
        } catch (const DxfError& error) {
            EXPECT_EQ(error.file(), "bad.dxf");
            EXPECT_EQ(error.line(), c.line) << error.what();
            // what() must name the file as well.
            EXPECT_NE(std::string(error.what()).find("bad.dxf"), std::string::npos) << error.what();
            // The fault is a marked pattern, for the front end to translate.
            EXPECT_EQ(error.message().kind(), UserText::Kind::Pattern) << error.what();
            // The translatable text, once filled, reads exactly as what().
            EXPECT_EQ(error.userText().text(), error.what());
        }
    }
}

// Declared counts are never trusted: a polyline claiming 10^12 vertices costs what it holds;
// angles of 10^300 degrees cost no more than small ones.
TEST(DxfMalformed, AbsurdDeclaredCountsCostNothing)
{
    // Each entity declares far more than it holds: 10^12 vertices over two, hatch and spline
    // counts of 2e9, and arc and ellipse parameters of 1e300. Reading must follow the tags
    // actually present.
    const std::string polyline =
        DxfText()
            .tags({{0, "LWPOLYLINE"}, {90, "1000000000000"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}})
            .tags({{0, "HATCH"}, {91, "2000000000"}, {92, "2"}, {93, "2000000000"}, {10, "0"}, {20, "0"}})
            .tags({{0, "SPLINE"}, {72, "2000000000"}, {73, "2000000000"}, {10, "0"}, {20, "0"}})
            .tags({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e300"}, {51, "-1e300"}})
            .tags({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {40, "1"}, {41, "1e300"}, {42, "1"}})
            .str();
    const auto drawing = Drawing::readBytes(test::r12Drawing(polyline), "counts.dxf");
    EXPECT_EQ(drawing->entityCount(), 5u);
    // The bounds come from the two vertices held, (0, 0) and (1, 1).
    EXPECT_EQ(drawing->entityBounds(0).max, (geom::Vec2{1, 1}));
}

// Blocks that multiply each other's primitives beyond the limit are refused, not expanded.
TEST(DxfMalformed, ExplodingNestedArraysAreRefused)
{
    // L0 draws one point, and each of L1 to L3 is a 1000 by 1000 array of the level below, so L3
    // stands for 10^18 points.
    DxfText blocks;
    blocks.tags({{0, "BLOCK"}, {2, "L0"}, {10, "0"}, {20, "0"}, {0, "POINT"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}});
    for (int level = 1; level <= 3; ++level) {
        blocks.tags({{0, "BLOCK"}, {2, "L" + std::to_string(level)}, {10, "0"}, {20, "0"}});
        blocks.tags({{0, "INSERT"}, {2, "L" + std::to_string(level - 1)}, {10, "0"}, {20, "0"}, {70, "1000"}})
            .tags({{71, "1000"}, {44, "1"}, {45, "1"}, {0, "ENDBLK"}});
    }
    // Refused while the blocks are read, although no entity places them.
    EXPECT_THROW(Drawing::readBytes(test::r12Drawing("", blocks.str()), "boom.dxf"), DxfError);
}

// A small file may place a large block many times: the drawing's primitives are counted from each
// block's own count, never expanded, and the insert that passes the drawing's limit is named.
TEST(DxfMalformed, ABlockPlacedTooOftenIsRefusedAtItsInsert)
{
    // L1: a 1000 x 1000 array of points; L2: 2 x 2 of L1, the most one entity may draw.
    DxfText blocks;
    // A spacing of 0.001 keeps each L1 array within 0.999 units, so the bounds stay small while
    // the counts grow.
    blocks.tags({{0, "BLOCK"}, {2, "L0"}, {10, "0"}, {20, "0"}, {0, "POINT"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}});
    // L1 holds 1000 x 1000 = 10^6 points, and L2 holds 2 x 2 of those; the test asserts below that
    // this is exactly maxShapePrimitives.
    for (const auto& [name, inner, cells] : {std::tuple{"L1", "L0", "1000"}, {"L2", "L1", "2"}}) {
        blocks.tags({{0, "BLOCK"}, {2, name}, {10, "0"}, {20, "0"}});
        blocks.tags({{0, "INSERT"}, {2, inner}, {10, "0"}, {20, "0"}, {70, cells}, {71, cells}})
            .tags({{44, "0.001"}, {45, "0.001"}, {0, "ENDBLK"}});
    }
    // Builds count INSERTs of L2, 10 units apart along x, each turned by the given angle.
    const auto placed = [](int count, const char* angle) {
        DxfText inserts;
        for (int i = 0; i < count; ++i) {
            inserts.tags({{0, "INSERT"}, {8, "0"}, {2, "L2"}, {10, std::to_string(i * 10)}, {20, "0"}, {50, angle}});
        }
        return inserts.str();
    };
    const std::int64_t perInsert = DrawingLimits::maxShapePrimitives;
    // The largest whole number of L2 inserts within the drawing's limit, so placing exactly these
    // still loads.
    const int fitting = static_cast<int>(DrawingLimits::maxDrawingPrimitives / perInsert);

    const auto drawing = Drawing::readBytes(test::r12Drawing(placed(fitting, "0"), blocks.str()), "full.dxf");
    // The total is L2's own count times the number of inserts, with nothing expanded.
    EXPECT_EQ(drawing->drawnPrimitiveCount(), fitting * perInsert);
    const std::size_t l2 = *drawing->findBlock("L2");
    EXPECT_EQ(drawing->blockPrimitiveCount(l2), perInsert);
    EXPECT_NEAR(drawing->blockBounds(l2).max.x, 1.0, 1e-9); // 999 + 1 steps of 0.001
    EXPECT_NEAR(drawing->blockBounds(l2).max.y, 1.0, 1e-9);

    // The extra insert must be refused with the same error whether it is straight or turned.
    for (const char* angle : {"0", "30"}) {
        SCOPED_TRACE(angle);
        // One more at an angle is refused before it is placed (measured), as one more straight.
        const std::string bytes = test::r12Drawing(placed(fitting, "0") + placed(1, angle), blocks.str());
        try {
            Drawing::readBytes(bytes, "bomb.dxf");
            ADD_FAILURE() << "no error";
        } catch (const DxfError& error) {
            EXPECT_EQ(error.file(), "bomb.dxf");
            const std::string lastInsert = "\n  0\nINSERT\n";
            // Counting newlines up to and including the one before the last "  0\nINSERT" gives
            // the number of lines above that group code, and adding 1 gives its 1-based line: for
            // "a\n  0\nINSERT\n", rfind gives 1, one newline is counted, and the line is 2.
            EXPECT_EQ(error.line(),
                      std::count(bytes.begin(),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(bytes.rfind(lastInsert) + 1), '\n') +
                          1);
            // The message names the block and says that its placement is at fault.
            EXPECT_NE(std::string(error.what()).find("block \"L2\" placed here"), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace torvane::dxf
