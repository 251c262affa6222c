// The wiring judged by what the net trace made of it: line ends that the trace leaves apart
// although they touch or nearly touch, junction marks that join too little, ends that reach
// nothing, and lines the scan cannot start from because they leave the drawing limits.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "check/check_model.h"
#include "relays/contact_wire_numbers.h"

namespace torvane::check {
namespace {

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
    const std::unordered_set<cad::ObjectId> numberBlocks(numberBlocks_.begin(), numberBlocks_.end());
    const double near = checkSettings_.NEARDIST;

    // The line ends by point, in drawing order: the ends that meet are judged together, with
    // one query for the wiring around them.
    std::vector<cad::Point> points;
    std::vector<std::pair<std::size_t, cad::ObjectId>> ends; // (point, line)
    {
        std::unordered_map<PointKey, std::size_t, PointKeyHash> pointIndex;
        pointIndex.reserve(lineOrder_.size() * 2);
        ends.reserve(lineOrder_.size() * 2);
        for (std::size_t k = 0; k < lineOrder_.size(); ++k) {
            const cad::ObjectId id = lineOrder_[k];
            const WireLine& line = *lineAt_[k];
            for (const cad::Point& p : {line.start, line.end}) {
                const auto [it, added] = pointIndex.try_emplace({p.x, p.y}, points.size());
                if (added)
                    points.push_back(p);
                ends.emplace_back(it->second, id);
            }
        }
        std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // The contacts' connection points, for the open-end test.
    geom::GridIndex contacts;
    std::vector<cad::Point> contactPoints;
    {
        LargeVector<geom::Box> boxes;
        LargeVector<std::uint32_t> values;
        for (const RelayBlock& r : relays)
            for (const cad::Point& c : r.connectionPoints) {
                boxes.push_back(pointBox(c, 0.0));
                values.push_back(static_cast<std::uint32_t>(contactPoints.size()));
                contactPoints.push_back(c);
            }
        contacts.build(std::move(boxes), std::move(values));
    }
    std::vector<std::uint32_t> contactHits;
    const auto atContact = [&](const cad::Point& p) {
        contactHits.clear();
        if (!contacts.query(pointBox(p, ContactProbeHalfSize), contactHits)) {
            contactHits.resize(contactPoints.size());
            std::iota(contactHits.begin(), contactHits.end(), 0U);
        }
        return std::any_of(contactHits.begin(), contactHits.end(),
                           [&](std::uint32_t c) { return inSquare(p, contactPoints[c], ContactProbeHalfSize); });
    };

    // The wiring within the check distance of a point: each line with its geometry, whether the
    // trace's probe there finds it, and whether it ends there.
    struct Nearby {
        cad::ObjectId id;
        const WireLine* line;
        bool inProbe;
        bool endsHere;
    };
    std::vector<Nearby> nearby;
    std::vector<cad::ObjectId> ending, passing;
    auto nextEnd = ends.begin();
    for (std::size_t visited = 0; visited < points.size(); ++visited) {
        if ((visited & 255U) == 255U && !goOn())
            return;
        const cad::Point p = points[visited];
        nearby.clear();
        std::size_t inProbe = 0;
        for (const auto& [other, line] : linesNear(p, near)) {
            const WireLine& l = *line;
            const bool probed = probeFinds(p, ProbeHalfSize, l.start, l.end);
            nearby.push_back(
                {other, &l, probed, distance2d(p, l.start) <= JoinTolerance || distance2d(p, l.end) <= JoinTolerance});
            inProbe += probed ? 1 : 0;
        }
        const std::vector<const Mark*> nearMarks = marksNear(p, near);
        // A mark near a joint that lacks one, not joining the line there: the joint's mark,
        // drawn off it. Reported with the joint, not again as a near miss or a mark that
        // joins too little.
        const auto markOffJoint = [&](const std::vector<cad::ObjectId>& joint) -> const Mark* {
            for (const Mark* m : nearMarks)
                if (distance2d(p, m->insertion) <= near &&
                    std::any_of(joint.begin(), joint.end(), [&](cad::ObjectId l) { return !markJoins(l, m->id); })) {
                    marksOffJoint_.insert(m->id);
                    return m;
                }
            return nullptr;
        };
        const auto markDistance = [&](const Mark* m) { return formatDistance(distance2d(p, m->insertion)); };

        for (; nextEnd != ends.end() && nextEnd->first == visited; ++nextEnd) {
            const cad::ObjectId id = nextEnd->second;
            // What the trace's probe finds here: lines that end here, and lines passing by.
            ending.assign(1, id);
            passing.clear();
            for (const Nearby& n : nearby)
                if (n.inProbe && n.id != id)
                    (n.endsHere ? ending : passing).push_back(n.id);

            if (ending.size() >= 2) {
                bool apart = false;
                for (std::size_t a = 0; a < ending.size() && !apart; ++a)
                    for (std::size_t b = a + 1; b < ending.size() && !apart; ++b)
                        apart = !sharesNet(ending[a], ending[b]);
                // Joined pairwise through different nets: the walk took one line at a time, so
                // the scan traced the wire twice.
                const bool oneNet = netsOfLine(ending.front()).any([&](int n) {
                    return std::all_of(ending.begin(), ending.end(),
                                       [&](cad::ObjectId l) { return netsOfLine(l).contains(n); });
                });
                if (apart || !oneNet) {
                    std::vector<cad::ObjectId> involved = ending;
                    involved.insert(involved.end(), passing.begin(), passing.end());
                    const Mark* off = markOffJoint(ending);
                    if (off)
                        involved.push_back(off->id);
                    UserText message;
                    if (ending.size() >= 3)
                        message = UserText(USER_TEXT("torvane", "%1 wiring lines end here without a junction mark: the "
                                                                "trace follows only the first it finds, so the list "
                                                                "splits or repeats this wire"),
                                           ending.size());
                    else if (!passing.empty())
                        message = UserText(USER_TEXT("torvane", "two wiring lines end here on another wiring line "
                                                                "without a junction mark: the trace stops at that line "
                                                                "and lists them as separate nets"));
                    else
                        message = UserText(
                            USER_TEXT("torvane", "two wiring lines end here but the trace does not join them"));
                    if (off)
                        message =
                            UserText(USER_TEXT("torvane", "%1 (its junction mark is drawn %2 away, where it joins "
                                                          "nothing here)"),
                                     std::move(message), markDistance(off));
                    out.add(finding(FindingKind::JunctionWithoutMark, Severity::Error, p, std::move(involved),
                                    std::move(message)));
                }
            } else {
                for (const Nearby& n : nearby) {
                    if (!n.inProbe || n.id == id || n.endsHere || sharesNet(id, n.id))
                        continue;
                    // The other line's end lies by this one, only not within the join tolerance:
                    // a gap between two ends, however drawn, not a branch.
                    const cad::Point& near1 = n.line->start;
                    const cad::Point& near2 = n.line->end;
                    if (inSquare(near1, p, ProbeHalfSize) || inSquare(near2, p, ProbeHalfSize)) {
                        const double d = std::min(distance2d(p, near1), distance2d(p, near2));
                        out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, n.id},
                                        UserText(USER_TEXT("torvane", "wiring line end %1 from the end of another "
                                                                      "wiring line, not joined (the trace joins ends "
                                                                      "within %2)"),
                                                 formatDistance(d), formatDistance(JoinTolerance))));
                        continue;
                    }
                    std::vector<cad::ObjectId> involved{id, n.id};
                    const Mark* off = markOffJoint(involved);
                    if (off)
                        involved.push_back(off->id);
                    out.add(finding(
                        FindingKind::TJoint, Severity::Error, p, std::move(involved),
                        off ? UserText(USER_TEXT("torvane", "wiring line ends on the middle of another wiring line "
                                                            "without a junction mark (its junction mark is drawn %1 "
                                                            "away, where it joins nothing here): the list has two nets "
                                                            "here"),
                                       markDistance(off))
                            : UserText(USER_TEXT("torvane", "wiring line ends on the middle of another wiring line "
                                                            "without a junction mark: the list has two nets here"))));
                }
            }

