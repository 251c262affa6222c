// Edits change only what they name: the edited values are replaced in place, every other byte
// of the drawing is written back as read, and added entities carry fresh handles, the current
// layer and their owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using test::DxfText;

// Writes the drawing and reads the bytes again, so a check sees what a later reader of the saved
// file would see.
std::unique_ptr<Drawing> reload(const Drawing& drawing)
{
    return Drawing::readBytes(drawing.writeBytes(), "reloaded.dxf");
}

std::string insertWithAttributes()
{
    // An INSERT with handle 2B, owned by 1F, the model-space record of r2000Drawing. It carries
    // two ATTRIBs owned by 2B, tag A with "old" and tag B with "second", ending with a SEQEND;
    // handles run 2B to 2E.
    return DxfText()
        .tags({{0, "INSERT"}, {5, "2B"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"}})
        .tags({{66, "1"}, {2, "TAG2"}, {10, "10"}, {20, "20"}, {30, "0"}})
        .tags({{0, "ATTRIB"}, {5, "2C"}, {330, "2B"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}})
        .tags({{10, "10"}, {20, "20"}, {40, "2.5"}, {1, "old"}, {100, "AcDbAttribute"}, {2, "A"}, {70, "0"}})
        .tags({{0, "ATTRIB"}, {5, "2D"}, {330, "2B"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}})
        .tags({{10, "10"}, {20, "25"}, {40, "2.5"}, {1, "second"}, {100, "AcDbAttribute"}, {2, "B"}, {70, "0"}})
        .tags({{0, "SEQEND"}, {5, "2E"}, {330, "2B"}, {100, "AcDbEntity"}, {8, "0"}})
        .str();
}

std::string tagBlock()
{
    // Block definition TAG2 referenced by the insert: flag 70 = 2 and one LINE from (0, 0) to (5,
    // 0).
    return DxfText()
        .tags({{0, "BLOCK"}, {8, "0"}, {2, "TAG2"}, {70, "2"}, {10, "0"}, {20, "0"}, {30, "0"}})
        .tags({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}})
        .tags({{0, "ENDBLK"}, {8, "0"}})
        .str();
}

TEST(DxfEdits, AttributeValueIsReplacedInPlace)
{
    const std::string original = test::r2000Drawing(insertWithAttributes(), tagBlock());
    // The same edit runs on LF and on CR LF input. The written file must keep the line end it was
    // read with.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string bytes = original;
        if (crlf) {
            bytes.clear();
            for (const char c : original) {
                bytes += c == '\n' ? "\r\n" : std::string(1, c);
            }
        }
        const auto drawing = Drawing::readBytes(bytes, "edit.dxf");
        drawing->setAttributeValue(0, 1, "W-100");
        EXPECT_TRUE(drawing->modified());
        EXPECT_EQ(drawing->attribute(0, 1).value, "W-100");
        EXPECT_EQ(drawing->attribute(0, 0).value, "old");

        // Expected output is the input with only attribute 1's value line replaced. The tag before
        // it and every other byte stay as read.
        std::string expected = bytes;
        const std::string eol = crlf ? "\r\n" : "\n";
        const std::string before = "  1" + eol + "second" + eol;
        expected.replace(expected.find(before), before.size(), "  1" + eol + "W-100" + eol);
        EXPECT_EQ(drawing->writeBytes(), expected);

        // A second edit of the same entity, and one that sets the same value again.
        drawing->setAttributeValue(0, 0, "new");
        drawing->setAttributeValue(0, 0, "new");
        const auto again = reload(*drawing);
        EXPECT_EQ(again->attribute(0, 0).value, "new");
        EXPECT_EQ(again->attribute(0, 1).value, "W-100");
        // Editing attributes leaves the insert's handle unchanged.
        EXPECT_EQ(again->entityHandle(0), "2B");
    }
    const auto unchanged = Drawing::readBytes(original, "same.dxf");
    // Setting the value already held does not mark the drawing modified. Attribute index 2 is past
    // the insert's two attributes and throws.
    unchanged->setAttributeValue(0, 0, "old");
    EXPECT_FALSE(unchanged->modified());
    EXPECT_THROW(unchanged->setAttributeValue(0, 2, "x"), DxfError);
}

TEST(DxfEdits, ValuesWithLineEndsAreCleaned)
{
    const auto drawing = Drawing::readBytes(test::r2000Drawing(insertWithAttributes(), tagBlock()), "x.dxf");
    // A value holds one line in the file, so each LF and CR becomes a space: "a\nb\rc" reads back
    // as "a b c".
    drawing->setAttributeValue(0, 0, "a\nb\rc");
    EXPECT_EQ(reload(*drawing)->attribute(0, 0).value, "a b c");
}

TEST(DxfEdits, LayerLockFlag)
{
    const auto drawing = Drawing::readBytes(test::r2000Drawing(""), "layers.dxf");
    // Layer 0 has flags 0, already unlocked, so unlocking changes nothing.
    drawing->setLayerLocked(0, false);
    EXPECT_FALSE(drawing->modified()) << "already unlocked";
    drawing->setLayerLocked(0, true);
    drawing->setLayerLocked(1, true); // a record without group 70 gets one
    EXPECT_TRUE(drawing->layer(0).locked());
    auto again = reload(*drawing);
    EXPECT_TRUE(again->layer(0).locked());
    EXPECT_TRUE(again->layer(1).locked());
    // Adding the flag to WIRE leaves its colour tag untouched.
    EXPECT_EQ(again->layer(1).colour, 1);
    again->setLayerLocked(0, false);
    EXPECT_FALSE(reload(*again)->layer(0).locked());
}

TEST(DxfEdits, AddedPolylineGetsAFreshHandleTheCurrentLayerAndItsOwner)
{
    const auto drawing = Drawing::readBytes(test::r2000Drawing(insertWithAttributes(), tagBlock()), "add.dxf");
    const std::size_t index = drawing->addLwPolyline({{0, 0}, {10, 0}, {10, 5}}, true);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(drawing->entityKind(index), EntityKind::LwPolyline);
    EXPECT_EQ(drawing->entityHandle(index), "100");
    EXPECT_EQ(drawing->entityLayer(index), "WIRE");
    EXPECT_EQ(drawing->entityLine(index), 0);
    EXPECT_EQ(drawing->entityBounds(index).max, (geom::Vec2{10, 5}));
    geom::Shape shape;
    drawing->appendShape(index, shape);
    // A closed polyline of three vertices gives three segments; reopened, it gives two.
    EXPECT_EQ(shape.segments.size(), 3u) << "closed";
    EXPECT_EQ(drawing->headerValue("$HANDSEED"), std::optional<HeaderValue>(std::string("101")));

    const auto again = reload(*drawing);
    ASSERT_EQ(again->entityCount(), 2u);
    EXPECT_EQ(again->entityHandle(1), "100");
    EXPECT_EQ(again->headerValue("$HANDSEED"), std::optional<HeaderValue>(std::string("101")));
    const std::string bytes = drawing->writeBytes();
    // Written bytes show the new entity owned by 1F, the model-space block record.
    EXPECT_NE(bytes.find("330\n1F\n100\nAcDbEntity\n  8\nWIRE\n100\nAcDbPolyline\n"), std::string::npos);

    drawing->setPolylineClosed(index, false);
    geom::Shape open;
    drawing->appendShape(index, open);
    EXPECT_EQ(open.segments.size(), 2u);
}

TEST(DxfEdits, R12DrawingsGetAnOldStylePolyline)
{
    const auto drawing = Drawing::readBytes(test::r12Drawing(""), "r12.dxf");
    // An AC1009 drawing gets an old-style POLYLINE. With no $HANDSEED it gets no handle and the
    // header gains none. Four closed vertices give four segments.
    const std::size_t index = drawing->addLwPolyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    EXPECT_EQ(drawing->entityType(index), "POLYLINE");
    EXPECT_EQ(drawing->entityHandle(index), "") << "a drawing without handles gets none";
    const auto again = reload(*drawing);
    ASSERT_EQ(again->entityCount(), 1u);
    geom::Shape shape;
    again->appendShape(0, shape);
    EXPECT_EQ(shape.segments.size(), 4u);
    EXPECT_FALSE(again->headerValue("$HANDSEED"));
}

TEST(DxfEdits, CopyOfAnInsertMovesItWithItsAttributes)
{
    const auto drawing = Drawing::readBytes(test::r2000Drawing(insertWithAttributes(), tagBlock()), "copy.dxf");
    // Moved by (100, −5), the insert at (10, 20) lands at (110, 15) and attribute B at (10, 25) at
    // (110, 20). Four handles are taken, 100 to 103, so the seed ends at 104. The first attribute
    // gets 101 and names the copy, 100, as owner.
    const std::size_t copy = drawing->copyEntity(0, 100.0, -5.0);
    const auto again = reload(*drawing);
    ASSERT_EQ(again->entityCount(), 2u);
    EXPECT_EQ(again->insert(copy).insertion, (Vec3{110, 15, 0}));
    ASSERT_EQ(again->insert(copy).attributeCount, 2u);
    EXPECT_EQ(again->attribute(copy, 1).insertion, (Vec3{110, 20, 0}));
    EXPECT_EQ(again->attribute(copy, 1).value, "second");
    EXPECT_EQ(again->entityHandle(copy), "100");
    const std::string bytes = drawing->writeBytes();
    EXPECT_NE(bytes.find("  0\nATTRIB\n  5\n101\n330\n100\n"), std::string::npos) << "attributes owned by the copy";
    EXPECT_EQ(again->headerValue("$HANDSEED"), std::optional<HeaderValue>(std::string("104")));
    const geom::Box& original = again->entityBounds(0);
    const geom::Box& moved = again->entityBounds(copy);
    EXPECT_DOUBLE_EQ(moved.min.x, original.min.x + 100.0);
    EXPECT_DOUBLE_EQ(moved.max.y, original.max.y - 5.0);
}

// Rectangular arrays are copies moved in world coordinates, whatever the entity's OCS.
TEST(DxfEdits, CopiesMoveInWorldCoordinates)
{
    // The polyline's extrusion (0, 0, −1) mirrors its OCS, so its OCS x runs against world x.
    const std::string entities =
        DxfText()
            .tags({{0, "LWPOLYLINE"}, {5, "30"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}})
            .tags({{90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}})
            .tags({{210, "0"}, {220, "0"}, {230, "-1"}})
            .tags({{0, "LINE"}, {5, "31"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLine"}})
            .tags({{10, "0"}, {20, "0"}, {30, "0"}, {11, "2"}, {21, "2"}, {31, "0"}})
            .str();
    const auto drawing = Drawing::readBytes(test::r2000Drawing(entities), "array.dxf");
    const std::size_t polyline = drawing->copyEntity(0, 10.0, 5.0);
    const std::size_t line = drawing->copyEntity(1, -3.0, 1.0);
    const auto again = reload(*drawing);
    // OCS x 0 and 1 are world x 0 and −1. Moved by 10 they span 9 to 10 at y = 5.
    EXPECT_EQ(again->entityBounds(polyline).min, (geom::Vec2{9, 5})) << "mirrored OCS: x runs the other way";
    EXPECT_EQ(again->entityBounds(polyline).max, (geom::Vec2{10, 5}));
    EXPECT_EQ(again->line(line).start, (Vec3{-3, 1, 0}));
    // Line (0, 0)–(2, 2) moved by (−3, 1) becomes (−3, 1)–(−1, 3). Handles 100 and 101 follow in
    // copy order.
    EXPECT_EQ(again->line(line).end, (Vec3{-1, 3, 0}));
    EXPECT_EQ(again->entityHandle(polyline), "100");
    EXPECT_EQ(again->entityHandle(line), "101");
}

TEST(DxfEdits, AddedTextWithAlignmentRotationAndWidth)
{
    const auto drawing = Drawing::readBytes(test::r2000Drawing(""), "text.dxf");
    const std::size_t text = drawing->addText("T1", {5, 6, 0}, 2.5);
    drawing->setTextHorizontalAlignment(text, 1);
    drawing->setTextVerticalAlignment(text, 2);
    drawing->setTextAlignmentPoint(text, {7, 8, 0});
    // Rotation is given in radians; the file stores it in degrees, so π/2 is written as 90.0.
    drawing->setTextRotation(text, std::numbers::pi / 2);
    drawing->setTextWidthFactor(text, 0.8);
    const auto again = reload(*drawing);
    const TextData data = again->text(0);
    EXPECT_EQ(data.text, "T1");
    EXPECT_EQ(data.insertion, (Vec3{5, 6, 0}));
    EXPECT_EQ(data.alignment, (Vec3{7, 8, 0}));
    EXPECT_EQ(data.height, 2.5);
    EXPECT_DOUBLE_EQ(data.rotation, std::numbers::pi / 2);
    EXPECT_EQ(data.widthFactor, 0.8);
    EXPECT_EQ(data.horizontal, 1);
    EXPECT_EQ(data.vertical, 2);
    EXPECT_NE(drawing->writeBytes().find(" 50\n90.0\n"), std::string::npos) << "degrees in the file";
    // Centred on (7, 8) and turned upright: the box stands around x = 7.
    const geom::Box& box = again->entityBounds(0);
    EXPECT_LT(box.min.x, 7.0);
    EXPECT_GT(box.max.x, 7.0);
    // Horizontal alignment 6 is rejected with an Error.
    EXPECT_THROW(drawing->setTextHorizontalAlignment(text, 6), Error);
}

TEST(DxfEdits, SaveKeepsABackupAndClearsTheModifiedFlag)
{
    // A fresh folder under the build tree, cleared first so files from earlier runs cannot affect
    // the backup check.
    const std::filesystem::path folder = std::filesystem::path(TORVANE_BINARY_DIR) / "dxf_edits_save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "sheet.dxf";
    const std::string original = test::r2000Drawing(insertWithAttributes(), tagBlock());
    writeFileAtomically(file, original);

    const auto drawing = Drawing::readFile(file);
    EXPECT_EQ(drawing->fileName(), "sheet.dxf");
    drawing->setAttributeValue(0, 0, "saved");
    drawing->save(file);
    EXPECT_FALSE(drawing->modified());
    // After saving, the .bak beside the file holds the bytes the file had before the save.
    EXPECT_EQ(readWholeFile(folder / "sheet.dxf.bak"), original);
    EXPECT_EQ(Drawing::readFile(file)->attribute(0, 0).value, "saved");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace torvane::dxf
