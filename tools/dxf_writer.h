// A small ASCII DXF writer for the schematic generator: group-code tags, handles and owners,
// the table and object skeleton each version needs, and the handful of entity kinds a
// schematic is drawn with. Internal to the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/schematic_generator.h"

namespace torvane::bench::detail {

struct P2 {
    double x = 0.0;
    double y = 0.0;
};

inline P2 operator+(P2 a, P2 b)
{
    return {a.x + b.x, a.y + b.y};
}

using Handle = std::uint32_t;

enum class HAlign { Left = 0, Center = 1 };

struct AttributeDefinition {
    std::string tag;
    std::string prompt;
    std::string value; // default, or the value of a constant definition
    P2 at;
    double height = 1.0;
    bool constant = false;
    std::string layer = "0";
    HAlign align = HAlign::Left;
};

struct PolylineVertex {
    P2 at;
    double bulge = 0.0;
};

class DxfWriter;

// A block definition: its drawing (written by `draw` in block coordinates) and its attribute
// definitions. Inserts get one ATTRIB per variable definition, in definition order.
struct BlockDefinition {
    std::string name;
    void (*draw)(DxfWriter&) = nullptr;
    std::vector<AttributeDefinition> attributes;
    Handle record = 0; // BLOCK_RECORD handle, set by the writer
};

struct LayerDefinition {
    std::string name;
    int colour = 7;
    bool locked = false;
};

class DxfWriter {
public:
    DxfWriter(const SchematicOptions& options, std::vector<LayerDefinition> layers,
              std::vector<BlockDefinition> blocks);
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;

    bool r12() const noexcept { return version_ == DxfVersion::R12; }

    const BlockDefinition& block(std::string_view name) const;

    // --- Entities: into the block being defined, or model space --------------------------------
    void line(std::string_view layer, P2 a, P2 b);
    void circle(std::string_view layer, P2 centre, double radius);
    void arc(std::string_view layer, P2 centre, double radius, double startDeg, double endDeg);
    // LWPOLYLINE from R2000 on, POLYLINE with VERTEX and SEQEND in R12.
    void polyline(std::string_view layer, const std::vector<PolylineVertex>& vertices, bool closed, double width = 0.0);
    void text(std::string_view layer, P2 at, double height, std::string_view value, HAlign align = HAlign::Left,
              double rotationDeg = 0.0);
    // MTEXT from R2000 on; in R12 one TEXT per paragraph ("\P").
    void mtext(std::string_view layer, P2 at, double height, double width, std::string_view value);
    // An INSERT with one ATTRIB per variable attribute definition of the block (values in that
    // order) and its SEQEND.
    void insert(const BlockDefinition& block, std::string_view layer, P2 at, double rotationDeg,
                const std::vector<std::string>& values);

    // The whole drawing; call once, after every model-space entity.
    std::string finish(P2 limMin, P2 limMax);

    // What has been written to model space.
    std::size_t entities() const noexcept { return entities_; }
    std::size_t records() const noexcept { return records_; }
    const std::map<std::string, std::size_t, std::less<>>& entitiesByType() const noexcept { return byType_; }

private:
    Handle newHandle() noexcept { return nextHandle_++; }

    // Tags into the current buffer.
    void tag(int code, std::string_view raw);
    void textTag(int code, std::string_view utf8);
    void real(int code, double value);
    void integer(int code, long long value);
    void handle(int code, Handle value);
    void point(int code, P2 p);
    void point3(int code, P2 p);

    // Record heads.
    Handle entityHead(std::string_view type, std::string_view layer, std::string_view subclass, Handle owner = 0,
                      bool topLevel = true);
    void tableHead(std::string_view name, Handle handle, int count);
    Handle recordHead(std::string_view type, Handle table, std::string_view subclass, std::string_view name, int flags);
    void attributeText(Handle owner, std::string_view layer, const AttributeDefinition& def, P2 at, double rotationDeg,
                       std::string_view value, bool definition);

    void writeHeader(std::string& out, P2 limMin, P2 limMax);
    void writeTables(P2 limMin, P2 limMax);
    void writeBlocks();
    void writeObjects();

    std::string encode(std::string_view utf8) const;

    DxfVersion version_;
    bool unicode_;
    std::string codePage_;
    TextEncoder encoder_;
    std::string_view eol_;
    std::vector<LayerDefinition> layers_;
    std::vector<BlockDefinition> blocks_;

    std::string* out_ = nullptr; // the buffer tags go to
    std::string tables_, blockSection_, entitySection_, objects_;
    Handle owner_ = 0; // owner of the entities being written
    bool modelSpace_ = false;
    Handle nextHandle_ = 1;

    // Fixed objects of the R2000+ skeleton.
    Handle rootDictionary_ = 0, groupDictionary_ = 0, layoutDictionary_ = 0;
    Handle modelLayout_ = 0, paperLayout_ = 0, modelRecord_ = 0, paperRecord_ = 0, blockRecordTable_ = 0;

    std::size_t entities_ = 0;
    std::size_t records_ = 0;
    std::map<std::string, std::size_t, std::less<>> byType_;
};

} // namespace torvane::bench::detail
