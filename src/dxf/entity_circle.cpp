// CIRCLE and ARC (OCS), ELLIPSE (world coordinates, its plane given by the extrusion).
#include <cmath>
#include <numbers>

#include "dxf/entities.h"

namespace torvane::dxf::detail {
// Reads the centre from 10/20/30, the radius from 40 as its absolute value (a radius of -2 draws
// as 2), and the start and end angles in degrees from 50/51. A CIRCLE that carries 50/51 has them
// stored, but draw ignores them.
void CircleParser::feed(const Tag& tag, const TagReader& reader)
{
    if (takeCoordinate(center_, tag, reader, 10)) {
        return;
    }
    switch (tag.code) {
    case 40:
        radius_ = std::abs(reader.real(tag));
        break;
    case 50:
        start_ = reader.real(tag);
        break;
    case 51:
        end_ = reader.real(tag);
        break;
    default:
        break;
    }
}

void CircleParser::draw(const EntityCommon& common, geom::Shape& shape) const
{
    // Starts as a full turn in radians, which a CIRCLE keeps as it stands.
    geom::Arc arc{xy(center_), radius_, 0.0, 2.0 * std::numbers::pi};
    if (arc_) {
        double start = start_;
        double end = end_;
        // The angles are normalized in degrees before conversion. For example, start 350 and end
        // 10 give a sweep of -340, which fmod turns into 20, so the arc runs from 350 to 370
        // degrees.
        normalizeSweep(start, end, 360.0);
        arc.startAngle = start * kRadiansPerDegree;
        arc.endAngle = end * kRadiansPerDegree;
    }
    shape.arcs.push_back(arc);
    // The centre's z is the elevation of the OCS plane. The arc is built in OCS and mapped into
    // world XY once.
    toWorld(shape, common.extrusion, center_.z);
}

// Parameters 41/42 are radians, with the default end at 2π, so a missing 42 leaves a full ellipse.
void EllipseParser::feed(const Tag& tag, const TagReader& reader)
{
    if (takeCoordinate(center_, tag, reader, 10) || takeCoordinate(major_, tag, reader, 11)) {
        return;
    }
    switch (tag.code) {
    case 40:
        ratio_ = reader.real(tag);
        break;
    case 41:
        start_ = reader.real(tag);
        break;
    case 42:
        end_ = reader.real(tag);
        break;
    default:
        break;
    }
}

void EllipseParser::draw(const EntityCommon& common, geom::Shape& shape) const
{
    // Built in the ellipse's own frame (major axis along u, minor along extrusion x major),
    // then placed: the frame's axes projected to world XY.
    const Vec3& n = common.extrusion;
    const double length = std::sqrt(major_.x * major_.x + major_.y * major_.y + major_.z * major_.z);
    // A zero-length major axis leaves nothing to orient, so only the centre is kept, as a point.
    if (length == 0.0) {
        shape.points.push_back(xy(center_));
        return;
    }
    const Vec3 u{major_.x / length, major_.y / length, major_.z / length};
    // v is the extrusion crossed with u. When the extrusion is parallel to the major axis, vLength
    // is 0 and v stays the zero vector, which flattens the minor axis.
    Vec3 v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
    const double vLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (vLength > 0.0) {
        v = {v.x / vLength, v.y / vLength, v.z / vLength};
    }
    geom::Shape local;
    double start = start_;
    double end = end_;
    normalizeSweep(start, end, 2.0 * std::numbers::pi);
    // The ellipse is drawn around the origin with the major axis along +x, and a negative ratio is
    // used as its magnitude.
    geom::appendEllipse(local, {0.0, 0.0}, {length, 0.0}, std::abs(ratio_), start, end);
    // The columns are the frame axes projected to XY and the offset is the centre's XY. No toWorld
    // follows, because ELLIPSE coordinates are already world.
    geom::Affine map;
    map.a = u.x;
    map.b = u.y;
    map.c = v.x;
    map.d = v.y;
    map.e = center_.x;
    map.f = center_.y;
    shape.append(geom::transformed(local, map));
}

} // namespace torvane::dxf::detail