            // Near misses: what lies within the check distance and is not joined.
            bool nearMiss = false;
            for (const Nearby& n : nearby) {
                if (n.inProbe || n.id == id || sharesNet(id, n.id))
                    continue;
                const double d = segmentDistance(p, n.line->start, n.line->end);
                if (!(d <= near)) // a distance that cannot be measured is no near miss
                    continue;
                nearMiss = true;
                const bool toEnd = distance2d(p, n.line->start) <= near || distance2d(p, n.line->end) <= near;
                out.add(
                    finding(FindingKind::NearMiss, Severity::Warning, p, {id, n.id},
                            UserText(toEnd ? USER_TEXT("torvane", "wiring line end %1 from the end of another "
                                                                  "wiring line, not joined (the trace joins ends "
                                                                  "within %2)")
                                           : USER_TEXT("torvane", "wiring line end %1 from another wiring line, not "
                                                                  "joined (the trace joins ends within %2)"),
                                     formatDistance(d), formatDistance(JoinTolerance))));
            }
            bool reachesMark = false;
            for (const Mark* m : nearMarks) {
                const Mark& mark = *m;
                const cad::ObjectId markId = mark.id;
                if (markJoins(id, markId)) {
                    reachesMark = reachesMark || inBox(p, mark.extents, ProbeHalfSize);
                    continue;
                }
                if (marksOffJoint_.contains(markId)) {
                    nearMiss = true; // reported with its joint
                    continue;
                }
                const double d = distance2d(p, mark.insertion);
                if (!(d <= near))
                    continue;
                nearMiss = true;
                out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, markId},
                                UserText(USER_TEXT("torvane", "wiring line end %1 from a junction mark that does not "
                                                              "join it (a mark joins the lines within %2 of its "
                                                              "insertion point)"),
                                         formatDistance(d), formatDistance(ProbeHalfSize))));
            }

            // An end that reaches nothing: no other line at the probe, no mark, no terminal or
            // other symbol, no contact's connection point, no continuation to another sheet.
            const bool otherLine =
                std::any_of(nearby.begin(), nearby.end(), [&](const Nearby& n) { return n.inProbe && n.id != id; });
            if (nearMiss || reachesMark || otherLine || atContact(p) || lookAlikeEnds_.contains({p.x, p.y}) ||
                endConnectedOnPurpose(p, id, numberBlocks))
                continue;
            out.add(finding(FindingKind::DanglingEnd, Severity::Warning, p, {id},
                            UserText(USER_TEXT("torvane", "wiring line end reaches no other wiring line, junction "
                                                          "mark, terminal, symbol or continuation text"))));
        }
    }
}

