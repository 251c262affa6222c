// One entity with what belongs to it, read from its tags: the driver that hands each tag to
// the shared fields or to the entity kind's parser, joins INSERT with its ATTRIBs and POLYLINE
// with its VERTEXes, and places block references through their block.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "dxf/entities.h"
#include "dxf/model.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using namespace detail;

// Working storage of one entity read, reused across entities. Reading a block reference may
// read the block's entities meanwhile, so each nesting depth has its own.
struct Scratch {
    geom::Shape shape;
    geom::Shape part;
    ParseScratch parse;
};

class ScratchLease {
public:
    ScratchLease()
    {
        // A new Scratch is made only when every pooled one is held by a shallower lease; for
        // example, a third nested read with two pooled Scratch objects adds the third. The pool
        // holds unique_ptrs, so growing the vector moves only pointers and the Scratch objects
        // that outer leases hold stay in place.
        if (depth_ == pool_.size()) {
            pool_.push_back(std::make_unique<Scratch>());
        }
        // The lease claims the Scratch at the current depth and raises the depth, so a read nested
        // inside this one gets the next slot.
        scratch_ = pool_[depth_++].get();
        // Only the two shapes are cleared here. The parse buffers are left to the parsers that use
        // them; SplineParser's constructor, for example, clears its point lists.
        clear(scratch_->shape);
        clear(scratch_->part);
    }
    // Leases are scoped locals, so they end in reverse order of creation and each one releases the
    // depth it took. The Scratch stays pooled for the next read at that depth.
    ~ScratchLease() { --depth_; }
    // A copy would release the same depth twice.
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

    Scratch& operator*() const noexcept { return *scratch_; }

    // std::vector::clear keeps capacity, so a reused Scratch does not allocate again for entities
    // of similar size.
    static void clear(geom::Shape& shape) noexcept
    {
        shape.segments.clear();
        shape.arcs.clear();
        shape.points.clear();
        shape.quads.clear();
    }

private:
    // thread_local gives each thread its own pool and depth, so reads on different threads never
    // share working storage.
    static thread_local std::vector<std::unique_ptr<Scratch>> pool_;
    static thread_local std::size_t depth_;
    Scratch* scratch_;
};

thread_local std::vector<std::unique_ptr<Scratch>> ScratchLease::pool_;
thread_local std::size_t ScratchLease::depth_ = 0;

// This sum is the entity's primitive count that the drawn, measured and per-shape limits are
// checked against.
std::int64_t primitiveCount(const geom::Shape& shape) noexcept
{
    return static_cast<std::int64_t>(shape.segments.size() + shape.arcs.size() + shape.points.size() +
                                     shape.quads.size());
}

// Reads one entity's body, such as a SEQEND, and discards its tags and common fields. It returns
// readBody's answer, which callers store as result.more.
bool skipBody(TagReader& reader, Tag& tag)
{
    EntityCommon ignored;
    return readBody(reader, tag, ignored, [](const Tag&) {});
}

// Returns true when b and c are both negligible, or a and d are, each measured against 1e-12 times
// the sum of all four magnitudes. For example, with a = d = 2 and b = c = 1e-13, the tolerance is
// about 4e-12, so the map counts as aligned. When all four are zero, the tolerance is zero and
// every comparison holds.
bool isAxisAligned(const geom::Affine& map) noexcept
{
    const double scale = std::abs(map.a) + std::abs(map.b) + std::abs(map.c) + std::abs(map.d);
    const double tolerance = 1e-12 * scale;
    return (std::abs(map.b) <= tolerance && std::abs(map.c) <= tolerance) ||
           (std::abs(map.a) <= tolerance && std::abs(map.d) <= tolerance);
}

} // namespace

void Drawing::Model::fail(std::int64_t line, int code, UserText what) const
{
    // This always throws, so callers need no return after it. The callers in this file pass code 0
    // and the entity's line.
    throw DxfError(file, line, code, std::move(what));
}

