/*
 * Gathers one drawing's wiring for the drawing check and keeps it as lookup tables. gather reads
 * every wiring line and junction mark and indexes them spatially. It then traces nets with the
 * shared walk, first from the lines wholly inside the limits and then from those left over,
 * recording for each line and mark the nets it lies in; the later queries read these tables, so
 * gather must run first. Every selection goes through the one named set, which each helper clears
 * before and after use.
 */
#include "check/check_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <tuple>

#include "geometry/geometry.h"
#include "relays/contact_wire_numbers.h"
#include "relays/mask_list.h"
#include "relays/relay_tally.h"
#include "wiring/drawing_items.h"

namespace torvane::check {

std::size_t PointKeyHash::operator()(const PointKey& k) const noexcept
{
    // 0.0 and -0.0 compare equal and must hash alike.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
    // The two coordinates are mixed differently, so swapping x and y changes the hash, and the
    // final shift folds high bits into the low ones.
    const std::uint64_t h = bits(k.x) * 0x9E3779B97F4A7C15ULL ^ (bits(k.y) + 0x7F4A7C159E3779B9ULL);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t FindingList::KeyHash::operator()(const std::vector<std::int64_t>& key) const noexcept
{
    std::uint64_t h = key.size();
    for (std::int64_t v : key)
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

void FindingList::add(Finding finding)
{
    // A finding is known by its kind and entities (ids within one drawing), whichever of them
    // reported it; an open end also by its place, a line having two.
    std::vector<std::int64_t> key;
    key.reserve(finding.entities.size() + 4);
    key.push_back(static_cast<std::int64_t>(finding.kind));
    key.push_back(finding.document);
    key.insert(key.end(), finding.entities.begin(), finding.entities.end());
    // Only the entities are sorted, after kind and document, so their order does not matter:
    // entities {7, 3} and {3, 7} give one key.
    std::sort(key.begin() + 2, key.end());
    if (finding.kind == FindingKind::DanglingEnd) {
        // The point enters by its bit patterns, so only an exactly equal point is the same; 0.0
        // and -0.0 give two keys here.
        key.push_back(std::bit_cast<std::int64_t>(finding.point.x));
        key.push_back(std::bit_cast<std::int64_t>(finding.point.y));
    }
    // The first report wins, and a later duplicate is dropped even if its message or severity
    // differs.
    if (seen_.insert(std::move(key)).second)
        findings_.push_back(std::move(finding));
}

bool segmentMeetsBox(const cad::Point& a, const cad::Point& b, const cad::Point& min, const cad::Point& max)
{
    // Liang-Barsky: clip the segment's parameter range to each slab of the box.
    double t0 = 0.0, t1 = 1.0;
    // Example: the segment (0,0) to (4,0) against the box (1,-1) to (2,1) clips x to t from 0.25
    // to 0.5, and y is parallel and within, so it meets.
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double lo[2] = {min.x - a.x, min.y - a.y};
    const double hi[2] = {max.x - a.x, max.y - a.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis meets the box only if its constant coordinate lies
        // within the slab, edges included.
        if (d[axis] == 0.0) {
            if (lo[axis] > 0.0 || hi[axis] < 0.0)
                return false;
            continue;
        }
        // These are the slab's entry and exit parameters; for a segment running toward smaller
        // values they come out reversed, hence the swap.
        double ta = lo[axis] / d[axis], tb = hi[axis] / d[axis];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool probeFinds(const cad::Point& c, double h, const cad::Point& a, const cad::Point& b)
{
    // Decided by the geometry's crossing-square test with half-size h around c, applied to the one
    // segment.
    return geom::crossingSquareSelects({c.x, c.y}, h, {{a.x, a.y}, {b.x, b.y}});
}

double segmentDistance(const cad::Point& p, const cad::Point& a, const cad::Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is p's projection onto the line as a fraction of the segment, and a zero-length segment
    // uses its start. Example: p (5,3), a (0,0) and b (4,0) give t 1.25, which is clamped to 1, so
    // the distance is measured to b.
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return distance2d(p, {a.x + t * dx, a.y + t * dy, 0.0});
}

UserText formatDistance(double value)
{
    if (!std::isfinite(value))
        return UserText(USER_TEXT("torvane", "an unmeasurable distance")); // ends beyond the range of numbers
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return UserText::verbatim(buffer);
}

// The four prepared queries are built once here and reused by every selection of the check.
CheckedDocument::CheckedDocument(cad::Document& document, std::int32_t index, const Settings& settings,
                                 const CheckSettings& checkSettings, Host& host)
    : document_(document), index_(index), settings_(settings), checkSettings_(checkSettings), host_(host),
      name_(document.name()), set_(emptySelectionSet(document, "SSCHECK")),
      lineWindow_(document.prepareQuery(cad::SelectMode::Window, wiringLineFilter(settings))),
      terminalCrossing_(document.prepareQuery(cad::SelectMode::CrossingPolygon, terminalFilter(settings))),
      insertCrossing_(document.prepareQuery(cad::SelectMode::CrossingPolygon, cad::Filter().add(0, "INSERT"))),
      textCrossing_(document.prepareQuery(cad::SelectMode::CrossingPolygon, cad::Filter().add(0, "TEXT,MTEXT"))),
      railNames_(checkSettings.RAILNAMES), spareNames_(checkSettings.SPARENAMES), walk_(document, index, settings)
{
}

std::vector<cad::ObjectId> CheckedDocument::select(cad::PreparedQuery& query, const cad::PointList& points)
{
    // Each selection helper clears the shared set first, and takeMemberIds clears it after copying
    // the ids, so no call sees members left by another.
    set_->clear();
    query.run(*set_, points);
    return takeMemberIds();
}

std::vector<cad::ObjectId> CheckedDocument::selectAll(const cad::Filter& filter)
{
    set_->clear();
    set_->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter);
    return takeMemberIds();
}

std::vector<cad::ObjectId> CheckedDocument::takeMemberIds()
{
    const int members = set_->count();
    std::vector<cad::ObjectId> ids;
    ids.reserve(static_cast<std::size_t>(members));
    for (int k = 0; k < members; ++k)
        ids.push_back(set_->itemId(k));
    set_->clear();
    return ids;
}

std::vector<cad::ObjectId> CheckedDocument::around(cad::PreparedQuery& query, const cad::Point& p, double halfSize)
{
    squareAroundPoint(p, halfSize, square_);
    return select(query, square_);
}

bool CheckedDocument::goOn()
{
    // Lets the host handle pending messages, where a user may cancel; keepRunning then tells
    // whether to go on.
    host_.pumpMessages();
    return host_.keepRunning;
}

bool CheckedDocument::gather()
{
    document_.regen(0);
    // The limits bound the window that picks the start lines here and the relay blocks in
    // relayBlocks.
    limMin_ = cad::variableAsPoint(document_.getVariable("LIMMIN"), "LIMMIN");
    limMax_ = cad::variableAsPoint(document_.getVariable("LIMMAX"), "LIMMAX");

    // Every wiring line, and which of them the scan starts from: those wholly inside the limits.
    const std::vector<cad::ObjectId> startLines = select(*lineWindow_, {limMin_, limMax_});
    // lineOrder_ keeps the set's order of all wiring lines, which fixes the order of the index
    // values and of the second trace.
    set_->clear();
    set_->select(cad::SelectMode::All, std::nullopt, std::nullopt, wiringLineFilter(settings_));
    const int members = set_->count();
    lineOrder_.reserve(static_cast<std::size_t>(members));
    lines_.reserve(static_cast<std::size_t>(members));
    for (int k = 0; k < members; ++k) {
        std::unique_ptr<cad::Entity> entity = set_->item(k);
        const cad::Line& line = cad::requireLine(*entity);
        lineOrder_.push_back(line.objectId());
        lines_[line.objectId()] = {line.startPoint(), line.endPoint(), false, false, {}};
    }
    set_->clear();
    for (cad::ObjectId id : startLines) {
        WireLine& line = lines_[id];
        line.insideLimits = true;
        line.queried = true;
    }

    for (cad::ObjectId id : selectAll(junctionMarkFilter(settings_))) {
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        marks_.push_back({id, cad::requireBlockRef(*entity).insertionPoint(), entity->extents()});
    }
    indexWiring();
    numberBlocks_ = selectAll(wireNumberFilter(settings_));

    // The nets of the wire list, then those it leaves out.
    traceFrom(startLines, true);
    // A cancel after the listed nets leaves the leftover ones untraced, and gather returns false.
    if (!goOn())
        return false;
    std::vector<cad::ObjectId> rest;
    // A line still in no net was reached from no start line, so it starts a net of the second,
    // unlisted pass, in drawing order.
    for (cad::ObjectId id : lineOrder_)
        if (lines_.at(id).nets.empty())
            rest.push_back(id);
    traceFrom(rest, false);
    return goOn();
}

// The scan's loop over its start lines: every line not yet part of a traced net starts one, and
// its number is looked up as the wire list looks it up.
void CheckedDocument::traceFrom(const std::vector<cad::ObjectId>& startLines, bool listed)
{
    std::vector<CheckedLine> scan;
    scan.reserve(startLines.size());
    for (cad::ObjectId id : startLines)
        scan.push_back({id, false});
    walk_.beginScan(std::move(scan));
    for (std::size_t k = 0; k < startLines.size(); ++k) {
        // Checking for a cancel only when k is 0, 256, 512 and so on keeps message pumping cheap.
        if ((k & 255U) == 0 && !goOn())
            break;
        if (walk_.state().scanLineChecked(k))
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(startLines[k]);
        TracedNet net;
        // A false from traceNet marks the net as cut short; the lines it reached are still
        // recorded.
        net.cutShort = !walk_.traceNet(cad::requireLine(*entity), &host_);
        net.listed = listed;
        // namedByTerminals is set only when the net has no wire number of its own but one is found
        // at its line ends.
        if (walk_.findWireNumberOnNet().empty())
            net.namedByTerminals = !walk_.findWireNumberAtLineEnds().empty();
        const TraceState& state = walk_.state();
        for (const CheckedLine& line : state.netLines)
            net.lines.push_back(line.lineId);
        net.marks = state.netMarks;
        net.numbers = state.netWireNumbers;
        // A number block may be reached more than once; each id is kept once, in the order first
        // found.
        for (const WireNumberBlock& block : state.netWireNumberBlocks)
            if (std::find(net.numberBlocks.begin(), net.numberBlocks.end(), block.objectId) == net.numberBlocks.end())
                net.numberBlocks.push_back(block.objectId);
        // The net's index is its position in nets_, taken before the push, so the line and mark
        // tables refer to it by that position.
        const int n = static_cast<int>(nets_.size());
        for (cad::ObjectId id : net.lines)
            lines_[id].nets.add(n);
        for (cad::ObjectId id : net.marks)
            netsOfMark_[id].push_back(n);
        nets_.push_back(std::move(net));
        walk_.state().clearNetLists();
    }
    walk_.endScan();
}

// The tally's two passes in one: its window selection, coils and contacts by their masks, the
// relay name as the tally reads it, and a contact's connection points.
std::vector<RelayBlock> CheckedDocument::relayBlocks()
{
    const MaskList coils(settings_.coilBlocks, "RYCOIL");
    const MaskList aContacts(settings_.aContactBlocks, "RYACON");
    const MaskList bContacts(settings_.bContactBlocks, "RYBCON");
    std::vector<RelayBlock> blocks;
    ContactMarkers markers;
    set_->clear();
    // Only relay blocks wholly inside the limits are considered.
    set_->select(cad::SelectMode::Window, limMin_, limMax_, relayBlockFilter(settings_));
    const int members = set_->count();
    for (int k = 0; k < members; ++k) {
        std::unique_ptr<cad::Entity> entity = set_->item(k);
        cad::BlockRef& block = cad::requireBlockRef(*entity);
        const std::string name = block.name();
        RelayBlock relay;
        relay.document = index_;
        relay.id = block.objectId();
        relay.relay = readTerminalText(block, settings_);
        relay.insertion = block.insertionPoint();
        relay.coil = coils.matches(name);
        relay.contact = aContacts.matches(name) || bContacts.matches(name);
        cad::Point p1, p2;
        // Connection points are kept only for a contact whose two ends contactEndPoints finds; the
        // markers are shared across the blocks of one call.
        if (relay.contact && contactEndPoints(block, p1, p2, &markers))
            relay.connectionPoints = {p1, p2};
        if (relay.coil || relay.contact)
            blocks.push_back(std::move(relay));
    }
    set_->clear();
    return blocks;
}

const NetSet& CheckedDocument::netsOfLine(cad::ObjectId line) const
{
    // find inserts nothing, so an id that is no wiring line gets the shared empty set.
    static const NetSet none;
    const auto it = lines_.find(line);
    return it == lines_.end() ? none : it->second.nets;
}

bool CheckedDocument::sharesNet(cad::ObjectId a, cad::ObjectId b) const
{
    const NetSet& netsB = netsOfLine(b);
    return netsOfLine(a).any([&](int n) { return netsB.contains(n); });
}

bool CheckedDocument::markJoins(cad::ObjectId line, cad::ObjectId mark) const
{
    const auto it = netsOfMark_.find(mark);
    if (it == netsOfMark_.end())
        return false;
    const NetSet& nets = netsOfLine(line);
    return std::any_of(it->second.begin(), it->second.end(), [&](int n) { return nets.contains(n); });
}

cad::Point CheckedDocument::insertionOf(cad::ObjectId block)
{
    // Each block's insertion point is read from the drawing once, then served from insertions_.
    const auto it = insertions_.find(block);
    if (it != insertions_.end())
        return it->second;
    std::unique_ptr<cad::Entity> entity = document_.objectById(block);
    const cad::Point p = cad::requireBlockRef(*entity).insertionPoint();
    insertions_.emplace(block, p);
    return p;
}

namespace {

geom::Box boxOf(const cad::Point& a, const cad::Point& b)
{
    geom::Box box;
    box.extend(geom::Vec2{a.x, a.y});
    box.extend(geom::Vec2{b.x, b.y});
    return box;
}

} // namespace

geom::Box pointBox(const cad::Point& p, double h)
{
    // The tolerance scales with the largest of 1, h and the coordinates, so rounding does not lose
    // a point on the edge. Example: p (1000, 0) and h 2 give grow 2 + 0.001 = 2.001.
    const double grow = h + 1e-6 * std::max({1.0, h, std::abs(p.x), std::abs(p.y)});
    return {{p.x - grow, p.y - grow}, {p.x + grow, p.y + grow}};
}

void CheckedDocument::indexWiring()
{
    // The spatial queries see the lines of layers that are on and thawed, with finite ends. The
    // start lines are such; for the others, one window over all the lines tells.
    geom::Box all;
    bool unknown = false;
    for (cad::ObjectId id : lineOrder_) {
        const WireLine& line = lines_.at(id);
        // lineAt_ follows lineOrder_'s order, so an index value k maps back to lineOrder_[k] and
        // lineAt_[k].
        lineAt_.push_back(&line);
        unknown = unknown || !line.queried;
        for (const cad::Point& p : {line.start, line.end})
            if (std::isfinite(p.x) && std::isfinite(p.y))
                all.extend(geom::Vec2{p.x, p.y});
    }
    // The window is the bounds of all finite ends grown by 1 on each side, and a line it returns
    // is marked queried.
    if (unknown && !all.empty())
        for (cad::ObjectId id :
             select(*lineWindow_, {{all.min.x - 1.0, all.min.y - 1.0, 0.0}, {all.max.x + 1.0, all.max.y + 1.0, 0.0}}))
            if (const auto it = lines_.find(id); it != lines_.end())
                it->second.queried = true;
    LargeVector<geom::Box> boxes;
    LargeVector<std::uint32_t> values;
    for (std::size_t k = 0; k < lineOrder_.size(); ++k)
        if (lineAt_[k]->queried) {
            boxes.push_back(boxOf(lineAt_[k]->start, lineAt_[k]->end));
            values.push_back(static_cast<std::uint32_t>(k));
        }
    lineIndex_.build(std::move(boxes), std::move(values));

    boxes.clear();
    values.clear();
    for (std::size_t m = 0; m < marks_.size(); ++m) {
        boxes.push_back(pointBox(marks_[m].insertion, 0.0));
        values.push_back(static_cast<std::uint32_t>(m));
    }
    markIndex_.build(std::move(boxes), std::move(values));
}

const std::vector<std::pair<cad::ObjectId, const WireLine*>>& CheckedDocument::linesNear(const cad::Point& p, double h)
{
    // nearLines_ and hits_ are member buffers, so the returned reference holds only until the next
    // call; ids that the drawing's query finds outside lines_ are skipped.
    nearLines_.clear();
    hits_.clear();
    if (lineIndex_.query(pointBox(p, h), hits_)) {
        for (std::uint32_t k : hits_)
            nearLines_.emplace_back(lineOrder_[k], lineAt_[k]);
        return nearLines_;
    }
    // A square too large for the grid: the drawing's own query.
    for (cad::ObjectId id : around(walk_.wiringLineQuery(), p, h))
        if (const auto it = lines_.find(id); it != lines_.end())
            nearLines_.emplace_back(id, &it->second);
    return nearLines_;
}

std::vector<const Mark*> CheckedDocument::marksNear(const cad::Point& p, double h)
{
    hits_.clear();
    // On false, as for the lines, every mark becomes a candidate and the exact square test below
    // filters them.
    if (!markIndex_.query(pointBox(p, h), hits_)) {
        hits_.resize(marks_.size());
        std::iota(hits_.begin(), hits_.end(), 0U);
    }
    // Marks are grouped by cells of size NEARDIST: with 5, a mark at (12, 7) falls in cell (2, 1),
    // and cells sort by column, then by row.
    const double cell = checkSettings_.NEARDIST;
    std::vector<std::tuple<double, double, const Mark*>> found;
    for (std::uint32_t m : hits_) {
        const Mark& mark = marks_[m];
        // The test is a square of half-size h with its edges included, not a circle.
        if (std::abs(mark.insertion.x - p.x) <= h && std::abs(mark.insertion.y - p.y) <= h)
            found.emplace_back(std::floor(mark.insertion.x / cell), std::floor(mark.insertion.y / cell), &mark);
    }
    // Found in drawing order; stable, so a cell keeps that order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<const Mark*> marks;
    marks.reserve(found.size());
    for (const auto& entry : found)
        marks.push_back(std::get<2>(entry));
    return marks;
}

namespace {

// Drops what may stand before or after a reference: blanks, arrows and the words "from", "to".
std::string_view trimReference(std::string_view text)
{
    static constexpr std::string_view around[] = {" ",  "\t", "　", "→",    "←",    "↑",  "↓", "⇒", "⇐",  "->", "<-",
                                                  "=>", ">",  "<",  "より", "から", "へ", "(", ")", "（", "）"};
    // Passes repeat until one trims nothing, so stacked decorations all go: "(→ 2/3)" becomes
    // "2/3" over three passes.
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        for (std::string_view word : around) {
            if (text.starts_with(word)) {
                text.remove_prefix(word.size());
                trimmed = true;
            }
            if (text.ends_with(word)) {
                text.remove_suffix(word.size());
                trimmed = true;
            }
        }
    }
    return text;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiAlnum(char c)
{
    return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool isContinuationText(std::string_view text)
{
    text = trimReference(text);
    // "/3" and "/3.2" name a column (of a sheet); otherwise a sheet and a column or line: "2/3",
    // "2-3", "2.3", "12/A3".
    const bool leadingSlash = text.starts_with('/');
    if (leadingSlash)
        text.remove_prefix(1);
    std::size_t k = 0;
    while (k < text.size() && isAsciiDigit(text[k]))
        ++k;
    if (k == 0)
        return false;
    // Traced: "2/3" has the digits 2 and one group "3", "/3" has no group but a leading slash,
    // "12" alone fails, and "2/" fails on its empty group.
    int groups = 0;
    while (k < text.size()) {
        // Each group follows exactly one separator and holds letters or digits, so "12/A3" passes
        // and "2//3" fails.
        if (text[k] != '/' && text[k] != '-' && text[k] != '.')
            return false;
        const std::size_t start = ++k;
        while (k < text.size() && isAsciiAlnum(text[k]))
            ++k;
        if (k == start)
            return false;
        ++groups;
    }
    return leadingSlash || groups >= 1;
}

Finding CheckedDocument::finding(FindingKind kind, Severity severity, const cad::Point& point,
                                 std::vector<cad::ObjectId> entities, UserText text) const
{
    // Each id is replaced by the document's listedId before the finding is built, and so before
    // FindingList keys it.
    for (cad::ObjectId& id : entities)
        id = document_.listedId(id);
    std::string message = text.text();
    return {kind,           severity, index_, name_, {point.x, point.y, 0.0}, std::move(entities), std::move(message),
            std::move(text)};
}

} // namespace torvane::check
