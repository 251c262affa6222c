/*
 * Traces an electrical net outward from one wiring line and then reads the net's wire number,
 * asking the document only through small prepared selections. traceNet first follows chains of
 * lines joined end to end, then repeats rounds that add the junction marks crossed by net lines
 * and the lines at those marks, until a round adds nothing or the round limit is reached. The two
 * lookups then read texts from wire-number blocks beside the net lines, or from terminal blocks at
 * the line ends. Every step shares the TraceState lists and reuses the point buffers square_ and
 * fence_. DocumentWalks opens each document and builds its walk on first use.
 */
#include "net/net_walk.h"

#include <array>
#include <cmath>
#include <utility>

#include "cad/drawing_queries.h"
#include "geometry/geometry.h"
#include "shell/comma_text.h"
#include "wiring/drawing_items.h"

namespace torvane {

void squareAroundPoint(const cad::Point& p, double h, cad::PointList& out)
{
    // The z of p is dropped and every corner is written with z = 0.
    const std::array<geom::Vec2, 4> corners = geom::squareCorners({p.x, p.y}, h);
    // Resizing rather than rebuilding lets square_ keep its storage from probe to probe.
    out.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        out[i] = {corners[i].x, corners[i].y, 0.0};
}

cad::PointList squareAroundPoint(const cad::Point& p, double h)
{
    cad::PointList square;
    squareAroundPoint(p, h, square);
    return square;
}

double distance2d(const cad::Point& a, const cad::Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Planar distance: z is ignored, so points at different heights but the same x and y are 0
    // apart.
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

// The members of a set as unchecked start lines, in member order.
std::vector<CheckedLine> memberLines(const cad::SelectionSet& set, int members)
{
    std::vector<CheckedLine> lines;
    lines.reserve(static_cast<std::size_t>(members));
    for (int k = 0; k < members; ++k)
        lines.push_back({set.itemId(k), false});
    return lines;
}

} // namespace

// fence_ starts with two points, which every fence overwrites with a line's start and end.
NetWalk::NetWalk(cad::Document& document, std::int32_t documentIndex, const Settings& settings)
    : document_(document), documentIndex_(documentIndex), settings_(settings),
      wiringLines_(document.prepareQuery(cad::SelectMode::CrossingPolygon, wiringLineFilter(settings))),
      junctionMarks_(document.prepareQuery(cad::SelectMode::Fence, junctionMarkFilter(settings))),
      wireNumbers_(document.prepareQuery(cad::SelectMode::Fence, wireNumberFilter(settings))),
      terminals_(document.prepareQuery(cad::SelectMode::CrossingPolygon, terminalFilter(settings))), fence_(2)
{
}

void NetWalk::beginScan(std::vector<CheckedLine> startLines)
{
    state_.setScanLines(std::move(startLines));
    state_.clearNetLists();
}

std::string NetWalk::wireNumberOfNet(cad::Line& startLine, const NetLookup& lookup)
{
    traceNet(startLine, lookup.stopHost);
    std::string text = findWireNumberOnNet();
    // The terminal lookup runs only when the net carries no wire-number block at all.
    if (text.empty() && lookup.terminalsAtLineEnds)
        text = findWireNumberAtLineEnds();
    return text;
}

std::string NetWalk::wireNumberAtPoint(const cad::Point& point, double halfSize, const NetLookup& lookup)
{
    std::string result;
    SelectionSetGuard set(emptySelectionSet(document_, "SSTBLINE"));
    squareAroundPoint(point, halfSize, square_);
    wiringLines_->run(*set, square_);
    const int members = set->count();
    if (members > 0) {
        beginScan(memberLines(*set, members));
        for (int k = 0; k < members; ++k) {
            // A start line that belonged to a net traced earlier was checked by markNetLinesDone
            // and is skipped; for example, if members 0 and 2 share a net, tracing from 0 also
            // checks 2.
            if (state_.scanLineChecked(static_cast<std::size_t>(k)))
                continue;
            std::unique_ptr<cad::Entity> member = set->item(k);
            std::string text = wireNumberOfNet(cad::requireLine(*member), lookup);
            if (!text.empty()) {
                result = std::move(text);
                break;
            }
            // The lists are emptied only after a net without a number, so the net that gave the
            // result is still in them after the break.
            state_.clearNetLists();
        }
        // Runs both after a break and after the loop ends, so the scan list is always emptied once
        // lines were found.
        endScan();
    }
    set.erase();
    return result;
}

bool NetWalk::traceNet(cad::Line& startLine, Host* stopHost)
{
    // The start line's own chains come first, and checking them next keeps traceChainsFromNewLines
    // from walking them again.
    traceLineChain(startLine);
    checkNetLines();
    bool complete = false;
    for (int cycle = 0; cycle < MaxExpansionCycles && !complete; ++cycle) {
        if (stopHost) {
            stopHost->pumpMessages();
            if (!stopHost->keepRunning) {
                complete = true; // stopped: the net so far counts as the whole net
                break;
            }
        }
        // linesBefore is taken before any mark is collected, but marksBefore only after the first
        // collection, so marks found on lines already in the net do not count as growth.
        const std::size_t linesBefore = state_.netLines.size();
        collectMarksOnNetLines();
        const std::size_t marksBefore = state_.netMarks.size();
        // Two passes per cycle: lines found at marks by the first pass get their own marks and
        // lines in the second.
        collectLinesAtNetMarks();
        collectMarksOnNetLines();
        collectLinesAtNetMarks();
        traceChainsFromNewLines();
        checkNetLines();
        // With MaxExpansionCycles 11, a net that still grew in the eleventh cycle leaves complete
        // false.
        complete = state_.netLines.size() == linesBefore && state_.netMarks.size() == marksBefore;
    }
    // Checks the scan-list entries of every net line, stopped trace or not.
    state_.markNetLinesDone();
    return complete;
}

// The chains of lines joined end to end, walked from both ends of the line.
void NetWalk::traceLineChain(cad::Line& line)
{
    SelectionSetGuard set(emptySelectionSet(document_, "SSLINELINE"));
    const cad::Point start = line.startPoint();
    const cad::Point end = line.endPoint();
    const cad::ObjectId lineId = line.objectId();
    state_.addNetLine(lineId);

    // The chain is walked outward from each end in turn, each walk starting again from the start
    // line.
    for (const cad::Point& from : {start, end}) {
        cad::ObjectId current = lineId;
        cad::Point probe = from;
        for (;;) {
            set->clear();
            squareAroundPoint(probe, ProbeHalfSize, square_);
            wiringLines_->run(*set, square_);
            const int members = set->count();
            // Fewer than two members means only the current line, or nothing, crosses the probe,
            // so the chain ends here.
            if (members < 2)
                break;
            const std::size_t before = state_.netLines.size();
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
                if (dA <= JoinTolerance || dB <= JoinTolerance) {
                    state_.addNetLine(other.objectId());
                    // The probe moves to the far end of the joined line: if its start is at the
                    // probe, the next probe is its end.
                    probe = dA <= JoinTolerance ? b : a;
                    current = other.objectId();
                }
                // Only the first other line is tried; when it does not join here, the walk from
                // this end stops.
                break;
            }
            // addNetLine adds nothing for a line already in the net, so a closed loop or a line
            // met twice ends the walk instead of circling.
            if (state_.netLines.size() <= before)
                break;
        }
    }
    set->clear();
    set.erase();
}