void Drawing::Model::countDrawn(const EntityRecord& record, std::int64_t primitives)
{
    // The check comes before the addition, so a failed entity leaves drawnPrimitives as it was.
    checkDrawnLimit(record, primitives);
    drawnPrimitives += primitives;
}

void Drawing::Model::checkDrawnLimit(const EntityRecord& record, std::int64_t primitives) const
{
    if (drawnPrimitives + primitives <= DrawingLimits::maxDrawingPrimitives) {
        return;
    }
    // record.block is one-based, with 0 meaning no block was found. The longer message is used
    // only when a block can be named.
    if (record.block != 0) {
        fail(
            record.line, 0,
            UserText(USER_TEXT("torvane", "the drawing's entities draw more than %1 primitives (the %2 of block \"%3\" "
                                          "placed here among them)"),
                     DrawingLimits::maxDrawingPrimitives, primitives, blocks[record.block - 1].data.name));
    }
    fail(record.line, 0,
         UserText(USER_TEXT("torvane", "the drawing's entities draw more than %1 primitives"),
                  DrawingLimits::maxDrawingPrimitives));
}

void Drawing::Model::countMeasured(const EntityRecord& record, std::int64_t primitives) const
{
    // The total accumulates across every call in a load. It counts the primitives transformed to
    // measure block references that are not axis-aligned.
    measuredPrimitives += primitives;
    if (measuredPrimitives > DrawingLimits::maxMeasuredPrimitives) {
        fail(record.line, 0,
             UserText(USER_TEXT("torvane", "the blocks placed at an angle up to here take more than %1 primitives to "
                                           "measure"),
                      DrawingLimits::maxMeasuredPrimitives));
    }
}

void Drawing::Model::noSuch(const char* what, std::size_t index) const
{
    throw DxfError(file, 0, -1, UserText::verbatim(std::string("no ") + what + " " + std::to_string(index)));
}

