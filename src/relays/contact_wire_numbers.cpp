#include "relays/contact_wire_numbers.h"

#include <cmath>
#include <memory>
#include <vector>

#include "cad/drawing_queries.h"
#include "wires/lookup.h"

namespace torvane {
namespace {

cad::Point toDrawing(const cad::BlockPlacement& placement, const cad::Point& insertion, const cad::Point& p)
{
    const double x = (p.x - placement.basePoint.x) * placement.scale.x;
    const double y = (p.y - placement.basePoint.y) * placement.scale.y;
    const double c = std::cos(placement.rotation);
    const double s = std::sin(placement.rotation);
    return {insertion.x + x * c - y * s, insertion.y + x * s + y * c, p.z};
}

} // namespace

bool contactEndPoints(cad::BlockRef& block, cad::Point& p1, cad::Point& p2)
{
    if (!block.hasAttributes())
        return false;
    cad::Point corners[2];
    int k = 0;
    for (const std::unique_ptr<cad::Entity>& definition : block.constantAttributes()) {
        if (definition->layer() != ContactMarkerLayer)
            continue;
        corners[k++] = definition->extents().min;
        if (k == 2)
            break;
    }
    if (k < 2)
        return false;
    const cad::BlockPlacement placement = block.placement();
    const cad::Point insertion = block.insertionPoint();
    p1 = toDrawing(placement, insertion, corners[0]);
    p2 = toDrawing(placement, insertion, corners[1]);
    return true;
}

std::string wireNumberAtPoint(TraceContext& ctx, std::int32_t docIndex, const cad::Point& point)
{
    std::string result;
    SelectionSetGuard set(emptySelectionSet(ctx.document, "SSTBLINE"));
    set->selectByPolygon(cad::SelectMode::CrossingPolygon, squareAroundPoint(point, ContactProbeHalfSize),
                         wiringLineFilter(ctx.settings));
    const int members = set->count();
    if (members > 0) {
        std::vector<CheckedLine> scanLines;
        scanLines.reserve(static_cast<std::size_t>(members));
        for (int j = 0; j < members; ++j)
            scanLines.push_back({set->item(j)->objectId(), false});
        ctx.state.setScanLines(std::move(scanLines));
        ctx.state.clearNetLists();
        for (int j = 0; j < members; ++j) {
            if (ctx.state.scanLineChecked(static_cast<std::size_t>(j)))
                continue;
            std::unique_ptr<cad::Entity> member = set->item(j);
            traceWholeNet(ctx, cad::requireLine(*member), false);
            std::string text = findWireNumberOnNet(ctx, docIndex);
            if (!text.empty()) {
                result = std::move(text);
                break;
            }
            ctx.state.clearNetLists();
        }
        ctx.state.clearScanLines();
    }
    set.erase();
    return result;
}

} // namespace torvane
