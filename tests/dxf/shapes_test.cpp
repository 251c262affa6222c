// What each entity kind draws, checked by its world bounds and its primitives: curves with
// their true extremes, bulges, widths, object coordinate systems, arrays and nested blocks.
#include <gtest/gtest.h>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"

namespace torvane::dxf {
namespace {

using test::DxfText;

// Expected world box of the single model-space entity, as its lower-left and upper-right corners.
struct Expected {
    double minX, minY, maxX, maxY;
};

struct ShapeCase {
    const char* name;
    std::string entity; // the tags of one model-space entity
    Expected bounds;
    // Absolute slack for the bounds checks; cases with rounded expectations raise it, as the full
    // ellipse does with 0.01 and the spline with 1e-6.
    double tolerance = 1e-9;
};

// Blocks for the insert cases: "SQ" a unit square based at (0,0); "NEST" two inserts of SQ;
// "*D1" a dimension's line.
std::string blocks()
{
    // NEST's base point (1,1) is taken off its contents, and its second insert names "sq" in lower
    // case. The nested case reaches maxX 106 only if that name finds SQ: inserted at (100,100),
    // that square starts at 100 + 5 - 1 = 104 and, scaled 2 by 3, spans 104..106 and 100..103.
    return DxfText()
        .tags({{0, "BLOCK"}, {2, "SQ"}, {70, "0"}, {10, "0"}, {20, "0"}})
        .tags({{0, "LWPOLYLINE"}, {8, "0"}, {90, "4"}, {70, "1"}})
        .tags({{10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}, {10, "0"}, {20, "1"}})
        .tags({{0, "ENDBLK"}})
        .tags({{0, "BLOCK"}, {2, "NEST"}, {70, "0"}, {10, "1"}, {20, "1"}})
        .tags({{0, "INSERT"}, {2, "SQ"}, {10, "1"}, {20, "1"}})
        .tags({{0, "INSERT"}, {2, "sq"}, {10, "5"}, {20, "1"}, {41, "2"}, {42, "3"}})
        .tags({{0, "ENDBLK"}})
        .tags({{0, "BLOCK"}, {2, "*D1"}, {70, "1"}, {10, "0"}, {20, "0"}})
        .tags({{0, "LINE"}, {10, "3"}, {20, "3"}, {11, "8"}, {21, "3"}})
        .tags({{0, "ENDBLK"}})
        .str();
}

// The text and turn cases in numbers: an empty TEXT of height 2 at (10,20) spans y 20..22. The
// top-left MTEXT of height 3 at y 10 holds two lines, so its second baseline lies at 10 - 3 -
// 5/3*3 = 2. Turning the unit square by 45 degrees takes its corner (1,1) to (0, 1.414...) and
// (0,1) to (-0.707..., 0.707...).
TEST(DxfShapes, BoundsOfEveryEntityKind)
{
    // Each box follows from the tags. The 270-to-90 arc runs counterclockwise through 0 degrees,
    // so it reaches x=1 although both its ends lie at x=0. Extrusion 0,0,-1 mirrors x, moving
    // centre 5 to -5. A bulge of 1 from (0,0) to (2,0) is a half circle of radius 1 bowing down to
    // y=-1, and -1 bows up to y=1. Width 1 adds 0.5 on each side. The spline expects the box of
    // its control points. The hatch's seed point (100,100) stays out. MINSERT columns at x 0, 5,
    // 10 and rows at y 0, 10 give 11 by 11.
    const ShapeCase cases[] = {
        {"LINE", DxfText().tags({{0, "LINE"}, {10, "1"}, {20, "5"}, {11, "-2"}, {21, "3"}}).str(), {-2, 3, 1, 5}},
        {"POINT", DxfText().tags({{0, "POINT"}, {10, "7"}, {20, "8"}}).str(), {7, 8, 7, 8}},
        {"CIRCLE", DxfText().tags({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}}).str(), {-1, -1, 3, 3}},
        {"ARC, upper half",
         DxfText().tags({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "0"}, {51, "180"}}).str(),
         {-2, 0, 2, 2}},
        {"ARC through 0 degrees",
         DxfText().tags({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "270"}, {51, "90"}}).str(),
         {0, -1, 1, 1}},
        {"ARC with extrusion 0,0,-1 (mirrored in x)",
         DxfText()
             .tags({{0, "ARC"}, {10, "5"}, {20, "0"}, {40, "1"}, {50, "270"}, {51, "90"}})
             .tags({{210, "0"}, {220, "0"}, {230, "-1"}})
             .str(),
         {-6, -1, -5, 1}},
        {"ELLIPSE, full",
         DxfText().tags({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {40, "0.5"}}).str(),
         {-4, -2, 4, 2},
         0.01},
        {"LWPOLYLINE with a bulge (half circle below)",
         DxfText()
             .tags({{0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"}})
             .str(),
         {0, -1, 2, 0}},
        {"LWPOLYLINE with constant width",
         DxfText()
             .tags({{0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {43, "1"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}})
             .str(),
         {0, -0.5, 4, 0.5}},
        {"POLYLINE 2D with a bulge",
         DxfText()
             .tags({{0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}})
             .tags({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "-1"}})
             .tags({{0, "VERTEX"}, {10, "2"}, {20, "0"}})
             .tags({{0, "SEQEND"}})
             .str(),
         {0, 0, 2, 1}},
        {"POLYLINE 3D",
         DxfText()
             .tags({{0, "POLYLINE"}, {66, "1"}, {70, "8"}})
             .tags({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "5"}, {70, "32"}})
             .tags({{0, "VERTEX"}, {10, "3"}, {20, "-4"}, {30, "1"}, {70, "32"}})
             .tags({{0, "SEQEND"}})
             .str(),
         {0, -4, 3, 0}},
        {"SOLID",
         DxfText()
             .tags({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {12, "0"}, {22, "3"}, {13, "2"}})
             .tags({{23, "3"}})
             .str(),
         {0, 0, 2, 3}},
        {"3DFACE",
         DxfText()
             .tags({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}, {13, "0"}})
             .tags({{23, "2"}})
             .str(),
         {0, 0, 1, 2}},
        {"SPLINE by its control polygon",
         DxfText()
             .tags({{0, "SPLINE"}, {70, "8"}, {71, "3"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "4"}})
             .tags({{10, "3"}, {20, "4"}, {10, "4"}, {20, "0"}})
             .str(),
         {0, 0, 4, 4},
         1e-6},
        {"HATCH, polyline path",
         DxfText()
             .tags({{0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}})
             .tags({{92, "2"}, {72, "0"}, {73, "1"}, {93, "3"}, {10, "1"}, {20, "1"}, {10, "5"}, {20, "1"}})
             .tags({{10, "5"}, {20, "4"}, {97, "0"}, {75, "0"}, {76, "1"}, {98, "1"}, {10, "100"}, {20, "100"}})
             .str(),
         {1, 1, 5, 4}},
        {"HATCH, edge path with a clockwise arc",
         DxfText()
             .tags({{0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}})
             .tags({{92, "1"}, {93, "2"}, {72, "1"}, {10, "-1"}, {20, "0"}, {11, "1"}, {21, "0"}})
             .tags({{72, "2"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "180"}, {73, "0"}})
             .tags({{97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}})
             .str(),
         {-1, -1, 1, 0}},
        {"TEXT, left aligned",
         DxfText().tags({{0, "TEXT"}, {10, "10"}, {20, "20"}, {40, "2"}, {1, ""}}).str(),
         {10, 20, 10, 22}},
        {"MTEXT attached top left, two lines 5/3 of the height apart",
         DxfText().tags({{0, "MTEXT"}, {10, "0"}, {20, "10"}, {40, "3"}, {71, "1"}, {1, "\\P"}}).str(),
         {0, 2, 0, 10}},
        {"INSERT scaled and moved",
         DxfText().tags({{0, "INSERT"}, {2, "SQ"}, {10, "10"}, {20, "10"}, {41, "2"}, {42, "3"}}).str(),
         {10, 10, 12, 13}},
        {"INSERT mirrored by its extrusion",
         DxfText()
             .tags({{0, "INSERT"}, {2, "SQ"}, {10, "10"}, {20, "0"}})
             .tags({{210, "0"}, {220, "0"}, {230, "-1"}})
             .str(),
         {-11, 0, -10, 1}},
        {"INSERT turned by 45 degrees",
         DxfText().tags({{0, "INSERT"}, {2, "SQ"}, {10, "0"}, {20, "0"}, {50, "45"}}).str(),
         {-0.7071067811865476, 0, 0.7071067811865476, 1.4142135623730951},
         1e-12},
        {"MINSERT 3 columns x 2 rows",
         DxfText()
             .tags({{0, "INSERT"}, {2, "SQ"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "2"}, {44, "5"}, {45, "10"}})
             .str(),
         {0, 0, 11, 11}},
        {"nested INSERT",
         DxfText().tags({{0, "INSERT"}, {2, "NEST"}, {10, "100"}, {20, "100"}}).str(),
         {100, 100, 106, 103}},
        {"DIMENSION through its block",
         DxfText().tags({{0, "DIMENSION"}, {2, "*D1"}, {10, "0"}, {20, "0"}}).str(),
         {3, 3, 8, 3}},
    };
    // Each case is loaded on its own with the same blocks, so the entities inside blocks() stay in
    // the block section and the model-space count stays at one.
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawing = Drawing::readBytes(test::r12Drawing(c.entity, blocks()), "shapes.dxf");
        // ASSERT returns from the whole test, so a miscount here also skips the cases after this
        // one.
        ASSERT_EQ(drawing->entityCount(), 1u);
        const geom::Box& bounds = drawing->entityBounds(0);
        ASSERT_FALSE(bounds.empty());
        // For text cases only the minimum x is compared; their maxX is given but never checked.
        if (std::string_view(c.name).starts_with("TEXT") || std::string_view(c.name).starts_with("MTEXT")) {
            // Empty texts: a box of no width at the insertion, as high as the text.
            EXPECT_NEAR(bounds.min.x, c.bounds.minX, c.tolerance);
        } else {
            EXPECT_NEAR(bounds.min.x, c.bounds.minX, c.tolerance);
            EXPECT_NEAR(bounds.max.x, c.bounds.maxX, c.tolerance);
        }
        // The y checks hold for every case, texts included, where they test the text's height.
        EXPECT_NEAR(bounds.min.y, c.bounds.minY, c.tolerance);
        EXPECT_NEAR(bounds.max.y, c.bounds.maxY, c.tolerance);
        // The shape drawn on demand has the same bounds as the ones computed while loading.
        geom::Shape shape;
        // The shape is drawn anew from entity 0. It is compared at a fixed 1e-9 rather than the
        // case's tolerance, because both boxes come from this drawing and must match each other,
        // not the rounded expectations.
        drawing->appendShape(0, shape);
        const geom::Box drawn = shape.bounds();
        EXPECT_NEAR(drawn.min.x, bounds.min.x, 1e-9);
        EXPECT_NEAR(drawn.min.y, bounds.min.y, 1e-9);
        EXPECT_NEAR(drawn.max.x, bounds.max.x, 1e-9);
        EXPECT_NEAR(drawn.max.y, bounds.max.y, 1e-9);
    }
}

