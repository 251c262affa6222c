// SPLINE: drawn along its fit points when it has them, else along its control polygon (world).
#include "dxf/entities.h"

namespace torvane::dxf::detail {

SplineParser::SplineParser(ParseScratch& scratch) noexcept : scratch_(scratch)
{
    // The scratch is shared by every spline read at this depth, so the point lists start empty.
    scratch_.controlPoints.clear();
    scratch_.fitPoints.clear();
}

void SplineParser::feed(const Tag& tag, const TagReader& reader)
{
    switch (tag.code) {
    case 10:
        // An x code starts a new point. The matching y code sets that point's y, and a y code with
        // no x before it is ignored.
        scratch_.controlPoints.push_back({reader.real(tag), 0.0});
        break;
    case 20:
        if (!scratch_.controlPoints.empty()) {
            scratch_.controlPoints.back().y = reader.real(tag);
        }
        break;
    case 11:
        scratch_.fitPoints.push_back({reader.real(tag), 0.0});
        break;
    case 21:
        if (!scratch_.fitPoints.empty()) {
            scratch_.fitPoints.back().y = reader.real(tag);
        }
        break;
    case 70:
        flags_ = static_cast<int>(reader.integer(tag));
        break;
    default:
        break;
    }
}

void SplineParser::draw(geom::Shape& shape) const
{
    // When the closed flag (bit 1) is set, the closing segment joins the last and first of the
    // same points the spline is drawn along. That is the fit points when there are at least two,
    // else the control points. It is added only for more than two points whose ends differ.
    const auto& points = scratch_.fitPoints.size() >= 2 ? scratch_.fitPoints : scratch_.controlPoints;
    geom::appendSpline(shape, scratch_.controlPoints, scratch_.fitPoints);
    if ((flags_ & 1) != 0 && points.size() > 2 && !(points.front() == points.back())) {
        shape.segments.push_back({points.back(), points.front()});
    }
}

} // namespace torvane::dxf::detail
