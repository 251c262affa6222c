#include "wires/tracing.h"

#include <cmath>

#include "cad/drawing_queries.h"

namespace torvane {

cad::PointList SquareAroundPoint(const cad::Point& p, double h)
{
    return {{p.x - h, p.y + h, 0.0}, {p.x + h, p.y + h, 0.0}, {p.x + h, p.y - h, 0.0}, {p.x - h, p.y - h, 0.0}};
}

cad::PointList PointPairToArray(const cad::Point& first, const cad::Point& second)
{
    return {first, second};
}

double Distance2D(const cad::Point& a, const cad::Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

cad::Filter wiringLineFilter(const Settings& s)
{
    cad::Filter f;
    f.add(8, s.WILAY).add(0, "LINE").add(62, s.WICO);
    return f;
}

cad::Filter junctionMarkFilter(const Settings& s)
{
    cad::Filter f;
    f.add(8, s.KPLAY).add(0, "INSERT").add(2, s.KPNAME);
    return f;
}

void TraceWireNet(TraceContext& ctx, cad::Line& line)
{
    SelectionSetGuard set(GetSelectionSet(ctx.document, "SSLINELINE"));
    const cad::Filter filter = wiringLineFilter(ctx.settings);

    const cad::Point start = line.startPoint();
    const cad::Point end = line.endPoint();
    const cad::ObjectId lineId = line.objectId();
    ctx.state.AddNetLine(lineId);

    for (const cad::Point& from : {start, end}) {
        cad::ObjectId current = lineId;
        cad::Point probe = from;
        for (;;) {
            set->clear();
            set->selectByPolygon(cad::SelectMode::CrossingPolygon, SquareAroundPoint(probe, ProbeHalfSize), filter);
            const int members = set->count();
            if (members < 2)
                break;
            const std::size_t before = ctx.state.NetLines.size();
            for (int m = 0; m < members; ++m) {
                std::unique_ptr<cad::Entity> member = set->item(m);
                if (member->objectId() == current)
                    continue;
                // The first other line decides.
                cad::Line& other = cad::requireLine(*member);
                const cad::Point a = other.startPoint();
                const cad::Point b = other.endPoint();
                const double dA = Distance2D(probe, a);
                const double dB = Distance2D(probe, b);
                if (dA <= JoinTolerance || dB <= JoinTolerance) {
                    ctx.state.AddNetLine(other.objectId());
                    probe = dA <= JoinTolerance ? b : a;
                    current = other.objectId();
                }
                break;
            }
            if (ctx.state.NetLines.size() <= before)
                break;
        }
    }
    set->clear();
    set.erase();
}

void CollectLineMarks(TraceContext& ctx)
{
    if (ctx.state.NetLines.empty())
        return;
    SelectionSetGuard set(GetSelectionSet(ctx.document, "SSLINEKOUTEN"));
    const cad::Filter filter = junctionMarkFilter(ctx.settings);
    const std::size_t n = ctx.state.NetLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.NetLines[i].LineId);
        cad::Line& line = cad::requireLine(*entity);
        set->selectByPolygon(cad::SelectMode::Fence, PointPairToArray(line.startPoint(), line.endPoint()), filter);
        const int members = set->count();
        for (int m = 0; m < members; ++m)
            ctx.state.AddNetMark(set->item(m)->objectId());
    }
    set.erase();
}

void CollectMarkLines(TraceContext& ctx)
{
    if (ctx.state.NetMarks.empty())
        return;
    SelectionSetGuard set(GetSelectionSet(ctx.document, "SSKOUTENLINE"));
    const cad::Filter filter = wiringLineFilter(ctx.settings);
    const std::size_t n = ctx.state.NetMarks.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.NetMarks[i]);
        cad::BlockRef& mark = cad::requireBlockRef(*entity);
        set->selectByPolygon(cad::SelectMode::CrossingPolygon, SquareAroundPoint(mark.insertionPoint(), ProbeHalfSize),
                             filter);
        const int members = set->count();
        for (int m = 0; m < members; ++m)
            ctx.state.AddNetLine(set->item(m)->objectId());
    }
    set.erase();
}

void TraceNewLines(TraceContext& ctx)
{
    const std::size_t n = ctx.state.NetLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (ctx.state.NetLines[i].Checked)
            continue;
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.NetLines[i].LineId);
        TraceWireNet(ctx, cad::requireLine(*entity));
    }
}

void MarkNetLinesDone(TraceContext& ctx)
{
    ctx.state.MarkNetLinesDone();
}

void ClearNetLists(TraceContext& ctx)
{
    ctx.state.ClearNetLists();
}

namespace {

void checkAll(TraceState& state)
{
    for (LineCheck& l : state.NetLines)
        l.Checked = true;
}

}  // namespace

void TraceWholeNet(TraceContext& ctx, cad::Line& startLine, bool honourStop)
{
    TraceWireNet(ctx, startLine);
    checkAll(ctx.state);
    for (int cycle = 0; cycle < MaxExpansionCycles; ++cycle) {
        if (honourStop && ctx.host) {
            ctx.host->pumpMessages();
            if (!ctx.host->RunFlag)
                break;
        }
        const std::size_t linesBefore = ctx.state.NetLines.size();
        CollectLineMarks(ctx);
        const std::size_t marksBefore = ctx.state.NetMarks.size();
        CollectMarkLines(ctx);
        CollectLineMarks(ctx);
        CollectMarkLines(ctx);
        TraceNewLines(ctx);
        checkAll(ctx.state);
        if (ctx.state.NetLines.size() == linesBefore && ctx.state.NetMarks.size() == marksBefore)
            break;
    }
    MarkNetLinesDone(ctx);
}

}  // namespace torvane