// The junction marks crossed by the net's lines.
void NetWalk::collectMarksOnNetLines()
{
    if (state_.netLines.empty())
        return;
    SelectionSetGuard set(emptySelectionSet(document_, "SSLINEKOUTEN"));
    // n is fixed at the start; adding marks never adds lines, so every net line is fenced once.
    const std::size_t n = state_.netLines.size();
    // The set is not emptied between lines: a selection only adds to it, so a fence that finds
    // nothing new leaves the members that are all in the net already, and they are not asked for
    // again (on a rail with a mark at every joint, most fences find only marks already there).
    int added = 0; // members of the set, every one of them added to the net
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = document_.objectById(state_.netLines[i].lineId);
        cad::Line& line = cad::requireLine(*entity);
        fence_[0] = line.startPoint();
        fence_[1] = line.endPoint();
        junctionMarks_->run(*set, fence_);
        const int members = set->count();
        if (members == added)
            continue;
        // All members are offered again, and addNetMark drops those already in the net.
        for (int m = 0; m < members; ++m)
            state_.addNetMark(set->itemId(m));
        added = members;
    }
    set.erase();
}

// The wiring lines through, or ending at, the net's junction marks.
void NetWalk::collectLinesAtNetMarks()
{
    if (state_.netMarks.empty())
        return;
    SelectionSetGuard set(emptySelectionSet(document_, "SSKOUTENLINE"));
    // Lines added in this loop do not change netMarks, so n covers every mark.
    const std::size_t n = state_.netMarks.size();
    int added = 0; // as in collectMarksOnNetLines
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<cad::Entity> entity = document_.objectById(state_.netMarks[i]);
        cad::BlockRef& mark = cad::requireBlockRef(*entity);
        squareAroundPoint(mark.insertionPoint(), ProbeHalfSize, square_);
        wiringLines_->run(*set, square_);
        const int members = set->count();
        if (members == added)
            continue;
        for (int m = 0; m < members; ++m)
            state_.addNetLine(set->itemId(m));
        added = members;
    }
    set.erase();
}

