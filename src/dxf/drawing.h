// A DXF drawing held in memory: read in one pass over the file's bytes, answered from a compact
// model, edited in place and written back losslessly.
//
// Loading keeps the stages of a DXF reader apart in the code (bytes -> tags -> sections ->
// objects with typed views) but runs them as one pass: each table record, block and entity keeps
// its 1-based line and its raw byte span of the file, and only the values the model needs are
// converted. Writing copies every unmodified object from its span byte for byte, so an unedited
// drawing is written back identical to the file read. An edited object is re-emitted tag by tag
// from its span with only the changed values replaced; new entities are appended to the ENTITIES
// section with fresh handles.
//
// Supported input: ASCII DXF R12 (AC1009) to the current versions, lines ending in CR LF or LF,
// and binary DXF (the "AutoCAD Binary DXF" sentinel; 1-byte group codes in R12 files, 2-byte
// codes later). Texts are UTF-8 in AC1021 (R2007) and later; older drawings are decoded with the
// code page named by $DWGCODEPAGE, and "\U+XXXX" escapes are resolved both ways.
//
// Every text this API hands out or takes is UTF-8. Angles are radians. Coordinates are world
// coordinates unless said otherwise.
//
// A drawing is used from one thread at a time.
//
// A malformed file gives a DxfError carrying the file, the 1-based line of the offending group
// code (for binary files, the line that tag would have in the ASCII form) and the group code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dxf/load_findings.h"
#include "geometry/geometry.h"
#include "shell/atomic_file.h"

namespace torvane::dxf {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

enum class DxfFormat { Ascii, Binary };

// The entity kinds the model knows by their geometry; every other type is Other (kept and
// written back, drawn as nothing).
enum class EntityKind : std::uint8_t {
    Other,
    Line,
    Arc,
    Circle,
    Ellipse,
    LwPolyline,
    Polyline, // old-style POLYLINE with its VERTEX entities and SEQEND
    Solid,
    Trace,
    Face3d,
    Spline,
    Point,
    Hatch,
    Text,
    MText,
    Attdef,
    Insert, // INSERT, with MINSERT arrays and its ATTRIB entities
    Dimension,
};

// A header variable's value, typed by its group code: texts and handles as UTF-8 strings,
// integer codes as int64, real codes as double, points (codes 10..) as Vec3 (z = 0 when absent).
using HeaderValue = std::variant<std::string, std::int64_t, double, Vec3>;

struct Layer {
    std::string name; // UTF-8
    int colour = 7;   // group 62; negative while the layer is off
    int flags = 0;    // group 70: 1 frozen, 4 locked
    std::int64_t line = 0;

