// What the drawing check learns of one drawing before it judges it: the wiring lines and the
// nets the scan traces from them, the junction marks, wire-number blocks, terminals and relay
// blocks, and the answers of the small queries around each line end. Internal to src/check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cad/cad.h"
#include "cad/drawing_queries.h"
#include "check/drawing_check.h"
#include "geometry/grid_index.h"
#include "geometry/wildcard.h"
#include "net/net_walk.h"
#include "settings/settings.h"
#include "shell/host.h"

namespace torvane::check {

// The nets a line belongs to: nearly always one, kept without a heap block of its own.
class NetSet {
public:
    void add(int net)
    {
        if (first_ < 0)
            first_ = net;
        else
            more_.push_back(net);
    }
    bool empty() const noexcept { return first_ < 0; }
    bool contains(int net) const
    {
        return first_ == net || (first_ >= 0 && std::find(more_.begin(), more_.end(), net) != more_.end());
    }
    template <class Visit> void forEach(Visit visit) const
    {
        if (first_ < 0)
            return;
        visit(first_);
        for (int net : more_)
            visit(net);
    }
    // Whether some net of the set passes the test.
    template <class Test> bool any(Test test) const
    {
        return first_ >= 0 && (test(first_) || std::any_of(more_.begin(), more_.end(), test));
    }

private:
    int first_ = -1;
    std::vector<int> more_;
};

struct WireLine {
    cad::Point start;
    cad::Point end;
    bool insideLimits = false; // a start line of the scan
    bool queried = false;      // the drawing's spatial queries find it (its layer shows, its ends are finite)
    NetSet nets;               // the traced nets that hold it
};

// One net as the trace and the lookup see it.
struct TracedNet {
    std::vector<cad::ObjectId> lines; // the start line first
    std::vector<cad::ObjectId> marks;
    std::vector<std::string> numbers;        // distinct, in the order found
    std::vector<cad::ObjectId> numberBlocks; // distinct, in the order found
    bool namedByTerminals = false;           // the numbers are the texts of terminals at line ends
    bool listed = false;                     // the wire list has it (traced from a line inside the limits)
    bool cutShort = false;                   // the trace's rounds ran out while it still grew
};

struct Mark {
    cad::ObjectId id = 0;
    cad::Point insertion;
    cad::Extents extents;
};

// A relay block the tally counts.
struct RelayBlock {
    std::int32_t document = 0;
    cad::ObjectId id = 0;
    std::string relay;
    cad::Point insertion;
    bool coil = false;
    bool contact = false;
    std::vector<cad::Point> connectionPoints; // a contact's two, when its block marks them
};

// A point by its exact coordinates, for the ends that several lines share.
struct PointKey {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PointKey&, const PointKey&) = default;
};
struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const noexcept;
};

// Findings of one run, each reported once (by kind and entities).
class FindingList {
public:
    void add(Finding finding);
    std::vector<Finding> take() { return std::move(findings_); }

private:
    struct KeyHash {
        std::size_t operator()(const std::vector<std::int64_t>& key) const noexcept;
    };
    // Kind, document, the sorted entities (and an open end's place).
    std::unordered_set<std::vector<std::int64_t>, KeyHash> seen_;
    std::vector<Finding> findings_;
};

double segmentDistance(const cad::Point& p, const cad::Point& a, const cad::Point& b);
// Whether the segment from a to b meets the box from min to max (edges included).
bool segmentMeetsBox(const cad::Point& a, const cad::Point& b, const cad::Point& min, const cad::Point& max);
// Whether the trace's probe, the crossing square of half-size h around c, finds the line from a
// to b: the drawing's own rule (geom::crossingSquareSelects), touch tolerance included.
bool probeFinds(const cad::Point& c, double h, const cad::Point& a, const cad::Point& b);
// The box of the square of half-size h around p, grown by a hair so that a query with it finds
// whatever the square touches despite rounding.
geom::Box pointBox(const cad::Point& p, double h);
// "0.35" for messages.
UserText formatDistance(double value);
// Whether a text names a place on another sheet or column, where a wire goes on: "→2/3", "2-3",
// "/3.2", "1/3より" (a sheet and column reference, arrows and the words around it aside).
bool isContinuationText(std::string_view text);

