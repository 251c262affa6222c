// LINE and POINT: world coordinates.
#include "dxf/entities.h"

namespace torvane::dxf::detail {

void LineParser::feed(const Tag& tag, const TagReader& reader)
{
    // The || stops at the first match, so 10/20/30 set start and 11/21/31 set end. The z values
    // are kept but dropped by xy when drawn.
    takeCoordinate(start, tag, reader, 10) || takeCoordinate(end, tag, reader, 11);
}

void LineParser::draw(geom::Shape& shape) const
{
    shape.segments.push_back({xy(start), xy(end)});
}

void PointParser::feed(const Tag& tag, const TagReader& reader)
{
    takeCoordinate(position, tag, reader, 10);
}

void PointParser::draw(geom::Shape& shape) const
{
    // Only x and y reach the shape.
    shape.points.push_back(xy(position));
}

} // namespace torvane::dxf::detail