    bool on() const noexcept { return colour >= 0; }
    bool frozen() const noexcept { return (flags & 1) != 0; }
    bool locked() const noexcept { return (flags & 4) != 0; }
};

struct LineData {
    Vec3 start;
    Vec3 end;
};

struct InsertData {
    std::string blockName;            // as written in the INSERT (UTF-8)
    std::optional<std::size_t> block; // index of the block definition; empty when undefined
    Vec3 insertion;                   // group 10, world coordinates of the base point
    Vec3 scale{1.0, 1.0, 1.0};        // groups 41, 42, 43
    double rotation = 0.0;            // group 50, radians
    int columns = 1;                  // group 70 (MINSERT)
    int rows = 1;                     // group 71 (MINSERT)
    double columnSpacing = 0.0;       // group 44
    double rowSpacing = 0.0;          // group 45
    bool attributesFollow = false;    // group 66
    std::size_t attributeCount = 0;   // ATTRIB entities that follow the INSERT
};

struct AttributeData {
    std::string tag;     // group 2
    std::string value;   // group 1, decoded
    std::string layer;   // group 8
    Vec3 insertion;      // group 10
    double height = 0.0; // group 40
    int flags = 0;       // group 70: 1 invisible, 2 constant, 4 verify, 8 preset
    std::int64_t line = 0;
};

struct TextData {
    std::string text;         // group 1, decoded (control codes kept as written)
    Vec3 insertion;           // group 10
    Vec3 alignment;           // group 11
    double height = 0.0;      // group 40
    double rotation = 0.0;    // group 50, radians
    double widthFactor = 1.0; // group 41
    int horizontal = 0;       // group 72
    int vertical = 0;         // group 73 (74 for ATTDEF/ATTRIB)
};

struct BlockData {
    std::string name; // UTF-8
    Vec3 basePoint;   // group 10
    int flags = 0;    // group 70
    std::int64_t line = 0;
};

// A constant attribute definition (ATTDEF with flag 2) of a block, in block coordinates (as
// written in the block definition, not moved by its base point).
struct ConstantAttribute {
    std::string tag;
    std::string value;
    std::string layer;
    geom::Shape shape; // its text box
    geom::Box extents; // bounds of the shape
    std::int64_t line = 0;
};

// Limits that keep absurd input from costing unbounded work or memory. Exceeding one is a
// DxfError naming the line of the entity at fault. A block's primitives are counted once, when
// its definition is read, so an insert costs its block's count, not an expansion; the drawing's
// limit bounds what a selection or a view may have to expand, however often a small file
// places a large block.
struct DrawingLimits {
    static constexpr int maxBlockNesting = 32;                       // inserts inside inserts
    static constexpr std::int64_t maxArrayCells = 1'000'000;         // MINSERT columns x rows
    static constexpr std::int64_t maxShapePrimitives = 4'000'000;    // primitives one entity may draw
    static constexpr std::int64_t maxDrawingPrimitives = 16'000'000; // all model-space entities together
    // Primitives moved to measure the bounds of inserts placed at an angle (in blocks and in
    // model space), while a drawing is read.
    static constexpr std::int64_t maxMeasuredPrimitives = 64'000'000;
};

// An entity whose bounds an edit changed: the drawing's revision after the edit and the bounds
// before it.
struct EntityChange {
    std::uint64_t revision = 0;
    std::size_t entity = 0;
    geom::Box boundsBefore;
};

class Drawing {
public:
    // Reads a DXF file; throws IoError when it cannot be read, DxfError when it is malformed.
    // When findings is given, what the load had to assume is appended to it (see
    // load_findings.h); without it the load does no work to find out.
    static std::unique_ptr<Drawing> readFile(const std::filesystem::path& path, LoadFindings* findings = nullptr);
    // Reads DXF bytes; displayName names them in errors and is the drawing's file name.
    static std::unique_ptr<Drawing> readBytes(std::string bytes, std::string displayName,
                                              LoadFindings* findings = nullptr);

    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // --- The file ---------------------------------------------------------------------------
    // The file name without its folder (the display name for readBytes).
    const std::string& fileName() const noexcept;
    // The path the drawing was read from or last saved to; empty for readBytes until saved.
    const std::filesystem::path& path() const noexcept;
    DxfFormat format() const noexcept;
    // $ACADVER as written ("AC1009" when absent).
    const std::string& version() const noexcept;
    // $DWGCODEPAGE as written ("" when absent) and the encoding the texts are decoded with.
    const std::string& codePageName() const noexcept;
    const std::string& encoding() const noexcept;
    // True when texts are UTF-8 in the file (AC1021 and later).
    bool unicode() const noexcept;