// One drawing under the check.
class CheckedDocument {
public:
    CheckedDocument(cad::Document& document, std::int32_t index, const Settings& settings,
                    const CheckSettings& checkSettings, Host& host);
    CheckedDocument(const CheckedDocument&) = delete;
    CheckedDocument& operator=(const CheckedDocument&) = delete;

    // Reads the limits, the sheet and the items, and traces every net as the wire scan does
    // (then the nets no scan lists). False when the stop request came.
    bool gather();
    // The tally's relay blocks of this drawing.
    std::vector<RelayBlock> relayBlocks();

    // The judgments of src/check/wiring_findings.cpp and list_findings.cpp.
    void judgeLineEnds(const std::vector<RelayBlock>& relays, FindingList& out);
    void judgeMarks(FindingList& out);
    void judgeCutShortNets(FindingList& out);
    void judgeLimits(FindingList& out);
    void judgeWireNumbers(FindingList& out);
    void judgeTerminals(FindingList& out);
    // src/check/omission_findings.cpp.
    void judgeNetsWithoutNumber(FindingList& out);
    void judgeLookAlikes(FindingList& out);
    void judgeUntalliedContacts(const std::vector<RelayBlock>& tallied, FindingList& out);
    // A wire-number block the lookup does not read stands at the point: the nets there are
    // reported through it, not as nets without a number.
    void noteLookAlikeNumber(const cad::Point& at);

    Finding finding(FindingKind kind, Severity severity, const cad::Point& point, std::vector<cad::ObjectId> entities,
                    UserText text) const;

    cad::Document& document() { return document_; }
    std::int32_t index() const { return index_; }
    const std::string& name() const { return name_; }
    bool stopped() const { return !host_.keepRunning; }

private:
    // wiring_findings.cpp: the line-end judgments.
    class ContactPoints;
    struct LineEndPlace;
    // Gathers the wiring and the junction marks around a point where lines end.
    void surveyLineEndPlace(const cad::Point& p, LineEndPlace& place);
    // A mark near the place that does not join every line of the joint: the joint's mark, drawn
    // off it. Remembered, so that it is reported with the joint, not again as a near miss or a
    // mark that joins too little.
    const Mark* markOffJoint(const LineEndPlace& place, const std::vector<cad::ObjectId>& joint);
    // Two or more lines end at the place (ending), with the lines passing by in the probe: a
    // junction without a mark when the trace does not take them as one net.
    void judgeJointWithoutMark(const LineEndPlace& place, const std::vector<cad::ObjectId>& ending,
                               const std::vector<cad::ObjectId>& passing, FindingList& out);
    // The line alone ends at the place: a T joint on another line the probe finds, or a near
    // miss to that line's end.
    void judgeEndOnLine(const LineEndPlace& place, cad::ObjectId line, FindingList& out);
    // The lines and marks within the check distance that the trace does not join to the end.
    // Returns whether there was any (a mark reported with its joint counts).
    bool judgeNearMisses(const LineEndPlace& place, cad::ObjectId line, FindingList& out);
    // An end that reaches nothing the trace or the drawing's reader would take as its other end.
    void judgeDanglingEnd(const LineEndPlace& place, cad::ObjectId line, ContactPoints& contacts,
                          const std::unordered_set<cad::ObjectId>& numberBlocks, FindingList& out);

