// The wiring judged by what the net trace made of it: line ends that the trace leaves apart
// although they touch or nearly touch, junction marks that join too little, ends that reach
// nothing, and lines the scan cannot start from because they leave the drawing limits.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "check/check_model.h"
#include "relays/contact_wire_numbers.h"

namespace torvane::check {
namespace {

bool contains(const std::vector<cad::ObjectId>& ids, cad::ObjectId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether p lies within the square of half-size h around c (the trace's probes are squares).
bool inSquare(const cad::Point& p, const cad::Point& c, double h)
{
    return std::abs(p.x - c.x) <= h && std::abs(p.y - c.y) <= h;
}

bool inBox(const cad::Point& p, const cad::Extents& box, double margin)
{
    return p.x >= box.min.x - margin && p.x <= box.max.x + margin && p.y >= box.min.y - margin &&
           p.y <= box.max.y + margin;
}

} // namespace

void CheckedDocument::judgeLineEnds(const std::vector<RelayBlock>& relays, FindingList& out)
{
    std::unordered_map<cad::ObjectId, const Mark*> markById;
    for (const Mark& m : marks_)
        markById.emplace(m.id, &m);
    const std::unordered_set<cad::ObjectId> numberBlocks(numberBlocks_.begin(), numberBlocks_.end());
    const double near = checkSettings_.NEARDIST;

    std::size_t visited = 0;
    for (cad::ObjectId id : lineOrder_) {
        if ((++visited & 255U) == 0 && !goOn())
            return;
        const WireLine& line = lines_.at(id);
        for (const cad::Point& p : {line.start, line.end}) {
            const EndSurroundings& s = surroundingsOf(p);

            // What the trace's probe finds here: lines that end here, and lines passing by.
            std::vector<cad::ObjectId> ending, passing;
            for (cad::ObjectId other : s.probeLines)
                (hasEndNear(other, p, JoinTolerance) ? ending : passing).push_back(other);
            if (!contains(ending, id))
                ending.insert(ending.begin(), id);

            if (ending.size() >= 2) {
                bool apart = false;
                for (std::size_t a = 0; a < ending.size() && !apart; ++a)
                    for (std::size_t b = a + 1; b < ending.size() && !apart; ++b)
                        apart = !sharesNet(ending[a], ending[b]);
                // Joined pairwise through different nets: the walk took one line at a time, so
                // the scan traced the wire twice.
                bool oneNet = false;
                for (int n : netsOfLine(ending.front()))
                    oneNet = oneNet || std::all_of(ending.begin(), ending.end(), [&](cad::ObjectId l) {
                                 const std::vector<int>& nets = netsOfLine(l);
                                 return std::find(nets.begin(), nets.end(), n) != nets.end();
                             });
                if (apart || !oneNet) {
                    std::vector<cad::ObjectId> involved = ending;
                    involved.insert(involved.end(), passing.begin(), passing.end());
                    std::string message;
                    if (ending.size() >= 3)
                        message = std::to_string(ending.size()) +
                                  " wiring lines end here without a junction mark: the trace follows only the "
                                  "first it finds, so the list splits or repeats this wire";
                    else if (!passing.empty())
                        message = "two wiring lines end here on another wiring line without a junction mark: the "
                                  "trace stops at that line and lists them as separate nets";
                    else
                        message = "two wiring lines end here but the trace does not join them";
                    out.add(finding(FindingKind::JunctionWithoutMark, Severity::Error, p, std::move(involved),
                                    std::move(message)));
                }
            } else {
                for (cad::ObjectId other : passing)
                    if (!sharesNet(id, other))
                        out.add(finding(FindingKind::TJoint, Severity::Error, p, {id, other},
                                        "wiring line ends on the middle of another wiring line without a junction "
                                        "mark: the list has two nets here"));
            }

            // Near misses: what lies within the check distance and is not joined.
            bool nearMiss = false;
            for (cad::ObjectId other : s.nearLines) {
                if (other == id || contains(s.probeLines, other) || sharesNet(id, other))
                    continue;
                const auto it = lines_.find(other);
                if (it == lines_.end())
                    continue;
                const double d = segmentDistance(p, it->second.start, it->second.end);
                if (d > near)
                    continue;
                nearMiss = true;
                const bool toEnd = hasEndNear(other, p, near);
                out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, other},
                                "wiring line end " + formatDistance(d) +
                                    (toEnd ? " from the end of another wiring line" : " from another wiring line") +
                                    ", not joined (the trace joins ends within " + formatDistance(JoinTolerance) +
                                    ")"));
            }
            bool reachesMark = false;
            for (cad::ObjectId markId : s.nearMarks) {
                const auto it = markById.find(markId);
                if (it == markById.end())
                    continue;
                const Mark& mark = *it->second;
                if (markJoins(id, markId)) {
                    reachesMark = reachesMark || inBox(p, mark.extents, ProbeHalfSize);
                    continue;
                }
                const double d = distance2d(p, mark.insertion);
                if (d > near)
                    continue;
                nearMiss = true;
                out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, markId},
                                "wiring line end " + formatDistance(d) +
                                    " from a junction mark that does not join it (a mark joins the lines within " +
                                    formatDistance(ProbeHalfSize) + " of its insertion point)"));
            }

            // An end that reaches nothing: no other line at the probe, no mark, no terminal or
            // other symbol, no contact's connection point.
            if (nearMiss || reachesMark || s.probeLines.size() > 1 ||
                (s.probeLines.size() == 1 && s.probeLines.front() != id))
                continue;
            const bool atContact = std::any_of(relays.begin(), relays.end(), [&](const RelayBlock& r) {
                return std::any_of(r.connectionPoints.begin(), r.connectionPoints.end(),
                                   [&](const cad::Point& c) { return inSquare(p, c, ContactProbeHalfSize); });
            });
            if (atContact)
                continue;
            const std::vector<cad::ObjectId> symbols = around(*insertCrossing_, p, ProbeHalfSize);
            const bool atSymbol = std::any_of(symbols.begin(), symbols.end(),
                                              [&](cad::ObjectId b) { return !numberBlocks.contains(b); });
            if (!atSymbol)
                out.add(finding(FindingKind::DanglingEnd, Severity::Warning, p, {id},
                                "wiring line end reaches no other wiring line, junction mark, terminal or symbol"));
        }
    }
}