bool CheckedDocument::onNetNamed(cad::ObjectId line, const geom::WildcardPattern& names) const
{
    return netsOfLine(line).any([&](int n) {
        const std::vector<std::string>& numbers = nets_[static_cast<std::size_t>(n)].numbers;
        return !numbers.empty() &&
               std::all_of(numbers.begin(), numbers.end(), [&](const std::string& t) { return names.matches(t); });
    });
}

bool CheckedDocument::endConnectedOnPurpose(const cad::Point& p, cad::ObjectId line,
                                            const std::unordered_set<cad::ObjectId>& numberBlocks)
{
    // Symbols often stop a little short of their wires.
    const std::vector<cad::ObjectId> symbols =
        around(*insertCrossing_, p, std::max(ProbeHalfSize, checkSettings_.SYMDIST));
    if (std::any_of(symbols.begin(), symbols.end(), [&](cad::ObjectId b) { return !numberBlocks.contains(b); }))
        return true;
    if (onNetNamed(line, spareNames_))
        return true;
    if (checkSettings_.CONTDIST <= 0.0)
        return false;
    // A rail or earth is drawn up to a label that names its source ("P24", "EB"); any other
    // wire to a sheet and column reference.
    const bool rail = onNetNamed(line, railNames_);
    for (cad::ObjectId id : around(*textCrossing_, p, checkSettings_.CONTDIST)) {
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        if (const cad::Text* text = entity->asText(); text && (rail || isContinuationText(text->textString())))
            return true;
    }
    return false;
}

// A mark joins the lines of its net that meet its drawing or the trace's square around its
// insertion point; a line that ends there brings one end, a line drawn through it two.
void CheckedDocument::judgeMarks(FindingList& out)
{
    for (const Mark& mark : marks_) {
        if (marksOffJoint_.contains(mark.id) || lookAlikeEnds_.contains({mark.insertion.x, mark.insertion.y}))
            continue;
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
        const auto markNets = netsOfMark_.find(mark.id);
        for (cad::ObjectId id : select(walk_.wiringLineQuery(), polygon)) {
            const auto it = lines_.find(id);
            if (it == lines_.end() || !markJoins(id, mark.id))
                continue;
            // A line that meets the mark's drawing but not the square around its insertion point
            // is joined one way only: its own trace takes in the mark's lines, theirs leave it out,
            // and the list has the wire twice.
            const NetSet& lineNets = netsOfLine(id);
            const bool oneWay = std::any_of(markNets->second.begin(), markNets->second.end(),
                                            [&](int n) { return !lineNets.contains(n); });
            if (oneWay)
                out.add(
                    finding(FindingKind::NearMiss, Severity::Error, mark.insertion, {id, mark.id},
                            UserText(USER_TEXT("torvane", "wiring line %1 from the insertion point of a junction "
                                                          "mark it crosses: the mark joins it one way only (a mark "
                                                          "joins the lines within %2 of that point), so the list "
                                                          "has the wire twice"),
                                     formatDistance(segmentDistance(mark.insertion, it->second.start, it->second.end)),
                                     formatDistance(ProbeHalfSize))));
            const WireLine& line = it->second;
            const int inside = int{inBox(line.start, box, 0.0)} + int{inBox(line.end, box, 0.0)};
            ends += inside == 0 ? 2 : inside;
            joined.push_back(id);
        }
        if (ends >= 3)
            continue;
        const bool counted = netsOfMark_.contains(mark.id);
        UserText message =
            !counted ? UserText(USER_TEXT("torvane", "junction mark on no wiring line: it joins nothing"))
                     : UserText(ends == 1 ? USER_TEXT("torvane", "junction mark joins %1 line end, not a branch: the "
                                                                 "list still counts two tube markers for it")
                                          : USER_TEXT("torvane", "junction mark joins %1 line ends, not a branch: the "
                                                                 "list still counts two tube markers for it"),
                                ends);
        out.add(finding(FindingKind::MarkFewEnds, counted ? Severity::Error : Severity::Warning, mark.insertion,
                        std::move(joined), std::move(message)));
    }
}

