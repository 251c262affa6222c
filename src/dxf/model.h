// The drawing model behind Drawing: compact records that point into the file's bytes.
//
// Every object the model knows (header variable, layer record, block, entity, attribute) keeps
// its span: the bytes [begin, end) of one of two buffers, the file as read or the edit buffer
// that holds edited and added objects. Typed views re-read their tags from the span; the
// writer copies the file and puts the edit buffer's bytes in place of every replaced span.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dxf/drawing.h"
#include "dxf/tags.h"
#include "dxf/text_codec.h"
#include "shell/large_memory.h"

namespace torvane::dxf::detail {

enum class Buffer : std::uint8_t { File, Edits };

struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t line = 0; // 1-based line of the first tag; 0 for objects added since loading
    Buffer buffer = Buffer::File;
};

// One entity with the ATTRIB, VERTEX and SEQEND entities that belong to it.
struct EntityRecord {
    geom::Box bounds;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t line = 0;
    std::uint32_t layer = 0; // index into the name table
    std::uint32_t block = 0; // INSERT, DIMENSION: block index + 1, 0 when undefined
    std::uint32_t slot = 0;  // model space: its kept values, in `lines` (LINE) or `inserts` (INSERT)
    std::uint16_t type = 0;  // index into the type table
    std::int16_t colour = 256;
    std::uint16_t attribCount = 0;
    EntityKind kind = EntityKind::Other;
    Buffer buffer = Buffer::File;

    Span span() const noexcept { return {begin, end, line, buffer}; }
    void setSpan(const Span& span) noexcept
    {
        begin = span.begin;
        end = span.end;
        buffer = span.buffer;
    }
};
static_assert(sizeof(EntityRecord) <= 64, "entity records stay within a cache line");

struct AttribRecord {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t line = 0;
    // Groups 2 (tag) and 1 (value) as written: offsets into the record's buffer and sizes.
    std::uint32_t tagBegin = 0;
    std::uint32_t tagSize = 0;
    std::uint32_t valueBegin = 0;
    std::uint32_t valueSize = 0;
    Buffer buffer = Buffer::File;
    bool drawn = false; // visible: its text box is part of the insert's shape
    geom::Quad box{};   // that text box, world XY (when kept: see InsertShape)
};

// How much of a model-space INSERT's drawn shape is kept from loading: nothing (read it again
// from the tags), its attributes' text boxes (it draws no block), or those and the placement of
// its block (a single copy of a block that draws something).
enum class InsertShape : std::uint8_t { NotKept, Attributes, AttributesAndBlock };

// The values of a model-space INSERT that queries ask for again and again.
struct InsertValues {
    Vec3 insertion;              // group 10
    std::uint32_t blockName = 0; // group 2, index into the name table
    std::uint32_t firstAttrib = 0;
    geom::Affine placement; // block coordinates to world XY
    InsertShape shape = InsertShape::NotKept;
};

struct HeaderVar {
    std::string_view name; // as written, "$ACADVER"
    Span value;            // the value tags after the name tag
};

// Cyclic: the block inserts itself, directly or through other blocks, or holds such a block; it
// draws only its own entities, and a model-space reference to it is a load error.
enum class BlockState : std::uint8_t { Unresolved, Resolving, Resolved, Cyclic };

struct BlockRecord {
    BlockData data;
    std::string_view rawName; // as written, in the file's encoding
    std::uint32_t firstEntity = 0;
    std::uint32_t entityCount = 0;
    geom::Box ownBounds; // of the entities other than block references
    std::int64_t ownPrimitives = 0;
    geom::Box bounds;            // everything, block coordinates (after resolving)
    std::int64_t primitives = 0; // primitives one insert of it draws (after resolving)
    BlockState state = BlockState::Unresolved;
};

struct NameEntry {
    std::string raw;
    std::string utf8;
    std::int64_t layer = -1; // LAYER table record of that name, -1 when none
};

// Asks for huge pages behind a large buffer (see shell/large_memory.h): a load touches tens of
// megabytes of fresh memory once, and a fault for every small page is a large part of its time.
template <class T> void reserveLarge(std::vector<T>& items, std::size_t count)
{
    items.reserve(count);
    adviseHugePages(items.data(), items.capacity() * sizeof(T));
}