Drawing::Model::EntityResult Drawing::Model::readEntity(TagReader& reader, Tag& tag, EntityRecord& record,
                                                        geom::Shape* out, std::vector<AttribRecord>* attribList,
                                                        bool inBlock) const
{
    // The lease lasts the whole read. A read nested through blockShape while placing a block
    // therefore works on the next depth's Scratch and leaves this one's shape and part untouched.
    ScratchLease lease;
    Scratch& scratch = *lease;
    geom::Shape& shape = scratch.shape;
    EntityCommon common;
    EntityResult result;
    geom::Box bounds;
    // INSERT, DIMENSION and unknown kinds take their bounds and primitive count from elsewhere,
    // not from shape.
    bool drawsShape = true;

    switch (record.kind) {
    case EntityKind::Line: {
        LineParser parser;
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(shape);
        // The endpoints are handed back to the caller as well as drawn.
        result.line = {parser.start, parser.end};
        break;
    }
    case EntityKind::Point: {
        PointParser parser;
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(shape);
        break;
    }
    case EntityKind::Arc:
    case EntityKind::Circle: {
        CircleParser parser(record.kind == EntityKind::Arc);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common, shape);
        break;
    }
    case EntityKind::Ellipse: {
        EllipseParser parser;
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common, shape);
        break;
    }
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3d: {
        QuadParser parser(record.kind);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common, shape);
        break;
    }
    case EntityKind::LwPolyline: {
        LwPolylineParser parser(shape);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common);
        break;
    }
    case EntityKind::Polyline: {
        PolylineParser parser(shape, scratch.parse);
        // The header's tags fill common. Each VERTEX gets its own EntityCommon, so a vertex's
        // layer or colour cannot overwrite the polyline's. The loop ends at the end of the span
        // (more is false) or at the first entity that is not a VERTEX.
        result.more = readBody(reader, tag, common, [&](const Tag& t) { parser.feedHeader(t, reader); });
        while (result.more && tag.value == "VERTEX") {
            EntityCommon vertexCommon;
            parser.beginVertex();
            result.more = readBody(reader, tag, vertexCommon, [&](const Tag& t) { parser.feedVertex(t, reader); });
            parser.endVertex();
        }
        // A closing SEQEND is read and discarded, so that tag ends up on the entity after the
        // polyline.
        if (result.more && tag.value == "SEQEND") {
            result.more = skipBody(reader, tag);
        }
        parser.draw(common);
        break;
    }
    case EntityKind::Spline: {
        SplineParser parser(scratch.parse);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(shape);
        break;
    }
    case EntityKind::Hatch: {
        HatchParser parser(shape, scratch.parse);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common);
        break;
    }
    case EntityKind::Text:
    case EntityKind::Attdef: {
        TextParser parser(record.kind);
        result.more = readParsed(reader, tag, common, parser);
        // TEXT draws its value. An ATTDEF outside a block draws its tag. Inside a block, an ATTDEF
        // draws its value only when flag bit 2, which DXF uses for constant attributes, is set and
        // it is not invisible.
        if (record.kind == EntityKind::Text) {
            parser.draw(common, *codec, parser.value, shape);
        } else if (!inBlock) {
            parser.draw(common, *codec, parser.attributeTag, shape);
        } else if ((parser.flags & 2) != 0 && !parser.invisible()) {
            parser.draw(common, *codec, parser.value, shape);
        }
        break;
    }
    case EntityKind::MText: {
        MTextParser parser(scratch.parse);
        result.more = readParsed(reader, tag, common, parser);
        parser.draw(common, *codec, shape);
        break;
    }
    case EntityKind::Insert:
    case EntityKind::Dimension: {
        drawsShape = false;
        InsertParser parser(record.kind);
        result.more = readParsed(reader, tag, common, parser);
        result.insertion = parser.data.insertion;
        result.blockName = parser.blockName;
        // The ATTRIB entities that follow, then their SEQEND.
        record.attribCount = 0;
        if (attribList) {
            // firstAttrib is where this reference's attributes begin in attribList. It is set only
            // when the caller collects them.
            result.firstAttrib = static_cast<std::uint32_t>(attribList->size());
        }
        const std::string_view source = bytes(record.buffer);
        // An AttribRecord stores its tag and value as byte offsets into record.buffer, not as
        // views. An empty view gets offset 0 with size 0, because its data pointer need not lie in
        // the buffer.
        const auto offset = [&](std::string_view value) {
            return value.empty() ? 0U : static_cast<std::uint32_t>(value.data() - source.data());
        };
        std::int64_t attribPrimitives = 0;
        bool boxesKept = true; // every visible attribute drew one box
        while (result.more && tag.value == "ATTRIB") {
            AttribRecord attrib;
            attrib.begin = tag.begin;
            attrib.line = static_cast<std::uint32_t>(tag.line);
            attrib.buffer = record.buffer;
            EntityCommon attribCommon;
            TextParser text(EntityKind::Attdef);
            result.more = readParsed(reader, tag, attribCommon, text);
            // The same rule as record.end applies: it ends at the next entity's first tag, or at
            // the reader's position when the span is used up.
            attrib.end = result.more ? tag.begin : reader.position();
            attrib.tagBegin = offset(text.attributeTag);
            attrib.tagSize = static_cast<std::uint32_t>(text.attributeTag.size());
            attrib.valueBegin = offset(text.value);
            attrib.valueSize = static_cast<std::uint32_t>(text.value.size());
            if (!text.invisible()) {
                ScratchLease::clear(scratch.part);
                text.draw(attribCommon, *codec, text.value, scratch.part);
                attrib.drawn = true;
                // A box is kept only when the attribute drew exactly one quad and nothing else. A
                // single failure clears boxesKept for the whole reference.
                if (scratch.part.quads.size() == 1 && primitiveCount(scratch.part) == 1) {
                    attrib.box = scratch.part.quads.front();
                } else {
                    boxesKept = false;
                }
                bounds.extend(scratch.part.bounds());
                if (out) {
                    out->append(scratch.part);
                }
                // Each visible attribute adds one to the count, whatever it drew.
                ++attribPrimitives;
            }
            // attribCount is 16-bit, so the check comes before the increment. A reference with
            // 65535 attributes fails on reading the next one, before the count can wrap.
            if (record.attribCount == UINT16_MAX) {
                fail(record.line, 0, UserText(USER_TEXT("torvane", "an INSERT with more than 65535 attributes")));
            }
            ++record.attribCount;
            if (attribList) {
                // Invisible attributes are listed too, with drawn left false.
                attribList->push_back(attrib);
            }
        }
        if (result.more && tag.value == "SEQEND") {
            result.more = skipBody(reader, tag);
        }
        // The block, once per array cell.
        result.insertShape = boxesKept ? InsertShape::Attributes : InsertShape::NotKept;
        const auto block = findBlockRaw(parser.blockName);
        // When no block has this name, block stays 0 and the reference's bounds and primitives are
        // those of its attributes alone.
        record.block = block ? static_cast<std::uint32_t>(*block + 1) : 0;
        if (!block) {
            result.primitives = attribPrimitives;
            break;
        }
        const BlockRecord& target = blocks[*block];
        const std::int64_t cells = parser.cells();
        // The cell count is bounded before it multiplies the block's primitive count below.
        if (cells > DrawingLimits::maxArrayCells) {
            fail(record.line, 0,
                 UserText(USER_TEXT("torvane", "an array of %1 cells, more than the limit of %2"), cells,
                          DrawingLimits::maxArrayCells));
        }
        // While a block is unresolved its bounds and primitive count are unknown. The caller must
        // reread the entity after resolution, as resolveBlock and resolveBlocks do when
        // boundsPending is set.
        if (target.state != BlockState::Resolved) {
            result.boundsPending = true;
            result.insertShape = InsertShape::NotKept;
            break;
        }
        // For example, a 3 by 2 array of a 10-primitive block with 2 visible attributes gives 6 *
        // 10 + 2 = 62.
        result.primitives = cells * target.primitives + attribPrimitives;
        if (result.primitives > DrawingLimits::maxShapePrimitives) {
            fail(record.line, 0,
                 UserText(
                     USER_TEXT("torvane", "block \"%1\" placed here draws %2 primitives, more than the limit of %3"),
                     target.data.name, result.primitives, DrawingLimits::maxShapePrimitives));
        }
        // Only model-space references at the top level count toward the drawn total while loading.
        // They are checked here, before the costly placement below.
        if (!inBlock && loading && !common.paperSpace) {
            checkDrawnLimit(record, result.primitives); // before the block is placed
        }
        // An empty block adds no bounds, and nothing is appended to out.
        if (target.bounds.empty()) {
            break;
        }
        const int lastColumn = parser.data.columns - 1;
        const int lastRow = parser.data.rows - 1;
        // A single cell whose attribute boxes were kept stores its placement map. An array or a
        // lost box marks the shape as not kept.
        if (cells == 1 && boxesKept) {
            result.placement = parser.cellMap(common, target.data.basePoint, 0, 0);
            result.insertShape = InsertShape::AttributesAndBlock;
        } else {
            result.insertShape = InsertShape::NotKept;
        }
        // Only the four corner cells are mapped; the code takes them as enough to bound the whole
        // array.
        std::array<std::pair<int, int>, 4> corners{{{0, 0}, {lastColumn, 0}, {0, lastRow}, {lastColumn, lastRow}}};
        // std::unique removes only adjacent duplicates, so the corners are sorted first. With 1
        // column and 3 rows, the list {0,0},{0,0},{0,2},{0,2} keeps two cells.
        std::sort(corners.begin(), corners.end());
        const auto cornersEnd = std::unique(corners.begin(), corners.end()); // one row or column: fewer corners
        for (auto cell = corners.begin(); cell != cornersEnd; ++cell) {
            const auto [column, row] = *cell;
            const geom::Affine map = parser.cellMap(common, target.data.basePoint, column, row);
            // Under an axis-aligned map, the four mapped corners of the block's box bound the
            // placed block exactly. A non-finite corner fails the read.
            if (isAxisAligned(map)) {
                const geom::Box& box = target.bounds;
                for (const geom::Vec2 corner :
                     {box.min, box.max, geom::Vec2{box.min.x, box.max.y}, geom::Vec2{box.max.x, box.min.y}}) {
                    const geom::Vec2 placed = map.apply(corner);
                    if (!std::isfinite(placed.x) || !std::isfinite(placed.y)) {
                        fail(record.line, 0,
                             UserText(
                                 USER_TEXT("torvane", "the block placed here reaches beyond the range of numbers")));
                    }
                    bounds.extend(placed);
                }
            } else {
                // Otherwise the whole block shape is transformed and measured. While loading, that
                // cost of target.primitives counts toward the measured limit.
                if (loading) {
                    countMeasured(record, target.primitives);
                }
                bounds.extend(geom::transformed(blockShape(*block), map).bounds());
            }
        }
        if (out) {
            const geom::Shape& blockPrimitives = blockShape(*block);
            // out receives every cell, row by row, not just the corners used for bounds.
            for (int row = 0; row <= lastRow; ++row) {
                for (int column = 0; column <= lastColumn; ++column) {
                    out->append(
                        geom::transformed(blockPrimitives, parser.cellMap(common, target.data.basePoint, column, row)));
                }
            }
        }
        break;
    }
    case EntityKind::Other:
        drawsShape = false;
        result.more = readBody(reader, tag, common, [](const Tag&) {});
        break;
    }

    if (drawsShape) {
        // Drawn kinds take their bounds and primitive count from the shape they built.
        bounds = shape.bounds();
        result.primitives = primitiveCount(shape);
        if (out) {
            out->append(shape);
        }
    }
    // When more tags follow, the entity ends where the next entity's first tag begins.
    record.end = result.more ? tag.begin : reader.position();
    record.colour = static_cast<std::int16_t>(common.colour);
    record.bounds = bounds;
    result.paperSpace = common.paperSpace;
    // An entity without a layer tag is reported on layer "0".
    result.layer = common.hasLayer ? common.layer : std::string_view("0");
    return result;
}

