// LINE and POINT: world coordinates.
#include "cad/embedded/dxf/entities.h"

namespace torvane::dxf::detail {

void LineParser::feed(const Tag& tag, const TagReader& reader)
{
    switch (tag.code) {
    case 10:
    case 20:
    case 30:
        // DXF group codes 10, 20 and 30 are the start point's X, Y and Z, and 11, 21 and 31 are
        // the end point's; every other code of the entity is ignored.
        setCoordinate(start, tag.code, 10, reader.real(tag));
        break;
    case 11:
    case 21:
    case 31:
        setCoordinate(end, tag.code, 11, reader.real(tag));
        break;
    default:
        break;
    }
}

void LineParser::draw(geom::Shape& shape) const
{
    shape.segments.push_back({xy(start), xy(end)});
}

void PointParser::feed(const Tag& tag, const TagReader& reader)
{
    // A point has only the first coordinate triple, so any other code is skipped.
    if (tag.code == 10 || tag.code == 20 || tag.code == 30) {
        setCoordinate(position, tag.code, 10, reader.real(tag));
    }
}

void PointParser::draw(geom::Shape& shape) const
{
    shape.points.push_back(xy(position));
}

} // namespace torvane::dxf::detail