// ASCII case folding for the CAD's case-insensitive names.
struct FoldHash {
    std::size_t operator()(std::string_view text) const noexcept;
};
struct FoldEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Objects whose file bytes the writer replaces (or, for insertions, adds before).
enum class ObjectKind : std::uint8_t { Entity, Layer, HeaderVar, NewHeaderVar, NewEntities };
struct Replacement {
    std::uint32_t fileEnd = 0;
    ObjectKind kind = ObjectKind::Entity;
    std::uint32_t index = 0;
};

} // namespace torvane::dxf::detail

namespace torvane::dxf {

struct Drawing::Model {
    // Identity and format
    std::string file; // names the drawing in errors
    std::string fileName;
    std::filesystem::path path;
    std::optional<FileState> fileState; // of the file at path, as read or saved
    std::string data;                   // the bytes read
    std::string edits;                  // bytes of edited and added objects
    detail::TagFormat format;
    std::string version = "AC1009";
    std::string codePageName;
    std::unique_ptr<detail::TextCodec> codec;
    bool modified = false;
    std::uint64_t revision = 0; // counts the edits
    // Existing entities whose bounds an edit changed, in the order of the edits.
    std::vector<EntityChange> entityChanges;
    bool usesHandles = false;

    // Sections
    std::vector<detail::HeaderVar> header;
    bool hasHeader = false;
    std::uint32_t headerEnd = 0; // the HEADER section's ENDSEC tag
    bool hasEntitiesSection = false;
    std::uint32_t entitiesEnd = 0; // the ENTITIES section's ENDSEC tag (or where one would go)
    std::uint32_t fileEnd = 0;     // the EOF tag

    // Tables
    std::vector<Layer> layers;
    std::vector<detail::Span> layerSpans;
    std::unordered_map<std::string, std::size_t, detail::FoldHash, detail::FoldEqual> layerIndex;
    double activeViewAspect = 0.0;
    std::string modelSpaceOwner;              // handle of the *Model_Space block record (R2000 and later)
    std::vector<std::string_view> textStyles; // STYLE table record names as written

    // Interned names of entity layers and entity types
    std::deque<detail::NameEntry> names;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    std::deque<std::string> types;
    std::vector<EntityKind> typeKinds;
    std::unordered_map<std::string_view, std::uint16_t> typeIndex;

    // Entities
    std::vector<detail::EntityRecord> entities;      // model space
    std::vector<detail::EntityRecord> blockEntities; // in block order
    std::vector<detail::AttribRecord> attribs;
    std::vector<std::uint32_t> newEntities; // indexes of added entities, in order
    // Values kept from the one read of each model-space LINE and INSERT (by the record's slot),
    // so that the views queries ask for most need no second read of the tags.
    std::vector<LineData> lines;
    std::vector<detail::InsertValues> inserts;

    // Blocks
    std::vector<detail::BlockRecord> blocks;
    std::unordered_map<std::string_view, std::uint32_t, detail::FoldHash, detail::FoldEqual> blockRawIndex;
    std::unordered_map<std::string, std::uint32_t, detail::FoldHash, detail::FoldEqual> blockIndex;
    mutable std::recursive_mutex shapeMutex;
    mutable std::vector<std::unique_ptr<geom::Shape>> blockShapes;
    // The primitives the model-space entities read so far draw (see DrawingLimits), and whether
    // the first read of the file is still going on (every entity read then is counted once).
    std::int64_t drawnPrimitives = 0;
    bool loading = true;
    // The primitives placed at an angle to measure the bounds of inserts while loading.
    mutable std::int64_t measuredPrimitives = 0;
    // Blocks found to insert themselves while resolving: line of the reference and the finding.
    std::vector<std::pair<std::int64_t, UserText>> blockCycles;

    // Edits: replaced spans by file offset (second: 0 insertion before, 1 replacement)
    std::map<std::pair<std::uint32_t, int>, detail::Replacement> replacements;
    std::vector<std::pair<detail::Span, std::uint32_t>> newHeaderVars; // name tag, header index
    std::uint32_t dataStart = 0;  // first tag (after a binary sentinel or a byte order mark)
    std::uint64_t nextHandle = 0; // 0 until the first handle is needed

    // --- Helpers shared by the loader, the views and the edits ---
    std::string_view bytes(detail::Buffer buffer) const noexcept
    {
        return buffer == detail::Buffer::File ? std::string_view(data) : std::string_view(edits);
    }
    detail::TagReader reader(const detail::Span& span) const noexcept
    {
        return detail::TagReader(bytes(span.buffer), span.begin, span.end, format, span.line, file);
    }
    bool unicode() const noexcept { return version >= "AC1021"; }

