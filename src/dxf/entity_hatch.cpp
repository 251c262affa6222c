// HATCH: the boundary paths, in OCS. A path is a polyline (with bulges) or a chain of edges:
// lines, circular arcs, elliptic arcs and splines. Clockwise arc and ellipse edges store their
// angles as 360 minus the angle, start and end swapped.
#include <cmath>

#include "dxf/entities.h"

namespace torvane::dxf::detail {
// Parsing runs in three stages. Before group 91 only the elevation (30) is read. A 91 count of
// zero or less jumps straight to After, so no paths are drawn.
void HatchParser::feed(const Tag& tag, const TagReader& reader)
{
    if (stage_ == Stage::After) {
        return;
    }
    if (stage_ == Stage::Before) {
        if (tag.code == 30) {
            elevation_ = reader.real(tag);
        } else if (tag.code == 91) {
            pathsLeft_ = static_cast<int>(reader.integer(tag));
            stage_ = pathsLeft_ > 0 ? Stage::Paths : Stage::After;
        }
        return;
    }
    switch (tag.code) {
    case 92:
        // A 92 opens a new path, first closing any previous one. Bit 2 of its value selects a
        // polyline path instead of an edge path.
        endPath();
        inPath_ = true;
        polylinePath_ = (reader.integer(tag) & 2) != 0;
        vertexCount_ = 0;
        return;
    case 75:
    case 76:
    case 98:
        // These codes follow the boundary data, so the last path is closed and all later tags,
        // such as pattern data, are ignored.
        endPath();
        stage_ = Stage::After;
        return;
    default:
        break;
    }
    // Tags between 91 and the first 92 belong to no path.
    if (!inPath_) {
        return;
    }
    if (polylinePath_) {
        switch (tag.code) {
        case 10:
            // A vertex is committed only when the next 10 opens another one or the path ends, so
            // the 20 and 42 that follow a 10 belong to the open vertex.
            endVertex();
            vertexOpen_ = true;
            vertex_ = {reader.real(tag), 0.0};
            bulge_ = 0.0;
            break;
        case 20:
            vertex_.y = reader.real(tag);
            break;
        case 42:
            bulge_ = reader.real(tag);
            break;
        case 97:
            endPath();
            break;
        default:
            break;
        }
        return;
    }
    // The flag reflects the edge already open. For a spline edge, 10/20 are control points and
    // 11/21 are fit points; other edges use a and b.
    const bool spline = edgeOpen_ && edge_.type == 4;
    switch (tag.code) {
    case 72:
        endEdge();
        edgeOpen_ = true;
        edge_ = Edge{};
        edge_.type = static_cast<int>(reader.integer(tag));
        scratch_.controlPoints.clear();
        scratch_.fitPoints.clear();
        break;
    case 10:
        if (spline) {
            scratch_.controlPoints.push_back({reader.real(tag), 0.0});
        } else {
            edge_.a.x = reader.real(tag);
        }
        break;
    case 20:
        if (spline) {
            // A y that arrives with no preceding x is dropped.
            if (!scratch_.controlPoints.empty()) {
                scratch_.controlPoints.back().y = reader.real(tag);
            }
        } else {
            edge_.a.y = reader.real(tag);
        }
        break;
    case 11:
        if (spline) {
            scratch_.fitPoints.push_back({reader.real(tag), 0.0});
        } else {
            edge_.b.x = reader.real(tag);
        }
        break;
    case 21:
        if (spline) {
            if (!scratch_.fitPoints.empty()) {
                scratch_.fitPoints.back().y = reader.real(tag);
            }
        } else {
            edge_.b.y = reader.real(tag);
        }
        break;
    case 40:
        if (!spline) {
            edge_.radius = reader.real(tag);
        }
        break;
    case 50:
        edge_.start = reader.real(tag);
        break;
    case 51:
        edge_.end = reader.real(tag);
        break;
    case 73:
        if (!spline) {
            edge_.ccw = reader.integer(tag) != 0;
        }
        break;
    case 97:
        // In a spline edge the first 97 counts its fit points; otherwise it ends the path.
        if (spline && !edge_.fitCountSeen) {
            edge_.fitCountSeen = true;
        } else {
            endPath();
        }
        break;
    default:
        break;
    }
}

void HatchParser::endVertex()
{
    if (!vertexOpen_) {
        return;
    }
    vertexOpen_ = false;
    // The first vertex is remembered for the closing segment. Each later one draws from the
    // previous vertex with that vertex's bulge, since a bulge belongs to the segment leaving its
    // vertex.
    if (vertexCount_ == 0) {
        firstVertex_ = vertex_;
    } else {
        geom::appendBulgeSegment(shape_, previousVertex_, vertex_, previousBulge_);
    }
    previousVertex_ = vertex_;
    previousBulge_ = bulge_;
    ++vertexCount_;
}

void HatchParser::endEdge()
{
    if (!edgeOpen_) {
        return;
    }
    edgeOpen_ = false;
    double start = edge_.start;
    double end = edge_.end;
    // Clockwise angles are mirrored and swapped. For example, start 30 and end 90 clockwise become
    // 270 to 330, drawn counter-clockwise.
    if (!edge_.ccw && (edge_.type == 2 || edge_.type == 3)) {
        start = 360.0 - edge_.end;
        end = 360.0 - edge_.start;
    }
    normalizeSweep(start, end, 360.0);
    switch (edge_.type) {
    case 1:
        shape_.segments.push_back({edge_.a, edge_.b});
        break;
    case 2:
        shape_.arcs.push_back({edge_.a, std::abs(edge_.radius), start * kRadiansPerDegree, end * kRadiansPerDegree});
        break;
    case 3:
        // Edge a is the centre, b is the major-axis endpoint, and radius holds the minor/major
        // ratio.
        geom::appendEllipse(shape_, edge_.a, edge_.b, std::abs(edge_.radius), start * kRadiansPerDegree,
                            end * kRadiansPerDegree);
        break;
    case 4:
        // This uses the points collected in scratch since this edge's 72 cleared them.
        geom::appendSpline(shape_, scratch_.controlPoints, scratch_.fitPoints);
        break;
    default:
        break;
    }
}

void HatchParser::endPath()
{
    if (!inPath_) {
        return;
    }
    inPath_ = false;
    if (polylinePath_) {
        endVertex();
        if (vertexCount_ > 1) {
            // The path closes back to the first vertex with the last vertex's bulge. A single
            // vertex draws nothing.
            geom::appendBulgeSegment(shape_, previousVertex_, firstVertex_, previousBulge_);
        }
    } else {
        endEdge();
    }
}

void HatchParser::draw(const EntityCommon& common)
{
    // No tag ends the final path, so it is closed here before the OCS map is applied with the
    // elevation from 30.
    endPath();
    toWorld(shape_, common.extrusion, elevation_);
}

} // namespace torvane::dxf::detail
