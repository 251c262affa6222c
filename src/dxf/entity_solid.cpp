// SOLID and TRACE (filled quadrilaterals in OCS) and 3DFACE (outline in world coordinates).
#include "dxf/entities.h"

namespace torvane::dxf::detail {

void QuadParser::feed(const Tag& tag, const TagReader& reader)
{
    if (tag.code >= 10 && tag.code <= 33 && tag.code % 10 <= 3) {
        const int corner = tag.code % 10;
        setCoordinate(corners[corner], tag.code, 10 + corner, reader.real(tag));
        has_[corner] = true;
    } else if (tag.code == 70) {
        invisibleEdges_ = static_cast<int>(reader.integer(tag));
    }
}

void QuadParser::draw(const EntityCommon& common, geom::Shape& shape) const
{
    // A missing fourth corner repeats the third: a triangle.
    const geom::Vec2 p0 = xy(corners[0]);
    const geom::Vec2 p1 = xy(corners[1]);
    const geom::Vec2 p2 = xy(corners[2]);
    const geom::Vec2 p3 = has_[3] ? xy(corners[3]) : p2;
    if (kind_ == EntityKind::Face3d) {
        const geom::Vec2 ring[4] = {p0, p1, p2, p3};
        for (int edge = 0; edge < 4; ++edge) {
            if ((invisibleEdges_ & (1 << edge)) == 0) {
                shape.segments.push_back({ring[edge], ring[(edge + 1) % 4]});
            }
        }
        return;
    }
    // SOLID and TRACE list their corners in Z order: the outline runs 1, 2, 4, 3.
    shape.quads.push_back({p0, p1, p3, p2});
    toWorld(shape, common.extrusion, corners[0].z);
}

} // namespace torvane::dxf::detail
