/*
 * Finds a contact block's two connection points in drawing coordinates and looks up the wire
 * number at a point through the net walk. contactMarkers takes the lower-left extents corners of
 * the first two marker definitions; toDrawing maps each through the reference's placement; an
 * optional cache keyed by block name saves the search.
 */
#include "relays/contact_wire_numbers.h"

#include <cmath>
#include <memory>

namespace torvane {
namespace {

cad::Point toDrawing(const cad::BlockPlacement& placement, const cad::Point& insertion, const cad::Point& p)
{
    // Base point removed and scale applied first, then rotation by the angle as given to std::cos
    // and std::sin, then the move to the insertion point; base (0,0), scale (2,2), rotation 0,
    // insertion (10,5) map (1,1) to (12,7). z is kept from p.
    const double x = (p.x - placement.basePoint.x) * placement.scale.x;
    const double y = (p.y - placement.basePoint.y) * placement.scale.y;
    const double c = std::cos(placement.rotation);
    const double s = std::sin(placement.rotation);
    return {insertion.x + x * c - y * s, insertion.y + x * s + y * c, p.z};
}

std::optional<std::array<cad::Point, 2>> contactMarkers(cad::BlockRef& block)
{
    std::array<cad::Point, 2> corners;
    std::size_t k = 0;
    for (const std::unique_ptr<cad::Entity>& definition : block.constantAttributes()) {
        if (definition->layer() != ContactMarkerLayer)
            continue;
        // Markers are taken in the order constantAttributes yields them; any past the second are
        // ignored.
        corners[k++] = definition->extents().min;
        if (k == corners.size())
            return corners;
    }
    return std::nullopt;
}

} // namespace

bool contactEndPoints(cad::BlockRef& block, cad::Point& p1, cad::Point& p2, ContactMarkers* known)
{
    if (!block.hasAttributes())
        return false;
    std::optional<std::array<cad::Point, 2>> corners;
    if (known) {
        const std::string name = block.name();
        const auto it = known->find(name);
        // A missing result is stored too, so a block name without two markers is not searched
        // again.
        corners = it != known->end() ? it->second : known->emplace(name, contactMarkers(block)).first->second;
    } else {
        corners = contactMarkers(block);
    }
    if (!corners)
        return false;
    const cad::BlockPlacement placement = block.placement();
    const cad::Point insertion = block.insertionPoint();
    p1 = toDrawing(placement, insertion, (*corners)[0]);
    p2 = toDrawing(placement, insertion, (*corners)[1]);
    return true;
}

std::string wireNumberAtContactPoint(NetWalk& walk, const cad::Point& point)
{
    // A default NetLookup: no terminal fallback and no stop host.
    return walk.wireNumberAtPoint(point, ContactProbeHalfSize);
}

} // namespace torvane