Drawing::Model::EntityResult Drawing::Model::rereadEntity(EntityRecord& record, geom::Shape* shape, bool inBlock) const
{
    // The reader runs over the record's stored bytes. Its first tag is the entity's type tag,
    // which readEntity expects already read.
    TagReader reader = this->reader(record.span());
    Tag tag;
    reader.next(tag);
    // No attribute list is passed, but record is updated again (block, bounds, end, attribCount).
    return readEntity(reader, tag, record, shape, nullptr, inBlock);
}

void Drawing::Model::entityShape(const EntityRecord& record, geom::Shape& out, bool inBlock) const
{
    // Only the drawn shape is wanted, so a copy takes the record updates and the caller's record
    // stays unchanged.
    EntityRecord copy = record;
    rereadEntity(copy, &out, inBlock);
}

const geom::Shape& Drawing::Model::blockShape(std::size_t block) const
{
    // Each block's shape is built once, then cached under shapeMutex. The Shapes are held by
    // unique_ptr, so resizing the cache does not move a shape already returned.
    const std::lock_guard lock(shapeMutex);
    // The cache grows to match the block list before it is indexed.
    if (blockShapes.size() != blocks.size()) {
        blockShapes.resize(blocks.size());
    }
    if (!blockShapes[block]) {
        auto shape = std::make_unique<geom::Shape>();
        const BlockRecord& record = blocks[block];
        for (std::uint32_t i = 0; i < record.entityCount; ++i) {
            // inBlock is true, so attribute definitions are drawn as they are inside a block.
            entityShape(blockEntities[record.firstEntity + i], *shape, true);
        }
        blockShapes[block] = std::move(shape);
    }
    return *blockShapes[block];
}

