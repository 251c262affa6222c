// Stage four of loading: each entity kind reads its own group codes and draws itself.
//
// A parser is fed the tags of one entity's body (the tags every entity shares go to
// EntityCommon first) and then draws its primitives in world XY. Coordinates of 2D entities are
// in the entity's object coordinate system (OCS), which the extrusion (210/220/230) and the
// elevation place in the world by the arbitrary-axis rule; the parsers build in OCS and map the
// result once. Curves and polylines go straight into the shape as their vertices arrive, so no
// parser stores a whole entity. draw() is given an empty shape: the entity's own.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "dxf/drawing.h"
#include "dxf/tags.h"

namespace torvane::dxf::detail {

// Angles in DXF are degrees; the geometry works in radians.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

class TextCodec;

EntityKind kindOfType(std::string_view typeName) noexcept;

struct EntityCommon {
    std::string_view handle; // group 5
    std::string_view layer;  // group 8
    int colour = 256;        // group 62
    bool paperSpace = false; // group 67
    Vec3 extrusion{0.0, 0.0, 1.0};
    bool hasHandle = false;
    bool hasLayer = false;
    bool hasColour = false;

    // Takes the tags every entity shares; false for all others.
    bool feed(const Tag& tag, const TagReader& reader);
};

// Reads the tags of one entity's body, the shared ones into common and the others to feed;
// true when a code-0 tag follows (left in `tag`).
template <class Feed> bool readBody(TagReader& reader, Tag& tag, EntityCommon& common, Feed&& feed)
{
    while (reader.next(tag)) {
        if (tag.code == 0) {
            return true;
        }
        if (!common.feed(tag, reader)) {
            feed(tag);
        }
    }
    return false;
}

template <class Parser> bool readParsed(TagReader& reader, Tag& tag, EntityCommon& common, Parser& parser)
{
    return readBody(reader, tag, common, [&](const Tag& t) { parser.feed(t, reader); });
}

// The arbitrary-axis map of an OCS into world XY (elevation = the OCS z of the entity's plane).
bool isWorldZ(const Vec3& extrusion) noexcept;
geom::Affine ocsToWorld(const Vec3& extrusion, double elevation);
// Maps the shape from OCS to world XY (nothing to do for the world Z axis).
void toWorld(geom::Shape& shape, const Vec3& extrusion, double elevation);
// A world XY displacement expressed in the OCS of the extrusion.
Vec3 worldToOcsDirection(const Vec3& extrusion, double dx, double dy);

// Puts a coordinate tag into its point: code base is x, base + 10 y, base + 20 z.
inline void setCoordinate(Vec3& point, int code, int base, double value) noexcept
{
    (code == base ? point.x : code == base + 10 ? point.y : point.z) = value;
}
// Takes a coordinate tag of the point whose x has code base (base, base + 10, base + 20).
inline bool takeCoordinate(Vec3& point, const Tag& tag, const TagReader& reader, int base)
{
    if (tag.code != base && tag.code != base + 10 && tag.code != base + 20) {
        return false;
    }
    setCoordinate(point, tag.code, base, reader.real(tag));
    return true;
}
// A counter-clockwise sweep from start to end: start reduced to [0, period), end above it by
// the sweep reduced to (0, period] (a whole period when they meet). Huge angles cost nothing.
inline void normalizeSweep(double& start, double& end, double period) noexcept
{
    double sweep = end - start;
    if (std::abs(sweep - period) <= 1e-9 * period) {
        sweep = period; // a whole turn written with rounding
    } else if (!(sweep > 0.0 && sweep <= period)) {
        sweep = std::fmod(sweep, period);
        if (sweep <= 0.0) {
            sweep += period;
        }
    }
    start = std::fmod(start, period);
    if (start < 0.0) {
        start += period;
    }
    end = start + sweep;
}
inline geom::Vec2 xy(const Vec3& p) noexcept
{
    return {p.x, p.y};
}

// Reused vectors of one parse (a parse never keeps them).
struct ParseScratch {
    std::vector<geom::Vec2> controlPoints;
    std::vector<geom::Vec2> fitPoints;
    std::vector<Vec3> vertices;
    std::vector<std::string_view> chunks;
};

class LineParser {
public:
    void feed(const Tag& tag, const TagReader& reader);
    void draw(geom::Shape& shape) const;
    Vec3 start;
    Vec3 end;
};

class PointParser {
public:
    void feed(const Tag& tag, const TagReader& reader);
    void draw(geom::Shape& shape) const;
    Vec3 position;
};

// CIRCLE and ARC.
class CircleParser {
public:
    explicit CircleParser(bool arc) noexcept : arc_(arc) {}
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common, geom::Shape& shape) const;

private:
    bool arc_;
    Vec3 center_;
    double radius_ = 0.0;
    double start_ = 0.0; // degrees
    double end_ = 360.0;
};

class EllipseParser {
public:
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common, geom::Shape& shape) const;

private:
    Vec3 center_;
    Vec3 major_{1.0, 0.0, 0.0};
    double ratio_ = 1.0;
    double start_ = 0.0;
    double end_ = 6.283185307179586;
};

// SOLID and TRACE (filled, OCS) and 3DFACE (outline, world).
class QuadParser {
public:
    explicit QuadParser(EntityKind kind) noexcept : kind_(kind) {}
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common, geom::Shape& shape) const;
    Vec3 corners[4];

private:
    EntityKind kind_;
    bool has_[4] = {false, false, false, false};
    int invisibleEdges_ = 0;
};

class LwPolylineParser {
public:
    explicit LwPolylineParser(geom::Shape& shape) noexcept : shape_(shape) {}
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common);

