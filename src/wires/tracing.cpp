/*
 * Traces a wire net. It walks chains of wiring lines joined end to end by probing small squares at
 * their ends. It then widens the net through junction marks on its lines and the lines crossing
 * those marks, until a cycle adds nothing or MaxExpansionCycles runs out. All routines grow the
 * shared TraceState, whose checked flags tell which net lines have had their chains walked.
 * traceWholeNet runs the steps in order.
 */
#include "wires/tracing.h"

#include <array>
#include <cmath>

#include "cad/drawing_queries.h"
#include "wires/lookup.h"

namespace torvane {

cad::PointList squareAroundPoint(const cad::Point& p, double h)
{
    // Example: p (5,5) with h 0.1 gives (4.9,5.1), (5.1,5.1), (5.1,4.9) and (4.9,4.9).
    return {{p.x - h, p.y + h, 0.0}, {p.x + h, p.y + h, 0.0}, {p.x + h, p.y - h, 0.0}, {p.x - h, p.y - h, 0.0}};
}

void squareAroundPoint(const cad::Point& p, double h, cad::PointList& out)
{
    out.resize(4);
    out[0] = {p.x - h, p.y + h, 0.0};
    out[1] = {p.x + h, p.y + h, 0.0};
    out[2] = {p.x + h, p.y - h, 0.0};
    out[3] = {p.x - h, p.y - h, 0.0};
}

cad::PointList pointPair(const cad::Point& first, const cad::Point& second)
{
    return {first, second};
}

double distance2d(const cad::Point& a, const cad::Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

cad::Filter wiringLineFilter(const Settings& s)
{
    cad::Filter f;
    // Group code 62 is the colour, so only lines of colour WICO on layer WILAY count as wiring.
    // The layer first and the colour last is the order keptFilter checks.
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
    // Each ScanFilter value has its own slot, found by its underlying value (0 to 3); thread_local
    // gives each thread its own slots.
    thread_local std::array<cad::Filter, 4> kept;
    cad::Filter& filter = kept.at(static_cast<std::size_t>(which));
    // Every filter has three entries with a fixed type string in the middle, so comparing the
    // first and last values covers every settings value in it. An empty slot is built on first
    // use.
    if (filter.size() == 0 || filter.values().front() != source.first || filter.values().back() != source.last)
        filter = source.make(s);
    return filter;
}

namespace {

// A probe's square, kept from probe to probe.
cad::PointList& probeSquare(const cad::Point& p)
{
    // The next probe on this thread overwrites the returned square, so callers pass it straight to
    // the selection.
    thread_local cad::PointList square;
    squareAroundPoint(p, ProbeHalfSize, square);
    return square;
}

} // namespace

void traceLineChain(TraceContext& ctx, cad::Line& line)
{
    SelectionSetGuard set(emptySelectionSet(ctx.document, "SSLINELINE"));
    const cad::Filter& filter = keptFilter(ScanFilter::WiringLines, ctx.settings);

    const cad::Point start = line.startPoint();
    const cad::Point end = line.endPoint();
    const cad::ObjectId lineId = line.objectId();
    ctx.state.addNetLine(lineId);

    // Walks away from the start line once from each end; current is the line the probe stands on,
    // which is why it is skipped among the members.
    for (const cad::Point& from : {start, end}) {
        cad::ObjectId current = lineId;
        cad::Point probe = from;
        for (;;) {
            set->clear();
            set->selectByPolygon(cad::SelectMode::CrossingPolygon, probeSquare(probe), filter);
            const int members = set->count();
            // Fewer than two members means only the current line, or nothing, touches the probe,
            // so the chain ends here.
            if (members < 2)
                break;
            const std::size_t before = ctx.state.netLines.size();
            for (int m = 0; m < members; ++m) {
                std::unique_ptr<cad::Entity> member = set->item(m);
                if (member->objectId() == current)
                    continue;
                // The first other line decides.
                cad::Line& other = cad::requireLine(*member);
                const cad::Point a = other.startPoint();
                const cad::Point b = other.endPoint();
                const double dA = distance2d(probe, a);
                const double dB = distance2d(probe, b);
                // Only end-to-end joins count. With probe (10,0) and other line (10.05,0)-(10,20),
                // dA = 0.05 ≤ 0.1, so the walk goes on from (10,20). A line merely passing through
                // the probe ends the walk.
                if (dA <= JoinTolerance || dB <= JoinTolerance) {
                    ctx.state.addNetLine(other.objectId());
                    probe = dA <= JoinTolerance ? b : a;
                    current = other.objectId();
                }
                break;
            }
            // No new line means a dead end or a line already in the net; the second case also
            // stops a walk around a closed loop.
            if (ctx.state.netLines.size() <= before)
                break;
        }
    }
    set->clear();
    set.erase();
}

void collectMarksOnNetLines(TraceContext& ctx)
{
    if (ctx.state.netLines.empty())
        return;
    SelectionSetGuard set(emptySelectionSet(ctx.document, "SSLINEKOUTEN"));
    const cad::Filter& filter = keptFilter(ScanFilter::JunctionMarks, ctx.settings);
    const std::size_t n = ctx.state.netLines.size();
    cad::PointList fence(2);
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.netLines[i].lineId);
        cad::Line& line = cad::requireLine(*entity);
        fence[0] = line.startPoint();
        fence[1] = line.endPoint();
        // The fence runs along the line itself, so every mark the line passes through is taken.
        // Because the set is not cleared, marks from earlier lines are passed to addNetMark again.
        set->selectByPolygon(cad::SelectMode::Fence, fence, filter);
        const int members = set->count();
        for (int m = 0; m < members; ++m)
            ctx.state.addNetMark(set->item(m)->objectId());
    }
    set.erase();
}

