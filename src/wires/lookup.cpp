/*
 * Looks up the wire numbers of a traced net, either from wire-number blocks lying on its lines or
 * from terminal blocks at its line ends. Both searches walk ctx.state.netLines and fetch each line
 * by id. They select blocks into a named set with a kept filter, and record each block that has
 * text in netWireNumberBlocks, with its text passed to addNetWireNumber. The result joins every
 * number the state holds, so numbers gathered by earlier calls on the same state appear too.
 */
#include "wires/lookup.h"

#include <cmath>

#include "cad/drawing_queries.h"
#include "shell/comma_text.h"

namespace torvane {

cad::Filter wireNumberFilter(const Settings& s)
{
    cad::Filter f;
    // DXF group codes: 8 is the layer, 0 the entity type, 2 the block name. keptFilter compares
    // the first and last values with SBALY and SBNAME, so the layer must stay first and the name
    // last.
    f.add(8, s.SBALY).add(0, "INSERT").add(2, s.SBNAME);
    return f;
}

cad::Filter terminalFilter(const Settings& s)
{
    cad::Filter f;
    f.add(8, s.TBLAY).add(0, "INSERT").add(2, s.TBNAME);
    return f;
}

std::string readWireNumberText(cad::BlockRef& block, const Settings& settings)
{
    if (!block.hasAttributes())
        return {};
    for (const auto& attribute : block.attributes())
        if (attribute->tag() == settings.SBATT)
            return attribute->text();
    return {};
}

namespace {

std::string joinedSenbans(const TraceState& state)
{
    return joinCommaText(state.netWireNumbers);
}

}  // namespace

std::string findWireNumberOnNet(TraceContext& ctx, std::int32_t documentIndex)
{
    const cad::Filter& filter = keptFilter(ScanFilter::WireNumbers, ctx.settings);
    // With no net lines nothing is selected, and the numbers already held are returned.
    if (!ctx.state.netLines.empty()) {
        SelectionSetGuard set(emptySelectionSet(ctx.document, "SSSENBAN"));
        cad::PointList fence(2);
        for (std::size_t i = 0; i < ctx.state.netLines.size(); ++i) {
            std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.netLines[i].lineId);
            cad::Line& line = cad::requireLine(*entity);
            const cad::Point s = line.startPoint();
            const cad::Point e = line.endPoint();
            cad::Point ms = s, me = e;
            // The fence runs 2.0 above a line that is more horizontal than vertical, and otherwise
            // 2.0 to its left; a 45° line, where |dx| equals |dy|, counts as vertical.
            if (std::abs(s.x - e.x) > std::abs(s.y - e.y)) {
                ms.y += FenceOffset;
                me.y += FenceOffset;
            } else {
                ms.x -= FenceOffset;
                me.x -= FenceOffset;
            }
            // The set is not emptied between lines: blocks found by earlier fences are judged
            // again against every later line.
            fence[0] = ms;
            fence[1] = me;
            set->selectByPolygon(cad::SelectMode::Fence, fence, filter);
            const int members = set->count();
            for (int m = 0; m < members; ++m) {
                std::unique_ptr<cad::Entity> member = set->item(m);
                cad::BlockRef& block = cad::requireBlockRef(*member);
                const cad::Point ip = block.insertionPoint();
                const double d1 = distance2d(ip, s);
                const double d2 = distance2d(ip, e);
                const double length = distance2d(s, e);
                // The insertion point lies on the segment when its distances to both ends add up
                // to the length. For line (0,0)-(10,0), ip (4,0) gives 4 + 6 = 10 and is kept; ip
                // (4,2) gives about 4.47 + 6.32 = 10.79 and is skipped.
                if (std::abs(d1 + d2 - length) < OnLineTolerance) {
                    const std::string text = readWireNumberText(block, ctx.settings);
                    if (!text.empty()) {
                        ctx.state.netWireNumberBlocks.push_back({block.objectId(), documentIndex});
                        ctx.state.addNetWireNumber(text);
                    }
                }
            }
        }
        set.erase();
    }
    return joinedSenbans(ctx.state);
}

std::string findWireNumberAtLineEnds(TraceContext& ctx, std::int32_t documentIndex)
{
    const cad::Filter& filter = keptFilter(ScanFilter::Terminals, ctx.settings);
    if (!ctx.state.netLines.empty()) {
        SelectionSetGuard set(emptySelectionSet(ctx.document, "SSTBNO"));
        cad::PointList square;
        for (std::size_t i = 0; i < ctx.state.netLines.size(); ++i) {
            std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.netLines[i].lineId);
            cad::Line& line = cad::requireLine(*entity);
            for (const cad::Point& end : {line.startPoint(), line.endPoint()}) {
                // A square of half-size ProbeHalfSize around the end, written into the reused
                // list; the crossing selection takes every terminal block touching it.
                squareAroundPoint(end, ProbeHalfSize, square);
                set->selectByPolygon(cad::SelectMode::CrossingPolygon, square, filter);
                const int members = set->count();
                for (int m = 0; m < members; ++m) {
                    std::unique_ptr<cad::Entity> member = set->item(m);
                    cad::BlockRef& block = cad::requireBlockRef(*member);
                    const std::string text = readTerminalText(block, ctx.settings);
                    if (!text.empty()) {
                        ctx.state.netWireNumberBlocks.push_back({block.objectId(), documentIndex});
                        ctx.state.addNetWireNumber(text);
                    }
                }
                // The set is cleared after each probe, unlike in the fence search, so each end
                // judges only its own blocks.
                set->clear();
            }
        }
        set.erase();
    }
    return joinedSenbans(ctx.state);
}

}  // namespace torvane
