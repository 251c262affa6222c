// LWPOLYLINE and POLYLINE: bulged and wide segments in OCS; 3D polylines, polyface and polygon
// meshes in world coordinates.
#include <cmath>

#include "dxf/entities.h"

namespace torvane::dxf::detail {
namespace {

// A bulge takes precedence over widths, so a wide bulged segment becomes a thin arc. Any positive
// width selects a wide segment; otherwise the segment is a plain line.
void drawSegment(geom::Shape& shape, geom::Vec2 a, geom::Vec2 b, double bulge, double startWidth, double endWidth)
{
    if (bulge != 0.0) {
        // Wide arcs are drawn along their centre line.
        geom::appendBulgeSegment(shape, a, b, bulge);
    } else if (startWidth > 0.0 || endWidth > 0.0) {
        geom::appendWideSegment(shape, a, b, startWidth, endWidth);
    } else {
        shape.segments.push_back({a, b});
    }
}

} // namespace

// Vertices stream in: each 10 commits the vertex before it. With three vertices, v1 is saved as
// first_ when v2 starts, v1→v2 is drawn when v3 starts, and draw adds v2→v3 plus v3→v1 when
// closed.
void LwPolylineParser::feed(const Tag& tag, const TagReader& reader)
{
    switch (tag.code) {
    case 10:
        if (count_ > 0) {
            if (count_ == 1) {
                first_ = current_;
            } else {
                segment(previous_, current_);
            }
            previous_ = current_;
        }
        // Widths and bulge reset for each vertex, so the 40/41/42 after a 10 apply only to it.
        current_ = Vertex{};
        current_.p.x = reader.real(tag);
        ++count_;
        break;
    case 20:
        current_.p.y = reader.real(tag);
        break;
    case 38:
        elevation_ = reader.real(tag);
        break;
    case 40:
        current_.startWidth = std::abs(reader.real(tag));
        break;
    case 41:
        current_.endWidth = std::abs(reader.real(tag));
        break;
    case 42:
        current_.bulge = reader.real(tag);
        break;
    // The constant width applies only to vertices that have no width of their own.
    case 43:
        constantWidth_ = std::abs(reader.real(tag));
        break;
    case 70:
        flags_ = static_cast<int>(reader.integer(tag));
        break;
    default:
        break;
    }
}

void LwPolylineParser::segment(const Vertex& from, const Vertex& to)
{
    // For example, with constant width 2, a vertex with widths 0/0 draws 2 to 2, while one with
    // 1/0 draws 1 to 0.
    const bool ownWidths = from.startWidth > 0.0 || from.endWidth > 0.0;
    drawSegment(shape_, from.p, to.p, from.bulge, ownWidths ? from.startWidth : constantWidth_,
                ownWidths ? from.endWidth : constantWidth_);
}

void LwPolylineParser::draw(const EntityCommon& common)
{
    // A lone vertex becomes a point. The closing segment uses the last vertex's bulge and widths.
    if (count_ == 1) {
        shape_.points.push_back(current_.p);
    } else if (count_ > 1) {
        segment(previous_, current_);
        if ((flags_ & 1) != 0) {
            segment(current_, first_);
        }
    }
    // Bulges and widths are built in OCS, then mapped once with the elevation from 38.
    toWorld(shape_, common.extrusion, elevation_);
}

// 30 gives the elevation, 40/41 give default widths, 70 gives the flags, and 71/72 give the mesh
// counts stored as rows and columns.
void PolylineParser::feedHeader(const Tag& tag, const TagReader& reader)
{
    switch (tag.code) {
    case 30:
        elevation_ = reader.real(tag);
        break;
    case 40:
        defaultStartWidth_ = std::abs(reader.real(tag));
        break;
    case 41:
        defaultEndWidth_ = std::abs(reader.real(tag));
        break;
    case 70:
        flags_ = static_cast<int>(reader.integer(tag));
        break;
    case 71:
        meshRows_ = static_cast<int>(reader.integer(tag));
        break;
    case 72:
        meshColumns_ = static_cast<int>(reader.integer(tag));
        break;
    default:
        break;
    }
}

void PolylineParser::beginVertex() noexcept
{
    // Each vertex starts from the header's default widths, so a vertex that gives no width
    // inherits them. The first vertex clears the shared scratch list.
    vertex_ = Vertex{};
    vertex_.startWidth = defaultStartWidth_;
    vertex_.endWidth = defaultEndWidth_;
    if (count_ == 0) {
        scratch_.vertices.clear();
    }
}

void PolylineParser::feedVertex(const Tag& tag, const TagReader& reader)
{
    if (takeCoordinate(vertex_.p, tag, reader, 10)) {
        return;
    }
    switch (tag.code) {
    case 40:
        vertex_.startWidth = std::abs(reader.real(tag));
        break;
    case 41:
        vertex_.endWidth = std::abs(reader.real(tag));
        break;
    case 42:
        vertex_.bulge = reader.real(tag);
        break;
    case 70:
        vertex_.flags = static_cast<int>(reader.integer(tag));
        break;
    case 71:
    case 72:
    case 73:
    case 74:
        // Codes 71–74 fill face[0]–face[3], clamped to the 16-bit signed range.
        vertex_.face[tag.code - 71] = reader.integer(tag, -32768, 32767);
        break;
    default:
        break;
    }
}

void PolylineParser::segment(const Vertex& from, const Vertex& to)
{
    // planar() holds when flags 8, 16 and 64 are all clear. Only then do bulges and widths apply;
    // otherwise segments are plain XY projections.
    if (planar()) {
        drawSegment(shape_, xy(from.p), xy(to.p), from.bulge, from.startWidth, from.endWidth);
    } else {
        shape_.segments.push_back({xy(from.p), xy(to.p)});
    }
}

void PolylineParser::endVertex()
{
    // Vertex flag 64 stores a position; flag 128 marks a face record of 1-based indices ending at
    // the first zero. For face 1,-2,3 there are three corners: 1→2 is drawn, -2→3 is skipped, and
    // 3→1 is drawn. Edges that name an index not yet stored are skipped.
    if ((flags_ & 64) != 0) {
        // Polyface mesh: vertices first, then face records naming them (negative: edge hidden).
        if ((vertex_.flags & 64) != 0) {
            scratch_.vertices.push_back(vertex_.p);
        } else if ((vertex_.flags & 128) != 0) {
            const auto& points = scratch_.vertices;
            int corners = 0;
            while (corners < 4 && vertex_.face[corners] != 0) {
                ++corners;
            }
            for (int i = 0; i < corners; ++i) {
                const int from = vertex_.face[i];
                const int to = vertex_.face[(i + 1) % corners];
                const auto fromIndex = static_cast<std::size_t>(std::abs(from)) - 1;
                const auto toIndex = static_cast<std::size_t>(std::abs(to)) - 1;
                if (from > 0 && fromIndex < points.size() && toIndex < points.size()) {
                    shape_.segments.push_back({xy(points[fromIndex]), xy(points[toIndex])});
                }
            }
        }
        ++count_;
        return;
    }
    if ((flags_ & 16) != 0) {
        // Mesh vertices are only collected here; draw connects them.
        scratch_.vertices.push_back(vertex_.p);
        ++count_;
        return;
    }
    if ((vertex_.flags & 16) != 0) {
        return; // spline frame control point: not drawn
    }
    // Unlike LWPOLYLINE, each segment is drawn as soon as its end vertex closes.
    if (count_ == 0) {
        first_ = vertex_;
    } else {
        segment(previous_, vertex_);
    }
    previous_ = vertex_;
    ++count_;
}

void PolylineParser::draw(const EntityCommon& common)
{
    if ((flags_ & 64) != 0) {
        // Polyface edges were already drawn in endVertex.
        return;
    }
    if ((flags_ & 16) != 0) {
        // Polygon mesh of rows x columns vertices; flags 1 and 32 close the two directions.
        const auto& points = scratch_.vertices;
        const std::size_t rows = meshRows_ > 0 ? static_cast<std::size_t>(meshRows_) : 0;
        const std::size_t columns = meshColumns_ > 0 ? static_cast<std::size_t>(meshColumns_) : 0;
        // When the counts are missing or need more vertices than were stored, the vertices are
        // chained in order. For example, 3 rows of 4 need 12 vertices; with 11, 3 > 11/4 falls
        // back. The division avoids overflow in rows*columns.
        if (rows == 0 || columns == 0 || rows > points.size() / columns) {
            for (std::size_t i = 1; i < points.size(); ++i) {
                shape_.segments.push_back({xy(points[i - 1]), xy(points[i])});
            }
            return;
        }
        // Vertices are stored row-major.
        const auto at = [&](std::size_t r, std::size_t c) { return xy(points[r * columns + c]); };
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                // Flag 32 wraps columns: with 4 columns, c=3 also joins c=0.
                if (c + 1 < columns || (flags_ & 32) != 0) {
                    shape_.segments.push_back({at(r, c), at(r, (c + 1) % columns)});
                }
                // Flag 1 wraps rows in the same way.
                if (r + 1 < rows || (flags_ & 1) != 0) {
                    shape_.segments.push_back({at(r, c), at((r + 1) % rows, c)});
                }
            }
        }
        return;
    }
    if (count_ == 1) {
        shape_.points.push_back(xy(first_.p));
    } else if (count_ > 1 && (flags_ & 1) != 0) {
        // The closing segment takes the last vertex's bulge and widths.
        segment(previous_, first_);
    }
    // 3D polylines are already in world coordinates, so only planar ones are mapped.
    if (planar()) {
        toWorld(shape_, common.extrusion, elevation_);
    }
}

} // namespace torvane::dxf::detail