// The trace follows a net through junction marks for a fixed number of rounds. A net that was
// still growing when they ran out and shares lines or marks with nets traced after it is one
// drawn net the lists hold as several: reported once, at the first of them.
void CheckedDocument::judgeCutShortNets(FindingList& out)
{
    std::vector<bool> grouped(nets_.size(), false);
    for (std::size_t first = 0; first < nets_.size(); ++first) {
        if (!nets_[first].cutShort || grouped[first])
            continue;
        std::vector<int> group{static_cast<int>(first)};
        grouped[first] = true;
        const auto join = [&](int n) {
            if (!grouped[static_cast<std::size_t>(n)]) {
                grouped[static_cast<std::size_t>(n)] = true;
                group.push_back(n);
            }
        };
        for (std::size_t k = 0; k < group.size(); ++k) {
            const TracedNet& net = nets_[static_cast<std::size_t>(group[k])];
            for (cad::ObjectId id : net.lines)
                lines_.at(id).nets.forEach(join);
            for (cad::ObjectId id : net.marks)
                for (int n : netsOfMark_.at(id))
                    join(n);
        }
        if (group.size() < 2)
            continue;
        netsCutShort_.insert(group.begin(), group.end());
        std::sort(group.begin(), group.end());
        std::vector<cad::ObjectId> startLines;
        int rows = 0;
        for (int n : group) {
            startLines.push_back(nets_[static_cast<std::size_t>(n)].lines.front());
            rows += nets_[static_cast<std::size_t>(n)].listed ? 1 : 0;
        }
        const cad::ObjectId start = startLines.front();
        out.add(finding(
            FindingKind::NetCutShort, Severity::Error, lines_.at(start).start, std::move(startLines),
            rows == static_cast<int>(group.size())
                ? UserText(USER_TEXT("torvane", "net joined through more junction marks than the trace follows (%1 "
                                                "rounds): the list splits it into %2 nets"),
                           MaxExpansionCycles, group.size())
                : UserText(USER_TEXT("torvane", "net joined through more junction marks than the trace follows (%1 "
                                                "rounds): the list splits it into %2 nets, %3 of them listed"),
                           MaxExpansionCycles, group.size(), rows)));
    }
}

// The scan starts only from lines wholly inside the limits (the window selection); a net it never
// starts from is not listed, which matters most when some of it shows inside the limits.
void CheckedDocument::judgeLimits(FindingList& out)
{
    for (const TracedNet& net : nets_) {
        if (net.listed) {
            for (cad::ObjectId id : net.lines)
                if (!lines_.at(id).insideLimits)
                    out.add(finding(FindingKind::LineOutsideLimits, Severity::Warning, lines_.at(id).start, {id},
                                    UserText(USER_TEXT("torvane", "wiring line sticks out of the drawing limits: it is "
                                                                  "listed only because its net has a line inside "
                                                                  "them"))));
            continue;
        }
        const bool seen = std::any_of(net.lines.begin(), net.lines.end(), [&](cad::ObjectId id) {
            const WireLine& l = lines_.at(id);
            return segmentMeetsBox(l.start, l.end, limMin_, limMax_);
        });
        std::vector<cad::ObjectId> ids = net.lines;
        const bool one = ids.size() == 1;
        const std::size_t count = ids.size();
        TextPattern pattern = one ? USER_TEXT("torvane", "net of %1 line outside the drawing limits: not listed")
                                  : USER_TEXT("torvane", "net of %1 lines outside the drawing limits: not listed");
        if (seen)
            pattern = one ? USER_TEXT("torvane", "net of %1 line not listed: none of its lines lies wholly inside the "
                                                 "drawing limits")
                          : USER_TEXT("torvane", "net of %1 lines not listed: none of its lines lies wholly inside the "
                                                 "drawing limits");
        out.add(finding(FindingKind::NetOutsideLimits, seen ? Severity::Error : Severity::Warning,
                        lines_.at(net.lines.front()).start, std::move(ids), UserText(pattern, count)));
    }
}

} // namespace torvane::check
