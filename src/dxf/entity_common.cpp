/*
 * Maps DXF type names to entity kinds, takes the group codes every entity shares, and places OCS
 * geometry into world XY by the arbitrary-axis rule. ocsAxes derives the three OCS axes from the
 * extrusion. ocsToWorld turns the axes into a 2D affine map, keeping only their X and Y components
 * and shifting the origin by the elevation along the normal. toWorld applies that map to a shape,
 * and worldToOcsDirection uses the same axes the other way. isWorldZ gates both of them, so
 * entities with a positive Z extrusion skip the map.
 */
#include <cmath>

#include "dxf/entities.h"

namespace torvane::dxf::detail {
namespace {

Vec3 cross(const Vec3& a, const Vec3& b) noexcept
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 normalized(const Vec3& v) noexcept
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector becomes +Z, so a zero extrusion yields the identity axes: x (1,0,0) and y
    // (0,1,0).
    return length > 0.0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0.0, 0.0, 1.0};
}

// The OCS axes of an extrusion direction (arbitrary-axis rule).
void ocsAxes(const Vec3& extrusion, Vec3& ax, Vec3& ay, Vec3& az) noexcept
{
    az = normalized(extrusion);
    constexpr double limit = 1.0 / 64.0;
    // Near-vertical normals take world Y as the helper axis. For example, extrusion (0,0,-1) gives
    // ax (-1,0,0) and ay (0,1,0), so OCS (x,y) lands at world (-x,y).
    if (std::abs(az.x) < limit && std::abs(az.y) < limit) {
        ax = normalized(cross({0.0, 1.0, 0.0}, az));
    } else {
        ax = normalized(cross({0.0, 0.0, 1.0}, az));
    }
    ay = normalized(cross(az, ax));
}

} // namespace

EntityKind kindOfType(std::string_view type) noexcept
{
    struct Entry {
        std::string_view name;
        EntityKind kind;
    };
    // The scan is linear and case-sensitive over these names; any other name, including lower
    // case, yields EntityKind::Other.
    static constexpr Entry table[] = {
        {"LINE", EntityKind::Line},
        {"ARC", EntityKind::Arc},
        {"CIRCLE", EntityKind::Circle},
        {"ELLIPSE", EntityKind::Ellipse},
        {"LWPOLYLINE", EntityKind::LwPolyline},
        {"POLYLINE", EntityKind::Polyline},
        {"SOLID", EntityKind::Solid},
        {"TRACE", EntityKind::Trace},
        {"3DFACE", EntityKind::Face3d},
        {"SPLINE", EntityKind::Spline},
        {"POINT", EntityKind::Point},
        {"HATCH", EntityKind::Hatch},
        {"TEXT", EntityKind::Text},
        {"MTEXT", EntityKind::MText},
        {"ATTDEF", EntityKind::Attdef},
        {"INSERT", EntityKind::Insert},
        {"DIMENSION", EntityKind::Dimension},
    };
    for (const Entry& entry : table) {
        if (entry.name == type) {
            return entry.kind;
        }
    }
    return EntityKind::Other;
}

// For handle, layer and colour the first tag wins. Later repeats are still consumed (true), so a
// parser never sees them. For 67 and 210/220/230 the last one wins, and the colour is clamped to
// the 16-bit signed range.
bool EntityCommon::feed(const Tag& tag, const TagReader& reader)
{
    switch (tag.code) {
    case 5:
        if (!hasHandle) {
            handle = reader.string(tag);
            hasHandle = true;
        }
        return true;
    case 8:
        if (!hasLayer) {
            layer = reader.string(tag);
            hasLayer = true;
        }
        return true;
    case 62:
        if (!hasColour) {
            colour = reader.integer(tag, -32768, 32767);
            hasColour = true;
        }
        return true;
    case 67:
        paperSpace = reader.integer(tag) == 1;
        return true;
    case 210:
        extrusion.x = reader.real(tag);
        return true;
    case 220:
        extrusion.y = reader.real(tag);
        return true;
    case 230:
        extrusion.z = reader.real(tag);
        return true;
    default:
        return false;
    }
}

bool isWorldZ(const Vec3& extrusion) noexcept
{
    // Only exact zero x and y with positive z qualify. (0,0,5) counts, because the axes are
    // normalized anyway; (0,0,-1) and (0,0,0) take the full map.
    return extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z > 0.0;
}

geom::Affine ocsToWorld(const Vec3& extrusion, double elevation)
{
    Vec3 ax, ay, az;
    ocsAxes(extrusion, ax, ay, az);
    geom::Affine map;
    // Columns a,b and c,d are the OCS x and y axes projected onto XY. The OCS z components are
    // dropped, which makes this a parallel projection.
    map.a = ax.x;
    map.b = ax.y;
    map.c = ay.x;
    map.d = ay.y;
    map.e = elevation * az.x;
    map.f = elevation * az.y;
    return map;
}

void toWorld(geom::Shape& shape, const Vec3& extrusion, double elevation)
{
    if (!isWorldZ(extrusion)) {
        // The shape is replaced by a transformed copy of itself.
        shape = geom::transformed(shape, ocsToWorld(extrusion, elevation));
    }
}

Vec3 worldToOcsDirection(const Vec3& extrusion, double dx, double dy)
{
    if (isWorldZ(extrusion)) {
        return {dx, dy, 0.0};
    }
    Vec3 ax, ay, az;
    ocsAxes(extrusion, ax, ay, az);
    // Each component is the dot product of (dx,dy,0) with one OCS axis; the third is the offset
    // along the normal.
    return {dx * ax.x + dy * ax.y, dx * ay.x + dy * ay.y, dx * az.x + dy * az.y};
}

} // namespace torvane::dxf::detail