private:
    struct Vertex {
        geom::Vec2 p;
        double startWidth = 0.0;
        double endWidth = 0.0;
        double bulge = 0.0;
    };
    void segment(const Vertex& from, const Vertex& to);

    geom::Shape& shape_;
    Vertex first_;
    Vertex previous_;
    Vertex current_;
    int count_ = 0;
    int flags_ = 0;
    double constantWidth_ = 0.0;
    double elevation_ = 0.0;
};

// POLYLINE with its VERTEX entities: 2D (OCS, bulges, widths), 3D, polyface and polygon mesh.
class PolylineParser {
public:
    PolylineParser(geom::Shape& shape, ParseScratch& scratch) noexcept : shape_(shape), scratch_(scratch) {}
    void feedHeader(const Tag& tag, const TagReader& reader);
    void beginVertex() noexcept;
    void feedVertex(const Tag& tag, const TagReader& reader);
    void endVertex();
    void draw(const EntityCommon& common);
    int flags() const noexcept { return flags_; }

private:
    struct Vertex {
        Vec3 p;
        double startWidth = 0.0;
        double endWidth = 0.0;
        double bulge = 0.0;
        int flags = 0;
        int face[4] = {0, 0, 0, 0};
        bool hasStartWidth = false;
        bool hasEndWidth = false;
    };
    void segment(const Vertex& from, const Vertex& to);
    bool planar() const noexcept { return (flags_ & (8 | 16 | 64)) == 0; }

    geom::Shape& shape_;
    ParseScratch& scratch_;
    int flags_ = 0;
    int meshColumns_ = 0;
    int meshRows_ = 0;
    double elevation_ = 0.0;
    double defaultStartWidth_ = 0.0;
    double defaultEndWidth_ = 0.0;
    Vertex first_;
    Vertex previous_;
    Vertex vertex_;
    int count_ = 0;
};

class SplineParser {
public:
    explicit SplineParser(ParseScratch& scratch) noexcept;
    void feed(const Tag& tag, const TagReader& reader);
    void draw(geom::Shape& shape) const;

private:
    ParseScratch& scratch_;
    int flags_ = 0;
};

// HATCH boundary paths (the pattern lines are not drawn).
class HatchParser {
public:
    HatchParser(geom::Shape& shape, ParseScratch& scratch) noexcept : shape_(shape), scratch_(scratch) {}
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common);

private:
    enum class Stage : std::uint8_t { Before, Paths, After };
    struct Edge {
        int type = 0; // 1 line, 2 arc, 3 elliptic arc, 4 spline
        geom::Vec2 a;
        geom::Vec2 b;
        double radius = 0.0; // arc radius, ellipse minor/major ratio
        double start = 0.0;
        double end = 0.0;
        bool ccw = true;
        bool fitCountSeen = false; // spline edges: the 97 of their fit points was read
    };
    void endVertex();
    void endEdge();
    void endPath();

    geom::Shape& shape_;
    ParseScratch& scratch_;
    Stage stage_ = Stage::Before;
    double elevation_ = 0.0;
    int pathsLeft_ = 0;
    bool inPath_ = false;
    bool polylinePath_ = false;
    bool hasBulge_ = false;
    // polyline path
    bool vertexOpen_ = false;
    geom::Vec2 vertex_;
    double bulge_ = 0.0;
    geom::Vec2 firstVertex_;
    geom::Vec2 previousVertex_;
    double previousBulge_ = 0.0;
    int vertexCount_ = 0;
    // edge path
    bool edgeOpen_ = false;
    Edge edge_;
};

// TEXT, ATTRIB and ATTDEF.
class TextParser {
public:
    explicit TextParser(EntityKind kind) noexcept : attribute_(kind != EntityKind::Text) {}
    void feed(const Tag& tag, const TagReader& reader);
    // The box of the displayed text: the value, or for ATTDEF outside a block its tag.
    void draw(const EntityCommon& common, const TextCodec& codec, std::string_view shown, geom::Shape& shape) const;
    bool invisible() const noexcept { return (flags & 1) != 0; }

    std::string_view value;        // group 1 as written
    std::string_view attributeTag; // group 2 as written
    TextData data;                 // text left empty; rotation in radians
    int flags = 0;

private:
    bool attribute_;
    bool embedded_ = false; // tags after an embedded MTEXT object (101) are not the text's
    int generation_ = 0;
};

class MTextParser {
public:
    explicit MTextParser(ParseScratch& scratch) noexcept : scratch_(scratch) { scratch_.chunks.clear(); }
    void feed(const Tag& tag, const TagReader& reader);
    void draw(const EntityCommon& common, const TextCodec& codec, geom::Shape& shape) const;
    // The contents as written (chunks 3 then 1 joined), decoded.
    std::string contents(const TextCodec& codec) const;

    TextData data; // text empty; horizontal/vertical from the attachment point (71)
    int attachment = 1;

private:
    ParseScratch& scratch_;
    Vec3 direction_;
    bool hasDirection_ = false;
    double referenceWidth_ = 0.0;
    double lineSpacing_ = 1.0;
};

// INSERT (and MINSERT arrays) and DIMENSION: the block they draw and where.
class InsertParser {
public:
    explicit InsertParser(EntityKind kind) noexcept : dimension_(kind == EntityKind::Dimension) {}
    void feed(const Tag& tag, const TagReader& reader);

    std::string_view blockName;
    InsertData data; // blockName, block and attributeCount left for the caller

    // The map of block coordinates (relative to basePoint) into world XY for cell (column, row).
    geom::Affine cellMap(const EntityCommon& common, const Vec3& basePoint, int column, int row) const;
    std::int64_t cells() const noexcept
    {
        return static_cast<std::int64_t>(data.columns) * static_cast<std::int64_t>(data.rows);
    }

private:
    bool dimension_;
};

} // namespace torvane::dxf::detail
