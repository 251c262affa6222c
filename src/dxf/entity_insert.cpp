// INSERT (with MINSERT arrays) and DIMENSION: references to a block. A DIMENSION draws its
// anonymous block as it stands; an INSERT places the block by base point, scale, rotation and
// insertion point in its OCS, one copy per array cell.
#include <algorithm>

#include "dxf/entities.h"

namespace torvane::dxf::detail {
void InsertParser::feed(const Tag& tag, const TagReader& reader)
{
    if (tag.code == 2) {
        blockName = reader.string(tag);
        return;
    }
    if (dimension_) {
        return;
    }
    if (takeCoordinate(data.insertion, tag, reader, 10)) {
        return;
    }
    switch (tag.code) {
    case 41:
        data.scale.x = reader.real(tag);
        break;
    case 42:
        data.scale.y = reader.real(tag);
        break;
    case 43:
        data.scale.z = reader.real(tag);
        break;
    case 44:
        data.columnSpacing = reader.real(tag);
        break;
    case 45:
        data.rowSpacing = reader.real(tag);
        break;
    case 50:
        data.rotation = reader.real(tag) * kRadiansPerDegree;
        break;
    case 66:
        data.attributesFollow = reader.integer(tag) != 0;
        break;
    case 70:
        data.columns = std::max(1, reader.integer(tag, -32768, 32767));
        break;
    case 71:
        data.rows = std::max(1, reader.integer(tag, -32768, 32767));
        break;
    default:
        break;
    }
}

geom::Affine InsertParser::cellMap(const EntityCommon& common, const Vec3& basePoint, int column, int row) const
{
    if (dimension_) {
        return geom::Affine{};
    }
    geom::Affine map = geom::Affine::translation(-basePoint.x, -basePoint.y)
                           .then(geom::Affine::scaling(data.scale.x, data.scale.y))
                           .then(geom::Affine::translation(column * data.columnSpacing, row * data.rowSpacing))
                           .then(geom::Affine::rotation(data.rotation))
                           .then(geom::Affine::translation(data.insertion.x, data.insertion.y));
    if (!isWorldZ(common.extrusion)) {
        map = map.then(ocsToWorld(common.extrusion, data.insertion.z));
    }
    return map;
}

} // namespace torvane::dxf::detail