// A mark joins the lines of its net that meet its drawing or the trace's square around its
// insertion point; a line that ends there brings one end, a line drawn through it two.
void CheckedDocument::judgeMarks(FindingList& out)
{
    for (const Mark& mark : marks_) {
        cad::Extents box = mark.extents;
        box.min = {std::min(box.min.x, mark.insertion.x - ProbeHalfSize),
                   std::min(box.min.y, mark.insertion.y - ProbeHalfSize), 0.0};
        box.max = {std::max(box.max.x, mark.insertion.x + ProbeHalfSize),
                   std::max(box.max.y, mark.insertion.y + ProbeHalfSize), 0.0};
        const cad::PointList polygon{{box.min.x, box.max.y, 0.0},
                                     {box.max.x, box.max.y, 0.0},
                                     {box.max.x, box.min.y, 0.0},
                                     {box.min.x, box.min.y, 0.0}};
        int ends = 0;
        std::vector<cad::ObjectId> joined{mark.id};
        for (cad::ObjectId id : select(*lineCrossing_, polygon)) {
            const auto it = lines_.find(id);
            if (it == lines_.end() || !markJoins(id, mark.id))
                continue;
            const WireLine& line = it->second;
            const int inside = int{inBox(line.start, box, 0.0)} + int{inBox(line.end, box, 0.0)};
            ends += inside == 0 ? 2 : inside;
            joined.push_back(id);
        }
        if (ends >= 3)
            continue;
        const bool counted = netsOfMark_.contains(mark.id);
        std::string message =
            !counted ? "junction mark on no wiring line: it joins nothing"
                     : "junction mark joins " + std::to_string(ends) + (ends == 1 ? " line end" : " line ends") +
                           ", not a branch: the list still counts two tube markers for it";
        out.add(finding(FindingKind::MarkFewEnds, counted ? Severity::Error : Severity::Warning, mark.insertion,
                        std::move(joined), std::move(message)));
    }
}

// The scan starts only from lines wholly inside the limits.
void CheckedDocument::judgeLimits(FindingList& out)
{
    const std::vector<cad::ObjectId> crossing =
        select(*lineCrossing_, {{limMin_.x, limMax_.y, 0.0}, limMax_, {limMax_.x, limMin_.y, 0.0}, limMin_});
    const std::unordered_set<cad::ObjectId> touching(crossing.begin(), crossing.end());
    for (const TracedNet& net : nets_) {
        if (net.listed) {
            for (cad::ObjectId id : net.lines)
                if (!lines_.at(id).insideLimits)
                    out.add(finding(FindingKind::LineOutsideLimits, Severity::Warning, lines_.at(id).start, {id},
                                    "wiring line sticks out of the drawing limits: it is listed only because its "
                                    "net has a line inside them"));
            continue;
        }
        const bool seen = std::any_of(net.lines.begin(), net.lines.end(),
                                      [&](cad::ObjectId id) { return touching.contains(id); });
        std::vector<cad::ObjectId> ids = net.lines;
        const std::string count = std::to_string(ids.size()) + (ids.size() == 1 ? " line" : " lines");
        out.add(finding(FindingKind::NetOutsideLimits, seen ? Severity::Error : Severity::Warning,
                        lines_.at(net.lines.front()).start, std::move(ids),
                        seen ? "net of " + count + " not listed: none of its lines lies wholly inside the drawing limits"
                             : "net of " + count + " outside the drawing limits: not listed"));
    }
}

} // namespace torvane::check
