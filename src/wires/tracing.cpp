#include "wires/tracing.h"

#include <array>
#include <cmath>

#include "cad/drawing_queries.h"
#include "wires/lookup.h"

namespace torvane {

cad::PointList SquareAroundPoint(const cad::Point& p, double h)
{
    return {{p.x - h, p.y + h, 0.0}, {p.x + h, p.y + h, 0.0}, {p.x + h, p.y - h, 0.0}, {p.x - h, p.y - h, 0.0}};
}

void SquareAroundPoint(const cad::Point& p, double h, cad::PointList& out)
{
    out.resize(4);
    out[0] = {p.x - h, p.y + h, 0.0};
    out[1] = {p.x + h, p.y + h, 0.0};
    out[2] = {p.x + h, p.y - h, 0.0};
    out[3] = {p.x - h, p.y - h, 0.0};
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

const cad::Filter& keptFilter(ScanFilter which, const Settings& s)
{
    struct Source {
        cad::Filter (*make)(const Settings&);
        const std::string& first; // the settings values at the filter's first and last entries
        const std::string& last;
    };
    const Source source = which == ScanFilter::WiringLines     ? Source{wiringLineFilter, s.WILAY, s.WICO}
                          : which == ScanFilter::JunctionMarks ? Source{junctionMarkFilter, s.KPLAY, s.KPNAME}
                          : which == ScanFilter::WireNumbers   ? Source{wireNumberFilter, s.SBALY, s.SBNAME}
                                                               : Source{terminalFilter, s.TBLAY, s.TBNAME};
    thread_local std::array<cad::Filter, 4> kept;
    cad::Filter& filter = kept.at(static_cast<std::size_t>(which));
    if (filter.size() == 0 || filter.values().front() != source.first || filter.values().back() != source.last)
        filter = source.make(s);
    return filter;
}

namespace {

// A probe's square, kept from probe to probe.
cad::PointList& probeSquare(const cad::Point& p)
{
    thread_local cad::PointList square;
    SquareAroundPoint(p, ProbeHalfSize, square);
    return square;
}

} // namespace

void TraceWireNet(TraceContext& ctx, cad::Line& line)
{
    SelectionSetGuard set(GetSelectionSet(ctx.document, "SSLINELINE"));
    const cad::Filter& filter = keptFilter(ScanFilter::WiringLines, ctx.settings);

    const cad::Point start = line.startPoint();
    const cad::Point end = line.endPoint();
    const cad::ObjectId lineId = line.objectId();
    ctx.state.AddNetLine(lineId);

    for (const cad::Point& from : {start, end}) {
        cad::ObjectId current = lineId;
        cad::Point probe = from;
        for (;;) {
            set->clear();
            set->selectByPolygon(cad::SelectMode::CrossingPolygon, probeSquare(probe), filter);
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
    const cad::Filter& filter = keptFilter(ScanFilter::JunctionMarks, ctx.settings);
    const std::size_t n = ctx.state.NetLines.size();
    cad::PointList fence(2);
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.NetLines[i].LineId);
        cad::Line& line = cad::requireLine(*entity);
        fence[0] = line.startPoint();
        fence[1] = line.endPoint();
        set->selectByPolygon(cad::SelectMode::Fence, fence, filter);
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
    const cad::Filter& filter = keptFilter(ScanFilter::WiringLines, ctx.settings);
    const std::size_t n = ctx.state.NetMarks.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.NetMarks[i]);
        cad::BlockRef& mark = cad::requireBlockRef(*entity);
        set->selectByPolygon(cad::SelectMode::CrossingPolygon, probeSquare(mark.insertionPoint()), filter);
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