void collectLinesAtNetMarks(TraceContext& ctx)
{
    if (ctx.state.netMarks.empty())
        return;
    SelectionSetGuard set(emptySelectionSet(ctx.document, "SSKOUTENLINE"));
    const cad::Filter& filter = keptFilter(ScanFilter::WiringLines, ctx.settings);
    const std::size_t n = ctx.state.netMarks.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.netMarks[i]);
        cad::BlockRef& mark = cad::requireBlockRef(*entity);
        // Every wiring line crossing the square at the mark's insertion point joins the net,
        // whether it ends there or runs through.
        set->selectByPolygon(cad::SelectMode::CrossingPolygon, probeSquare(mark.insertionPoint()), filter);
        const int members = set->count();
        for (int m = 0; m < members; ++m)
            ctx.state.addNetLine(set->item(m)->objectId());
    }
    set.erase();
}

void traceChainsFromNewLines(TraceContext& ctx)
{
    // n is read first, so lines appended by these walks are not walked in this pass. Each line is
    // fetched by index because traceLineChain may grow netLines.
    const std::size_t n = ctx.state.netLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (ctx.state.netLines[i].checked)
            continue;
        std::unique_ptr<cad::Entity> entity = ctx.document.objectById(ctx.state.netLines[i].lineId);
        traceLineChain(ctx, cad::requireLine(*entity));
    }
}

void markNetLinesDone(TraceContext& ctx)
{
    ctx.state.markNetLinesDone();
}

void clearNetLists(TraceContext& ctx)
{
    ctx.state.clearNetLists();
}

namespace {

void checkAll(TraceState& state)
{
    for (CheckedLine& l : state.netLines)
        l.checked = true;
}

}  // namespace

void traceWholeNet(TraceContext& ctx, cad::Line& startLine, bool honourStop)
{
    traceLineChain(ctx, startLine);
    checkAll(ctx.state);
    for (int cycle = 0; cycle < MaxExpansionCycles; ++cycle) {
        if (honourStop && ctx.host) {
            ctx.host->pumpMessages();
            if (!ctx.host->keepRunning)
                break;
        }
        const std::size_t linesBefore = ctx.state.netLines.size();
        collectMarksOnNetLines(ctx);
        const std::size_t marksBefore = ctx.state.netMarks.size();
        collectLinesAtNetMarks(ctx);
        collectMarksOnNetLines(ctx);
        collectLinesAtNetMarks(ctx);
        traceChainsFromNewLines(ctx);
        checkAll(ctx.state);
        // The cycle ends when it added no line and no mark after its first mark collection.
        if (ctx.state.netLines.size() == linesBefore && ctx.state.netMarks.size() == marksBefore)
            break;
    }
    // Also runs after a stop request, so the lines found so far are marked done for the scan.
    markNetLinesDone(ctx);
}

}  // namespace torvane