// The chains from every net line not walked from yet (those present when the call starts).
void NetWalk::traceChainsFromNewLines()
{
    const std::size_t n = state_.netLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Checked lines were walked from already; lines this loop adds sit beyond n and stay
        // unchecked until checkNetLines.
        if (state_.netLines[i].checked)
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(state_.netLines[i].lineId);
        traceLineChain(cad::requireLine(*entity));
    }
}

void NetWalk::checkNetLines()
{
    for (CheckedLine& l : state_.netLines)
        l.checked = true;
}

std::string NetWalk::findWireNumberOnNet()
{
    if (!state_.netLines.empty()) {
        SelectionSetGuard set(emptySelectionSet(document_, "SSSENBAN"));
        for (std::size_t i = 0; i < state_.netLines.size(); ++i) {
            std::unique_ptr<cad::Entity> entity = document_.objectById(state_.netLines[i].lineId);
            cad::Line& line = cad::requireLine(*entity);
            const cad::Point s = line.startPoint();
            const cad::Point e = line.endPoint();
            // across is true for a line closer to horizontal, whose fence is shifted up by
            // FenceOffset; a steeper line's is shifted left. For (0,0) to (10,1), |dx| 10 > |dy|
            // 1, so the fence runs from (0,2) to (10,3).
            const bool across = std::abs(s.x - e.x) > std::abs(s.y - e.y);
            const cad::Point offset = across ? cad::Point{0.0, FenceOffset, 0.0} : cad::Point{-FenceOffset, 0.0, 0.0};
            fence_[0] = {s.x + offset.x, s.y + offset.y, s.z};
            fence_[1] = {e.x + offset.x, e.y + offset.y, e.z};
            // The set is not emptied between lines: blocks found by earlier fences are judged
            // again against every later line.
            wireNumbers_->run(*set, fence_);
            const int members = set->count();
            for (int m = 0; m < members; ++m) {
                std::unique_ptr<cad::Entity> member = set->item(m);
                cad::BlockRef& block = cad::requireBlockRef(*member);
                const cad::Point ip = block.insertionPoint();
                const double d1 = distance2d(ip, s);
                const double d2 = distance2d(ip, e);
                const double length = distance2d(s, e);
                // The insertion point is on the segment when its distances to both ends add up to
                // the length: on (0,0)-(10,0), (4,0) gives 4 + 6 = 10, while (4,1) gives about
                // 4.12 + 6.08 = 10.21 and is rejected.
                if (std::abs(d1 + d2 - length) < OnLineTolerance) {
                    const std::string text = readWireNumberText(block, settings_);
                    if (!text.empty()) {
                        // As the set keeps earlier members, one block can be pushed here more than
                        // once; addNetWireNumber keeps each text once.
                        state_.netWireNumberBlocks.push_back({block.objectId(), documentIndex_});
                        state_.addNetWireNumber(text);
                    }
                }
            }
        }
        set.erase();
    }
    return joinCommaText(state_.netWireNumbers);
}

std::string NetWalk::findWireNumberAtLineEnds()
{
    if (!state_.netLines.empty()) {
        SelectionSetGuard set(emptySelectionSet(document_, "SSTBNO"));
        for (std::size_t i = 0; i < state_.netLines.size(); ++i) {
            std::unique_ptr<cad::Entity> entity = document_.objectById(state_.netLines[i].lineId);
            cad::Line& line = cad::requireLine(*entity);
            for (const cad::Point& end : {line.startPoint(), line.endPoint()}) {
                squareAroundPoint(end, ProbeHalfSize, square_);
                terminals_->run(*set, square_);
                const int members = set->count();
                for (int m = 0; m < members; ++m) {
                    std::unique_ptr<cad::Entity> member = set->item(m);
                    cad::BlockRef& block = cad::requireBlockRef(*member);
                    // Unlike the fence lookup, no on-line test is made: every terminal block met
                    // by the square counts.
                    const std::string text = readTerminalText(block, settings_);
                    if (!text.empty()) {
                        state_.netWireNumberBlocks.push_back({block.objectId(), documentIndex_});
                        state_.addNetWireNumber(text);
                    }
                }
                // The set is emptied after each end, so each probe judges only the blocks it met.
                set->clear();
            }
        }
        set.erase();
    }
    return joinCommaText(state_.netWireNumbers);
}

NetWalk& DocumentWalks::in(std::int32_t documentIndex)
{
    // operator[] makes an empty entry for an index seen for the first time.
    Walk& entry = walks_[documentIndex];
    if (!entry.walk) {
        // The entry owns the document, so the reference the NetWalk keeps stays valid while the
        // entry lives.
        entry.document = documents_.item(documentIndex);
        entry.walk = std::make_unique<NetWalk>(*entry.document, documentIndex, settings_);
    }
    return *entry.walk;
}

} // namespace torvane