// An arrayed INSERT with attributes: 66=1 makes the ATTRIB records up to SEQEND belong to the
// insert.
TEST(DxfShapes, PrimitivesOfAnArrayAndOfAttributes)
{
    const std::string entities =
        DxfText()
            .tags({{0, "INSERT"}, {2, "SQ"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "2"}, {44, "5"}})
            .tags({{45, "10"}})
            .tags({{0, "ATTRIB"}, {10, "0"}, {20, "-5"}, {40, "1"}, {1, "shown"}, {2, "A"}, {70, "0"}})
            .tags({{0, "ATTRIB"}, {10, "0"}, {20, "-50"}, {40, "1"}, {1, "hidden"}, {2, "B"}, {70, "1"}})
            .tags({{0, "SEQEND"}})
            .str();
    const auto drawing = Drawing::readBytes(test::r12Drawing(entities, blocks()), "array.dxf");
    geom::Shape shape;
    drawing->appendShape(0, shape);
    // Six cells (3 columns by 2 rows), each holding the closed four-vertex square, give 6 * 4 = 24
    // segments.
    EXPECT_EQ(shape.segments.size(), 6u * 4u) << "one square per cell";
    // One quad for six cells means the attributes are not repeated per cell, and "B", with flag 1
    // set in 70, adds nothing.
    EXPECT_EQ(shape.quads.size(), 1u) << "the invisible attribute draws nothing";
    // The box reaches down to the shown attribute at y=-5, below the squares' y=0, but not to the
    // hidden one at y=-50.
    EXPECT_NEAR(drawing->entityBounds(0).min.y, -5.0, 1e-9);
}

} // namespace
} // namespace torvane::dxf
