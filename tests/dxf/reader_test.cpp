// The model a drawing loads into: header variables with their defaults, layers, entities with
// their typed views and bounds, blocks and their constant attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using test::DxfText;
using test::r12Drawing;

// Every test here reads from bytes under the name test.dxf.
std::unique_ptr<Drawing> load(const std::string& text)
{
    return Drawing::readBytes(text, "test.dxf");
}

TEST(DxfReader, HeaderVariablesAndTheirDefaults)
{
    struct Case {
        const char* name;
        std::string header;
        Vec3 limMin;
        Vec3 limMax;
        double dimScale;
    };
    // Without header variables the limits default to 12 by 9, $MEASUREMENT 1 switches that default
    // to 420 by 297, and $DIMSCALE defaults to 1.0; given values such as -5.5 and 594.0 are read
    // as written.
    const Case cases[] = {
        {"absent: imperial defaults", "", {0, 0, 0}, {12, 9, 0}, 1.0},
        {"absent, metric drawing",
         DxfText().tags({{9, "$MEASUREMENT"}, {70, "1"}}).str(),
         {0, 0, 0},
         {420, 297, 0},
         1.0},
        {"given",
         DxfText()
             .tags({{9, "$LIMMIN"}, {10, "-5.5"}, {20, "2"}, {9, "$LIMMAX"}, {10, "841"}, {20, "594.0"}})
             .tags({{9, "$DIMSCALE"}, {40, "2.5"}})
             .str(),
         {-5.5, 2, 0},
         {841, 594, 0},
         2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper's third argument fills the HEADER section.
        const auto drawing = load(r12Drawing("", "", c.header));
        EXPECT_EQ(drawing->limMin(), c.limMin);
        EXPECT_EQ(drawing->limMax(), c.limMax);
        EXPECT_EQ(drawing->dimScale(), c.dimScale);
    }
    const auto drawing = load(r12Drawing("", "", DxfText().tags({{9, "$CLAYER"}, {8, "WIRE"}}).str()));
    EXPECT_EQ(drawing->version(), "AC1009");
    // "clayer" finds $CLAYER, so neither case nor the leading $ matters, and the value comes back
    // as a string.
    EXPECT_EQ(drawing->headerValue("clayer"), std::optional<HeaderValue>(std::string("WIRE")));
    EXPECT_EQ(drawing->headerValue("$ACADVER"), std::optional<HeaderValue>(std::string("AC1009")));
    // An unknown variable gives nullopt, not an error.
    EXPECT_FALSE(drawing->headerValue("$NOSUCH"));
    // With no VPORT table the screen size is 1920 by 1080.
    EXPECT_EQ(drawing->screenSize(), (std::pair{1920.0, 1080.0}));
}

TEST(DxfReader, LayersWithTheirFlags)
{
    // The layers come from the helper's table; a negative colour, as on layer 2, marks an off
    // layer in DXF.
    const auto drawing = load(r12Drawing(""));
    ASSERT_EQ(drawing->layerCount(), 5u);
    const Layer& off = drawing->layer(2);
    EXPECT_EQ(off.name, "OFF");
    EXPECT_EQ(off.colour, -3);
    EXPECT_FALSE(off.on());
    EXPECT_TRUE(drawing->layer(3).frozen());
    EXPECT_FALSE(drawing->layer(3).locked());
    EXPECT_TRUE(drawing->layer(4).locked());
    EXPECT_TRUE(drawing->layer(1).on());
    // Finds WIRE although the name is given in lower case.
    EXPECT_EQ(drawing->findLayer("wire"), std::optional<std::size_t>(1));
    EXPECT_FALSE(drawing->findLayer("nothing"));
}

// A wire-number block: a circle and a variable attribute definition, inserted with a value.
std::string wireBlock()
{
    // BLOCK flag 2 marks a block with attribute definitions; of its two ATTDEFs only C1, with flag
    // 2, is constant. The base point is (1, 1).
    return DxfText()
        .tags({{0, "BLOCK"}, {8, "0"}, {2, "WireNo"}, {70, "2"}, {10, "1.0"}, {20, "1.0"}, {30, "0.0"}})
        .tags({{0, "CIRCLE"}, {8, "0"}, {10, "1.0"}, {20, "1.0"}, {40, "1.0"}})
        .tags({{0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, ""}, {3, "No?"}, {2, "NO"}, {70, "0"}})
        .tags({{0, "ATTDEF"}, {8, "ORG_SYM"}, {10, "3"}, {20, "4"}, {40, "1"}, {1, "P"}, {3, ""}, {2, "C1"}, {70, "2"}})
        .tags({{0, "ENDBLK"}, {8, "0"}})
        .str();
}

TEST(DxfReader, LinesAndInsertsWithTheirAttributes)
{
    // The first LINE has no group 62, so its colour is 256 (by layer); the second has 0 (by block)
    // on layer Wire; the INSERT names its block in lower case; the POINT has 67 = 1 and so lies in
    // paper space.
    const std::string entities =
        DxfText()
            .tags(
                {{0, "LINE"}, {5, "2A"}, {8, "WIRE"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "4"}, {21, "6"}, {31, "0"}})
            .tags({{0, "LINE"}, {8, "Wire"}, {62, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})
            .tags({{0, "INSERT"}, {5, "2B"}, {8, "0"}, {62, "3"}, {66, "1"}, {2, "wireno"}, {10, "100"}, {20, "50"}})
            .tags({{41, "2"}, {42, "2"}, {50, "90"}})
            .tags({{0, "ATTRIB"}, {8, "WIRE"}, {10, "101"}, {20, "52"}, {40, "2.5"}, {1, "W12"}, {2, "NO"}, {70, "0"}})
            .tags({{0, "SEQEND"}, {8, "0"}})
            .tags({{0, "POINT"}, {8, "0"}, {67, "1"}, {10, "5"}, {20, "5"}})
            .str();
    const auto drawing = load(r12Drawing(entities, wireBlock()));
    ASSERT_EQ(drawing->entityCount(), 3u) << "the paper-space POINT is not listed";

    EXPECT_EQ(drawing->entityType(0), "LINE");
    EXPECT_EQ(drawing->entityKind(0), EntityKind::Line);
    EXPECT_EQ(drawing->entityHandle(0), "2A");
    EXPECT_EQ(drawing->entityLayer(0), "WIRE");
    // "Wire" resolves to layer index 1, WIRE.
    EXPECT_EQ(drawing->entityLayerIndex(1), std::optional<std::size_t>(1)) << "layer names ignore case";
    EXPECT_EQ(drawing->entityColour(0), 256);
    EXPECT_EQ(drawing->entityColour(1), 0);
    const LineData line = drawing->line(0);
    EXPECT_EQ(line.start, (Vec3{1, 2, 0}));
    EXPECT_EQ(line.end, (Vec3{4, 6, 0}));
    const geom::Box& lineBounds = drawing->entityBounds(0);
    EXPECT_EQ(lineBounds.min, (geom::Vec2{1, 2}));
    EXPECT_EQ(lineBounds.max, (geom::Vec2{4, 6}));
    // A typed view of the wrong kind throws.
    EXPECT_THROW(drawing->insert(0), Error);

    const InsertData insert = drawing->insert(2);
    EXPECT_EQ(insert.blockName, "wireno");
    // The lower-case wireno resolves to the block named WireNo.
    EXPECT_EQ(insert.block, drawing->findBlock("WIRENO"));
    EXPECT_EQ(insert.insertion, (Vec3{100, 50, 0}));
    EXPECT_EQ(insert.scale.x, 2.0);
    // Rotation is kept in radians: 90 degrees becomes pi / 2.
    EXPECT_DOUBLE_EQ(insert.rotation, std::numbers::pi / 2);
    EXPECT_TRUE(insert.attributesFollow);
    ASSERT_EQ(insert.attributeCount, 1u);
    const AttributeData attribute = drawing->attribute(2, 0);
    EXPECT_EQ(attribute.tag, "NO");
    EXPECT_EQ(attribute.value, "W12");
    EXPECT_EQ(attribute.layer, "WIRE");
    // The second LINE has 7 tags (0, 8, 62, 10, 20, 11, 21), 14 lines, so the INSERT's group code
    // 0 is 14 lines below the LINE's.
    EXPECT_EQ(drawing->entityLine(2), drawing->entityLine(1) + 14);

    // Scaled by 2 and turned by 90 degrees about (100, 50): the circle (centre 1,1 radius 1
    // about base 1,1) spans y 48..52; the constant marker at (3,4), height 1, turns to x 92..94;
    // the attribute's box starts at (101, 52), 2.5 high.
    const geom::Box& bounds = drawing->entityBounds(2);
    EXPECT_NEAR(bounds.min.x, 92.0, 1e-9);
    EXPECT_NEAR(bounds.min.y, 48.0, 1e-9);
    // The attribute box starts at (101, 52) and is 2.5 high, so its far corner must pass x 102 and
    // reach y 54.5.
    EXPECT_GT(bounds.max.x, 102.0);
    EXPECT_GE(bounds.max.y, 54.5);
}

TEST(DxfReader, BlocksAndTheirConstantAttributes)
{
    const auto drawing = load(r12Drawing("", wireBlock()));
    ASSERT_EQ(drawing->blockCount(), 1u);
    const auto index = drawing->findBlock("WIRENO");
    ASSERT_TRUE(index);
    // The lookup ignores case, but the block keeps its name as written.
    EXPECT_EQ(drawing->block(*index).name, "WireNo");
    EXPECT_EQ(drawing->block(*index).basePoint, (Vec3{1, 1, 0}));
    const auto constants = drawing->constantAttributes(*index);
    ASSERT_EQ(constants.size(), 1u) << "only the definition with flag 2";
    EXPECT_EQ(constants[0].tag, "C1");
    EXPECT_EQ(constants[0].value, "P");
    EXPECT_EQ(constants[0].layer, "ORG_SYM");
    // The extents start at the definition's own point (3, 4) in block coordinates, since no insert
    // places the block here.
    EXPECT_NEAR(constants[0].extents.min.x, 3.0, 1e-9);
    EXPECT_NEAR(constants[0].extents.min.y, 4.0, 1e-9);

    // The block draws its circle and its constant attribute, not the variable one.
    geom::Shape shape;
    drawing->appendBlockShape(*index, shape);
    EXPECT_EQ(shape.arcs.size(), 1u);
    EXPECT_EQ(shape.quads.size(), 1u);
}

TEST(DxfReader, ScreenSizeFollowsTheActiveViewport)
{
    // A VPORT table whose *ACTIVE entry has a view height of 100 and an aspect ratio of 1.5.
    std::string text = DxfText()
                           .section("TABLES")
                           .tags({{0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {2, "*ACTIVE"}, {40, "100"}, {41, "1.5"}})
                           .tags({{0, "ENDTAB"}})
                           .endsec()
                           .eof()
                           .str();
    // The screen keeps its 1080 pixels of height and takes its width from the aspect ratio: 1080 x
    // 1.5 = 1620.
    EXPECT_EQ(load(text)->screenSize(), (std::pair{1620.0, 1080.0}));
}

} // namespace
} // namespace torvane::dxf