    // Member ids of the query over the polygon (corners for a window), in member order.
    std::vector<cad::ObjectId> select(cad::PreparedQuery& query, const cad::PointList& points);
    std::vector<cad::ObjectId> selectAll(const cad::Filter& filter);
    // The ids of the set's members, in member order; the set is emptied.
    std::vector<cad::ObjectId> takeMemberIds();
    std::vector<cad::ObjectId> around(cad::PreparedQuery& query, const cad::Point& p, double halfSize);
    bool goOn();
    void traceFrom(const std::vector<cad::ObjectId>& startLines, bool listed);
    // Indexes the wiring lines the drawing's spatial queries see, and the junction marks.
    void indexWiring();
    // The wiring lines a crossing square of half-size h around p selects, in drawing order, with
    // their geometry; and some more whose boxes only come near it (every test on them decides
    // by their geometry, which rules those out).
    const std::vector<std::pair<cad::ObjectId, const WireLine*>>& linesNear(const cad::Point& p, double h);
    // The junction marks whose insertion point lies within the square of half-size h around p,
    // by the cell (NEARDIST wide) of the insertion point, then in drawing order.
    std::vector<const Mark*> marksNear(const cad::Point& p, double h);
    bool sharesNet(cad::ObjectId a, cad::ObjectId b) const;
    bool markJoins(cad::ObjectId line, cad::ObjectId mark) const;
    const NetSet& netsOfLine(cad::ObjectId line) const;
    cad::Point insertionOf(cad::ObjectId block);
    // A terminal's strip position: its text, or its id when it has none.
    std::string terminalPosition(cad::ObjectId terminal);
    // Whether an open end at p is drawn so on purpose: at a symbol's drawing (SYMDIST), at a
    // continuation text (CONTDIST), or the end of a spare core.
    bool endConnectedOnPurpose(const cad::Point& p, cad::ObjectId line,
                               const std::unordered_set<cad::ObjectId>& numberBlocks);
    // Whether a net of the line carries only numbers that match the names.
    bool onNetNamed(cad::ObjectId line, const geom::WildcardPattern& names) const;

    cad::Document& document_;
    std::int32_t index_;
    const Settings& settings_;
    const CheckSettings& checkSettings_;
    Host& host_;
    std::string name_;

    SelectionSetGuard set_; // "SSCHECK", deleted when the document's check ends
    std::unique_ptr<cad::PreparedQuery> lineWindow_;
    std::unique_ptr<cad::PreparedQuery> terminalCrossing_;
    std::unique_ptr<cad::PreparedQuery> insertCrossing_;
    std::unique_ptr<cad::PreparedQuery> textCrossing_;
    geom::WildcardPattern railNames_;
    geom::WildcardPattern spareNames_;
    // Junction marks drawn off the joint they stand for: reported with the joint, not again.
    std::unordered_set<cad::ObjectId> marksOffJoint_;
    // Nets of a drawn net the trace split: reported as that, not again.
    std::unordered_set<int> netsCutShort_;
    // Where a line that is no wiring line meets the wiring, and the nets a wire-number block the
    // lookup does not see stands on: reported as such, not as open ends or unnumbered nets.
    std::unordered_set<PointKey, PointKeyHash> lookAlikeEnds_;
    std::unordered_set<int> netsWithLookAlikeNumber_;
    NetWalk walk_;

    cad::Point limMin_, limMax_;
    std::vector<cad::ObjectId> lineOrder_; // every wiring line, in drawing order
    std::unordered_map<cad::ObjectId, WireLine> lines_;
    std::vector<TracedNet> nets_;
    std::unordered_map<cad::ObjectId, std::vector<int>> netsOfMark_;
    std::vector<Mark> marks_;
    std::vector<cad::ObjectId> numberBlocks_;
    std::unordered_map<cad::ObjectId, cad::Point> insertions_;
    // The wiring lines the spatial queries see by their place in lineOrder_, and the marks by
    // their place in marks_: the lookups around every line end ask these, not the drawing.
    geom::GridIndex lineIndex_;
    std::vector<const WireLine*> lineAt_; // by place in lineOrder_
    geom::GridIndex markIndex_;
    std::vector<std::uint32_t> hits_;
    std::vector<std::pair<cad::ObjectId, const WireLine*>> nearLines_;
    cad::PointList square_;
};

// The relay findings over every drawing's relay blocks.
void judgeRelays(const std::vector<RelayBlock>& relays, const std::vector<std::string>& documentNames,
                 FindingList& out);

} // namespace torvane::check