    // True after an edit until the next save.
    bool modified() const noexcept;
    // A number that changes with every edit, so that what is kept from the views can be
    // dropped when the drawing changes.
    std::uint64_t revision() const noexcept;
    // The entities, other than added ones, whose bounds changed in edits after the given
    // revision, oldest first (an entity edited twice is listed twice). An index kept over the
    // entity bounds follows the drawing with these and the added entities.
    std::vector<EntityChange> boundsChangesSince(std::uint64_t revision) const;
    // The whole drawing in its own format; identical to the input when nothing was edited.
    std::string writeBytes() const;
    // The file as it was read or last saved (identity, size, time, hash of its bytes); nullopt
    // for readBytes until saved.
    const std::optional<FileState>& fileState() const noexcept;
    // True when the drawing's file changed (or was replaced) since it was read or saved.
    bool changedOnDisk() const;
    // Finds and checks the file a save to `path` replaces (shell/atomic_file.h, FileReplacement),
    // the previous file to be kept as "<name>.bak". When `path` is the drawing's own file, that
    // file must be as it was read (StaleFileError otherwise) unless replaceChanged. A read-only
    // file is replaced only with overwriteReadOnly (readOnlyHint follows "is read-only").
    FileReplacement prepareSave(const std::filesystem::path& path, bool overwriteReadOnly, bool replaceChanged = false,
                                UserText readOnlyHint = {}) const;
    // Writes the drawing through a replacement prepareSave made; the drawing then belongs to
    // that path and is no longer modified. Returns the write's warnings for the caller to show.
    Warnings finishSave(FileReplacement& replacement);
    // prepareSave and finishSave in one.
    Warnings save(const std::filesystem::path& path, bool overwriteReadOnly = false, bool replaceChanged = false);

    // --- Header variables --------------------------------------------------------------------
    // name with or without the leading '$', case-insensitive. Empty when the header lacks it;
    // DxfError (with its line) when its value is malformed. The variables below are checked
    // while loading.
    std::optional<HeaderValue> headerValue(std::string_view name) const;
    // $LIMMIN (default 0,0) and $LIMMAX (default 12,9; 420,297 when $MEASUREMENT is 1).
    Vec3 limMin() const;
    Vec3 limMax() const;
    // $DIMSCALE (default 1.0).
    double dimScale() const;
    // A DXF file carries no screen size. Width and height in pixels: 1080 high and as wide as
    // the active VPORT's aspect ratio (group 41) gives; 1920 x 1080 without one.
    std::pair<double, double> screenSize() const;

    // --- Layers (LAYER table order) -----------------------------------------------------------
    std::size_t layerCount() const noexcept;
    const Layer& layer(std::size_t index) const;
    // Case-insensitive (as the CAD compares layer names).
    std::optional<std::size_t> findLayer(std::string_view name) const;
    void setLayerLocked(std::size_t index, bool locked);

    // --- Model-space entities, in drawing order -------------------------------------------------
    // Indexes are stable while the drawing lives; new entities get the next indexes. Entities
    // owned by an INSERT or POLYLINE (ATTRIB, VERTEX, SEQEND) are part of their owner, and
    // paper-space entities are not listed.
    std::size_t entityCount() const noexcept;
    EntityKind entityKind(std::size_t entity) const;
    // The DXF type name as written ("LINE", "INSERT", "ACAD_PROXY_ENTITY", ...).
    const std::string& entityType(std::size_t entity) const;
    // A small number for the type name, stable while the drawing lives: equal numbers, equal names.
    std::uint32_t entityTypeId(std::size_t entity) const;
    // Group 5 as written (upper-case hex); empty when the entity has none.
    std::string entityHandle(std::size_t entity) const;
    // Group 8 (UTF-8; "0" when absent).
    const std::string& entityLayer(std::size_t entity) const;
    // The LAYER table record of the entity's layer; empty when the table lacks it.
    std::optional<std::size_t> entityLayerIndex(std::size_t entity) const;
    // Group 62: 256 BYLAYER when absent, 0 BYBLOCK.
    int entityColour(std::size_t entity) const;
    // 1-based line of the entity's type tag; 0 for entities added since loading.
    std::int64_t entityLine(std::size_t entity) const;
    // World bounds of the drawn primitives; empty() for entities that draw nothing.
    const geom::Box& entityBounds(std::size_t entity) const;
    // Appends the entity's drawn primitives in world XY.
    void appendShape(std::size_t entity, geom::Shape& out) const;