    std::uint32_t internName(std::string_view raw);
    std::uint16_t internType(std::string_view raw);
    const detail::HeaderVar* findHeader(std::string_view name) const noexcept;
    std::optional<std::size_t> findBlockRaw(std::string_view raw) const;

    // Reads the body of one entity and of what belongs to it (ATTRIB, VERTEX, SEQEND). The
    // reader has just given the type tag, whose kind and type the caller put in the record;
    // on return the tag holds the next entity's type tag. Fills the record's span end, colour,
    // block, attribute range and bounds; attribute records go to `attribs` when given (the
    // record's firstAttrib is then their first index). shape, when given, receives the drawn
    // primitives in world XY. inBlock: the entity belongs to a block definition (an ATTDEF
    // there draws its value when constant and nothing otherwise; outside, it draws its tag).
    struct EntityResult {
        bool more = false;          // a tag follows the entity
        bool paperSpace = false;    // group 67 is 1
        bool boundsPending = false; // an INSERT whose block is not resolved yet
        std::int64_t primitives = 0;
        std::string_view layer;        // group 8 as written
        LineData line;                 // LINE: its end points
        Vec3 insertion;                // INSERT: group 10
        std::string_view blockName;    // INSERT: group 2 as written
        std::uint32_t firstAttrib = 0; // INSERT: index of its first record in the attribute list given
        geom::Affine placement;        // INSERT: where its block goes (see InsertShape)
        detail::InsertShape insertShape = detail::InsertShape::NotKept;
    };
    EntityResult readEntity(detail::TagReader& reader, detail::Tag& tag, detail::EntityRecord& record,
                            geom::Shape* shape, std::vector<detail::AttribRecord>* attribs, bool inBlock) const;
    // Sets the record's type and kind from its type tag.
    void setType(std::string_view typeName, detail::EntityRecord& record);
    // Keeps the values of a model-space entity just read (LINE end points, INSERT insertion
    // point, block name and first attribute): in a new slot, or in the record's own slot when
    // it had one of the same kind before (kindBefore).
    void keepValues(detail::EntityRecord& record, const EntityResult& result, std::optional<EntityKind> kindBefore);
    const detail::InsertValues& insertValues(std::size_t entity) const;
    void entityShape(const detail::EntityRecord& record, geom::Shape& out, bool inBlock) const;
    const geom::Shape& blockShape(std::size_t block) const;
    // Bounds, primitive counts and cycle checks of every block; then the bounds of model-space
    // inserts read before their block was resolved.
    void resolveBlocks(const std::vector<std::uint32_t>& pendingInserts);
    // False when the block is (or reaches) a cycle: it is then marked Cyclic.
    bool resolveBlock(std::size_t block, int depth, std::int64_t line);
    // Adds a model-space entity's primitives to the drawing's; a DxfError at its line when they
    // pass the drawing's limit.
    void countDrawn(const detail::EntityRecord& record, std::int64_t primitives);
    void checkDrawnLimit(const detail::EntityRecord& record, std::int64_t primitives) const;
    void countMeasured(const detail::EntityRecord& record, std::int64_t primitives) const;
    // Re-reads an entity from its span (its attribute records stay as they are).
    EntityResult rereadEntity(detail::EntityRecord& record, geom::Shape* shape, bool inBlock) const;
    [[noreturn]] void fail(std::int64_t line, int code, UserText what) const;
    // The records by index, for the views and edits: a DxfError naming the drawing for an
    // index past the end (a caller's mistake, reported in the library's own terms).
    const detail::EntityRecord& entityAt(std::size_t entity) const
    {
        if (entity >= entities.size())
            noSuch("entity", entity);
        return entities[entity];
    }
    Layer& layerAt(std::size_t index)
    {
        if (index >= layers.size())
            noSuch("layer", index);
        return layers[index];
    }
    const Layer& layerAt(std::size_t index) const { return const_cast<Model*>(this)->layerAt(index); }
    const detail::BlockRecord& blockAt(std::size_t index) const
    {
        if (index >= blocks.size())
            noSuch("block", index);
        return blocks[index];
    }
    [[noreturn]] void noSuch(const char* what, std::size_t index) const;
};

// Stage two to four of loading: sections, tables, blocks and entities in one pass.
std::unique_ptr<Drawing::Model> loadModel(std::string bytes, std::string file);

// What the load of a model had to assume, appended to findings (load_findings.cpp).
void auditModel(const Drawing::Model& model, LoadFindings& findings);

} // namespace torvane::dxf
