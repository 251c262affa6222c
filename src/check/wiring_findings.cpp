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

// The line ends by point, in drawing order: the ends that meet are judged together, with one
// query for the wiring around them.
struct LineEnds {
    std::vector<cad::Point> points;
    std::vector<std::pair<std::size_t, cad::ObjectId>> ends; // (point, line), by point
};

LineEnds lineEndsByPoint(const std::vector<cad::ObjectId>& lineOrder, const std::vector<const WireLine*>& lineAt)
{
    LineEnds out;
    std::unordered_map<PointKey, std::size_t, PointKeyHash> pointIndex;
    pointIndex.reserve(lineOrder.size() * 2);
    out.ends.reserve(lineOrder.size() * 2);
    for (std::size_t k = 0; k < lineOrder.size(); ++k) {
        const cad::ObjectId id = lineOrder[k];
        const WireLine& line = *lineAt[k];
        for (const cad::Point& p : {line.start, line.end}) {
            const auto [it, added] = pointIndex.try_emplace({p.x, p.y}, out.points.size());
            if (added)
                out.points.push_back(p);
            out.ends.emplace_back(it->second, id);
        }
    }
    std::stable_sort(out.ends.begin(), out.ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// How far a joint's junction mark stands off the joint.
UserText markDistance(const cad::Point& p, const Mark* m)
{
    return formatDistance(distance2d(p, m->insertion));
}

} // namespace

// The contacts' connection points, for the open-end test.
class CheckedDocument::ContactPoints {
public:
    explicit ContactPoints(const std::vector<RelayBlock>& relays)
    {
        LargeVector<geom::Box> boxes;
        LargeVector<std::uint32_t> values;
        for (const RelayBlock& r : relays)
            for (const cad::Point& c : r.connectionPoints) {
                boxes.push_back(pointBox(c, 0.0));
                values.push_back(static_cast<std::uint32_t>(points_.size()));
                points_.push_back(c);
            }
        index_.build(std::move(boxes), std::move(values));
    }

    // Whether a contact's connection point lies within the contact probe around p.
    bool at(const cad::Point& p)
    {
        hits_.clear();
        if (!index_.query(pointBox(p, ContactProbeHalfSize), hits_)) {
            hits_.resize(points_.size());
            std::iota(hits_.begin(), hits_.end(), 0U);
        }
        return std::any_of(hits_.begin(), hits_.end(),
                           [&](std::uint32_t c) { return inSquare(p, points_[c], ContactProbeHalfSize); });
    }

private:
    geom::GridIndex index_;
    std::vector<cad::Point> points_;
    std::vector<std::uint32_t> hits_;
};

// A point where wiring lines end, with the wiring within the check distance of it: each line
// with its geometry, whether the trace's probe there finds it and whether it ends there; and the
// junction marks near it.
struct CheckedDocument::LineEndPlace {
    struct Nearby {
        cad::ObjectId id;
        const WireLine* line;
        bool inProbe;
        bool endsHere;
    };

    cad::Point point;
    std::vector<Nearby> lines;
    std::vector<const Mark*> marks;
};

void CheckedDocument::judgeLineEnds(const std::vector<RelayBlock>& relays, FindingList& out)
{
    const std::unordered_set<cad::ObjectId> numberBlocks(numberBlocks_.begin(), numberBlocks_.end());
    const LineEnds lineEnds = lineEndsByPoint(lineOrder_, lineAt_);
    ContactPoints contacts(relays);
    LineEndPlace place;
    std::vector<cad::ObjectId> ending, passing;
    auto nextEnd = lineEnds.ends.begin();
    for (std::size_t visited = 0; visited < lineEnds.points.size(); ++visited) {
        if ((visited & 255U) == 255U && !goOn())
            return;
        surveyLineEndPlace(lineEnds.points[visited], place);
        for (; nextEnd != lineEnds.ends.end() && nextEnd->first == visited; ++nextEnd) {
            const cad::ObjectId id = nextEnd->second;
            // What the trace's probe finds here: lines that end here, and lines passing by.
            ending.assign(1, id);
            passing.clear();
            for (const LineEndPlace::Nearby& n : place.lines)
                if (n.inProbe && n.id != id)
                    (n.endsHere ? ending : passing).push_back(n.id);

            if (ending.size() >= 2)
                judgeJointWithoutMark(place, ending, passing, out);
            else
                judgeEndOnLine(place, id, out);
            if (!judgeNearMisses(place, id, out))
                judgeDanglingEnd(place, id, contacts, numberBlocks, out);
        }
    }
}

void CheckedDocument::surveyLineEndPlace(const cad::Point& p, LineEndPlace& place)
{
    const double near = checkSettings_.NEARDIST;
    place.point = p;
    place.lines.clear();
    for (const auto& [other, line] : linesNear(p, near)) {
        const WireLine& l = *line;
        place.lines.push_back({other, &l, probeFinds(p, ProbeHalfSize, l.start, l.end),
                               distance2d(p, l.start) <= JoinTolerance || distance2d(p, l.end) <= JoinTolerance});
    }
    place.marks = marksNear(p, near);
}

const Mark* CheckedDocument::markOffJoint(const LineEndPlace& place, const std::vector<cad::ObjectId>& joint)
{
    for (const Mark* m : place.marks)
        if (distance2d(place.point, m->insertion) <= checkSettings_.NEARDIST &&
            std::any_of(joint.begin(), joint.end(), [&](cad::ObjectId l) { return !markJoins(l, m->id); })) {
            marksOffJoint_.insert(m->id);
            return m;
        }
    return nullptr;
}

void CheckedDocument::judgeJointWithoutMark(const LineEndPlace& place, const std::vector<cad::ObjectId>& ending,
                                            const std::vector<cad::ObjectId>& passing, FindingList& out)
{
    bool apart = false;
    for (std::size_t a = 0; a < ending.size() && !apart; ++a)
        for (std::size_t b = a + 1; b < ending.size() && !apart; ++b)
            apart = !sharesNet(ending[a], ending[b]);
    // Joined pairwise through different nets: the walk took one line at a time, so the scan
    // traced the wire twice.
    const bool oneNet = netsOfLine(ending.front()).any([&](int n) {
        return std::all_of(ending.begin(), ending.end(), [&](cad::ObjectId l) { return netsOfLine(l).contains(n); });
    });
    if (!apart && oneNet)
        return;
    std::vector<cad::ObjectId> involved = ending;
    involved.insert(involved.end(), passing.begin(), passing.end());
    const Mark* off = markOffJoint(place, ending);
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
        message = UserText(USER_TEXT("torvane", "two wiring lines end here but the trace does not join them"));
    if (off)
        message = UserText(USER_TEXT("torvane", "%1 (its junction mark is drawn %2 away, where it joins "
                                                "nothing here)"),
                           std::move(message), markDistance(place.point, off));
    out.add(finding(FindingKind::JunctionWithoutMark, Severity::Error, place.point, std::move(involved),
                    std::move(message)));
}

void CheckedDocument::judgeEndOnLine(const LineEndPlace& place, cad::ObjectId id, FindingList& out)
{
    const cad::Point& p = place.point;
    for (const LineEndPlace::Nearby& n : place.lines) {
        if (!n.inProbe || n.id == id || n.endsHere || sharesNet(id, n.id))
            continue;
        // The other line's end lies by this one, only not within the join tolerance: a gap
        // between two ends, however drawn, not a branch.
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
        const Mark* off = markOffJoint(place, involved);
        if (off)
            involved.push_back(off->id);
        out.add(finding(FindingKind::TJoint, Severity::Error, p, std::move(involved),
                        off ? UserText(USER_TEXT("torvane", "wiring line ends on the middle of another wiring line "
                                                            "without a junction mark (its junction mark is drawn %1 "
                                                            "away, where it joins nothing here): the list has two nets "
                                                            "here"),
                                       markDistance(p, off))
                            : UserText(USER_TEXT("torvane", "wiring line ends on the middle of another wiring line "
                                                            "without a junction mark: the list has two nets here"))));
    }
}

bool CheckedDocument::judgeNearMisses(const LineEndPlace& place, cad::ObjectId id, FindingList& out)
{
    const cad::Point& p = place.point;
    const double near = checkSettings_.NEARDIST;
    bool nearMiss = false;
    for (const LineEndPlace::Nearby& n : place.lines) {
        if (n.inProbe || n.id == id || sharesNet(id, n.id))
            continue;
        const double d = segmentDistance(p, n.line->start, n.line->end);
        if (!(d <= near)) // a distance that cannot be measured is no near miss
            continue;
        nearMiss = true;
        const bool toEnd = distance2d(p, n.line->start) <= near || distance2d(p, n.line->end) <= near;
        out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, n.id},
                        UserText(toEnd ? USER_TEXT("torvane", "wiring line end %1 from the end of another "
                                                              "wiring line, not joined (the trace joins ends "
                                                              "within %2)")
                                       : USER_TEXT("torvane", "wiring line end %1 from another wiring line, not "
                                                              "joined (the trace joins ends within %2)"),
                                 formatDistance(d), formatDistance(JoinTolerance))));
    }
    for (const Mark* m : place.marks) {
        if (markJoins(id, m->id))
            continue;
        if (marksOffJoint_.contains(m->id)) {
            nearMiss = true; // reported with its joint
            continue;
        }
        const double d = distance2d(p, m->insertion);
        if (!(d <= near))
            continue;
        nearMiss = true;
        out.add(finding(FindingKind::NearMiss, Severity::Warning, p, {id, m->id},
                        UserText(USER_TEXT("torvane", "wiring line end %1 from a junction mark that does not "
                                                      "join it (a mark joins the lines within %2 of its "
                                                      "insertion point)"),
                                 formatDistance(d), formatDistance(ProbeHalfSize))));
    }
    return nearMiss;
}

void CheckedDocument::judgeDanglingEnd(const LineEndPlace& place, cad::ObjectId id, ContactPoints& contacts,
                                       const std::unordered_set<cad::ObjectId>& numberBlocks, FindingList& out)
{
    // An end that reaches nothing: no other line at the probe, no mark, no terminal or other
    // symbol, no contact's connection point, no continuation to another sheet.
    const cad::Point& p = place.point;
    const bool reachesMark = std::any_of(place.marks.begin(), place.marks.end(), [&](const Mark* m) {
        return markJoins(id, m->id) && inBox(p, m->extents, ProbeHalfSize);
    });
    const bool otherLine = std::any_of(place.lines.begin(), place.lines.end(),
                                       [&](const LineEndPlace::Nearby& n) { return n.inProbe && n.id != id; });
    if (reachesMark || otherLine || contacts.at(p) || lookAlikeEnds_.contains({p.x, p.y}) ||
        endConnectedOnPurpose(p, id, numberBlocks))
        return;
    out.add(finding(FindingKind::DanglingEnd, Severity::Warning, p, {id},
                    UserText(USER_TEXT("torvane", "wiring line end reaches no other wiring line, junction "
                                                  "mark, terminal, symbol or continuation text"))));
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