    // Typed views; each throws torvane::Error when the entity is of another kind.
    LineData line(std::size_t entity) const;
    InsertData insert(std::size_t entity) const;
    AttributeData attribute(std::size_t entity, std::size_t attributeIndex) const;
    // TEXT, ATTDEF and MTEXT (MTEXT: text as written, horizontal/vertical from group 71).
    TextData text(std::size_t entity) const;
    // An MTEXT's contents as they read on the sheet: formatting codes dropped, paragraphs on
    // lines of their own.
    std::string mtextShown(std::size_t entity) const;

    // Parts of the typed views that selections and scans ask for again and again, answered from
    // values kept at load time (line() is answered that way too). Each throws torvane::Error
    // when the entity is not an INSERT or the attribute index is past the end.
    // The INSERT's insertion point and block name (as insert() gives them).
    Vec3 insertionPoint(std::size_t entity) const;
    const std::string& blockName(std::size_t entity) const;
    // A small number for the block name as written, stable while the drawing lives: equal
    // numbers, equal names.
    std::uint32_t blockNameId(std::size_t entity) const;
    std::size_t attributeCount(std::size_t entity) const;
    // The tag and value of an attribute (as attribute() gives them).
    std::string attributeTag(std::size_t entity, std::size_t attributeIndex) const;
    std::string attributeValue(std::size_t entity, std::size_t attributeIndex) const;

    // --- Blocks ---------------------------------------------------------------------------------
    std::size_t blockCount() const noexcept;
    const BlockData& block(std::size_t index) const;
    // Case-insensitive.
    std::optional<std::size_t> findBlock(std::string_view name) const;
    std::vector<ConstantAttribute> constantAttributes(std::size_t block) const;
    // The block's drawn primitives in block coordinates (constant attributes included,
    // variable attribute definitions not).
    void appendBlockShape(std::size_t block, geom::Shape& out) const;
    // What one insert of the block draws, counted when the drawing was read (nothing expanded):
    // the bounds of its primitives in block coordinates (empty for a block that draws nothing or
    // inserts itself) and how many there are.
    const geom::Box& blockBounds(std::size_t block) const;
    std::int64_t blockPrimitiveCount(std::size_t block) const;
    // The primitives the model-space entities draw together, as read (at most
    // DrawingLimits::maxDrawingPrimitives).
    std::int64_t drawnPrimitiveCount() const noexcept;

    // --- Edits ----------------------------------------------------------------------------------
    // Attribute value (group 1) of an INSERT's attribute.
    void setAttributeValue(std::size_t entity, std::size_t attributeIndex, std::string_view text);
    // A new LWPOLYLINE (R12 drawings: POLYLINE with VERTEX entities and SEQEND) through the
    // points' X and Y, on the current layer ($CLAYER). Returns its entity index.
    std::size_t addLwPolyline(const std::vector<geom::Vec2>& points, bool closed);
    // Closed flag (group 70 bit 1) of a LWPOLYLINE or POLYLINE.
    void setPolylineClosed(std::size_t entity, bool closed);
    // A copy of the entity (with its attributes or vertices) moved by dx, dy; fresh handles.
    std::size_t copyEntity(std::size_t entity, double dx, double dy);
    // A new single-line TEXT on the current layer. Returns its entity index.
    std::size_t addText(std::string_view text, const Vec3& insertion, double height);
    // TEXT properties: 72 (0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit),
    // 73 (0 baseline, 1 bottom, 2 middle, 3 top), 11, 50 and 41.
    void setTextHorizontalAlignment(std::size_t entity, int horizontal);
    void setTextVerticalAlignment(std::size_t entity, int vertical);
    void setTextAlignmentPoint(std::size_t entity, const Vec3& point);
    void setTextRotation(std::size_t entity, double radians);
    void setTextWidthFactor(std::size_t entity, double factor);

    struct Model;

private:
    explicit Drawing(std::unique_ptr<Model> model);
    std::unique_ptr<Model> m_;
};

} // namespace torvane::dxf