bool Drawing::Model::resolveBlock(std::size_t index, int depth, std::int64_t line)
{
    BlockRecord& block = blocks[index];
    // States form a depth-first walk. Resolving marks a block on the current path, so meeting one
    // again means a cycle. Cyclic marks a block already found in one.
    if (block.state == BlockState::Resolved) {
        return true;
    }
    if (block.state == BlockState::Resolving || block.state == BlockState::Cyclic) {
        return false;
    }
    if (depth > DrawingLimits::maxBlockNesting) {
        fail(line, 0,
             UserText(USER_TEXT("torvane", "blocks nested deeper than %1 levels"), DrawingLimits::maxBlockNesting));
    }
    block.state = BlockState::Resolving;
    // Only INSERT and DIMENSION entities add to the own bounds and primitives the block starts
    // from.
    geom::Box bounds = block.ownBounds;
    std::int64_t primitives = block.ownPrimitives;
    for (std::uint32_t i = 0; i < block.entityCount; ++i) {
        EntityRecord& entity = blockEntities[block.firstEntity + i];
        if (entity.kind != EntityKind::Insert && entity.kind != EntityKind::Dimension) {
            continue;
        }
        // The first reread sets entity.block. It sets boundsPending when the target is not yet
        // resolved.
        EntityResult result = rereadEntity(entity, nullptr, true);
        if (result.boundsPending) {
            const BlockRecord& target = blocks[entity.block - 1];
            // loop is read before the recursive call, which may change the target's state. It
            // picks the message: the target is on the current path (a self-insert, or a cycle
            // through it), or the target fails for a cycle further down.
            const bool loop = target.state == BlockState::Resolving;
            if (!resolveBlock(entity.block - 1, depth + 1, entity.line)) {
                // A finding, not an error: a drawing may carry such a block without using it.
                if (!loop)
                    blockCycles.emplace_back(
                        entity.line,
                        UserText(USER_TEXT("torvane",
                                           "block \"%1\" holds block \"%2\", which inserts itself: it is not "
                                           "drawn"),
                                 block.data.name, target.data.name));
                else if (&target == &block)
                    blockCycles.emplace_back(
                        entity.line, UserText(USER_TEXT("torvane", "block \"%1\" inserts itself: it is not drawn"),
                                              block.data.name));
                else
                    blockCycles.emplace_back(
                        entity.line,
                        UserText(USER_TEXT("torvane", "block \"%1\" inserts itself through \"%2\": it is not drawn"),
                                 block.data.name, target.data.name));
                // The cycle is recorded, not thrown. Marking this block Cyclic makes later calls
                // return false at once.
                block.state = BlockState::Cyclic;
                return false;
            }
            // Now that the target is resolved, the reread gives its real bounds and primitive
            // count.
            result = rereadEntity(entity, nullptr, true);
        }
        bounds.extend(entity.bounds);
        primitives += result.primitives;
        // The limit applies to the running total, so it fails at the first reference that crosses
        // it.
        if (primitives > DrawingLimits::maxShapePrimitives) {
            fail(entity.line, 0,
                 UserText(USER_TEXT("torvane", "block \"%1\" draws more than %2 primitives"), block.data.name,
                          DrawingLimits::maxShapePrimitives));
        }
    }
    block.bounds = bounds;
    block.primitives = primitives;
    block.state = BlockState::Resolved;
    return true;
}

// All blocks are resolved from depth 0 first, then each pending top-level reference is reread and
// counted. A cyclic block is only a finding until the drawing itself places it, which is an error.
void Drawing::Model::resolveBlocks(const std::vector<std::uint32_t>& pendingInserts)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        resolveBlock(i, 0, blocks[i].data.line);
    }
    for (const std::uint32_t index : pendingInserts) {
        EntityRecord& entity = entities[index];
        if (entity.block != 0 && blocks[entity.block - 1].state == BlockState::Cyclic) {
            fail(entity.line, 0,
                 UserText(USER_TEXT("torvane", "block \"%1\" inserts itself"), blocks[entity.block - 1].data.name));
        }
        countDrawn(entity, rereadEntity(entity, nullptr, false).primitives);
    }
}

} // namespace torvane::dxf
