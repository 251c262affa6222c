// Indexes past the end of a drawing's lists (an entity, a layer, a block, an attribute) are the
// library's DxfError naming the drawing, never a standard library exception escaping the core.
#include <gtest/gtest.h>

#include <functional>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using test::DxfText;

// Each call gets an index at or past the end of its list and must throw a DxfError that carries
// the name given to readBytes.
TEST(DxfIndexErrors, EveryViewAndEditReportsAnIndexPastTheEnd)
{
    // One INSERT with one attribute, one LINE; layers and one block.
    const std::string entities = DxfText()
                                     .tags({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {66, "1"}})
                                     .tags({{0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "v"}})
                                     .tags({{2, "TAG"}, {70, "0"}, {0, "SEQEND"}})
                                     .tags({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}})
                                     .str();
    // The only block is B, so block index 1 is past the end.
    const std::string blocks =
        DxfText().tags({{0, "BLOCK"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}}).tags({{0, "ENDBLK"}}).str();
    // index.dxf is the name every error must report as its file.
    const auto drawing = Drawing::readBytes(test::r12Drawing(entities, blocks), "index.dxf");
    // Two entities, so 2 is the first entity index past the end; 7 and 99 check indexes further
    // out.
    ASSERT_EQ(drawing->entityCount(), 2U);
    geom::Shape shape;
    // Attribute index 1 on entity 0 is past its single attribute, and layerCount() is past the
    // last layer whatever layers the helper defines.
    const std::vector<std::pair<const char*, std::function<void(Drawing&)>>> cases = {
        {"entityKind", [](Drawing& d) { d.entityKind(2); }},
        {"entityType", [](Drawing& d) { d.entityType(2); }},
        {"entityHandle", [](Drawing& d) { d.entityHandle(99); }},
        {"entityLayer", [](Drawing& d) { d.entityLayer(2); }},
        {"entityColour", [](Drawing& d) { d.entityColour(2); }},
        {"entityBounds", [](Drawing& d) { d.entityBounds(2); }},
        {"appendShape", [&](Drawing& d) { d.appendShape(2, shape); }},
        {"line", [](Drawing& d) { d.line(7); }},
        {"insert", [](Drawing& d) { d.insert(7); }},
        {"attribute", [](Drawing& d) { d.attribute(0, 1); }},
        {"attributeTag", [](Drawing& d) { d.attributeTag(0, 1); }},
        {"attributeValue", [](Drawing& d) { d.attributeValue(0, 5); }},
        {"setAttributeValue", [](Drawing& d) { d.setAttributeValue(0, 1, "x"); }},
        {"layer", [](Drawing& d) { d.layer(d.layerCount()); }},
        {"setLayerLocked", [](Drawing& d) { d.setLayerLocked(d.layerCount(), true); }},
        {"block", [](Drawing& d) { d.block(1); }},
        {"constantAttributes", [](Drawing& d) { d.constantAttributes(1); }},
        {"appendBlockShape", [&](Drawing& d) { d.appendBlockShape(1, shape); }},
        {"copyEntity", [](Drawing& d) { d.copyEntity(2, 1.0, 1.0); }},
        {"setTextRotation", [](Drawing& d) { d.setTextRotation(2, 1.0); }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        try {
            call(*drawing);
            ADD_FAILURE() << "no error";
        } catch (const DxfError& e) {
            EXPECT_EQ(e.file(), "index.dxf");
        } catch (const Error&) {
            ADD_FAILURE() << "an Error, not a DxfError";
        }
    }
    // None of the refused edits may leave the drawing marked modified.
    EXPECT_FALSE(drawing->modified());
}

} // namespace
} // namespace torvane::dxf
