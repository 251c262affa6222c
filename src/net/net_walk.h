// The net walk shared by every list: from a wiring line, or from the wiring at a point, to the
// whole electrical net (every line joined end to end or through junction marks) and its wire
// number. All geometry comes from small selections: crossing squares around points and fences
// along lines, each a query the document prepares once for the walk. The drawing is not
// changed; each step's named selection set is deleted before it returns, errors included.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "net/trace_state.h"
#include "settings/settings.h"
#include "shell/host.h"

namespace torvane {

// Drawing units.
inline constexpr double ProbeHalfSize = 0.1;   // the square around a line end or a mark
inline constexpr double JoinTolerance = 0.1;   // a line end this near the probe point joins
inline constexpr int MaxExpansionCycles = 11;  // junction-mark rounds per net
inline constexpr double FenceOffset = 2.0;     // the wire-number fence above or left of a line
inline constexpr double OnLineTolerance = 0.1; // a wire number's insertion point on its line

// The probe square's four corners around p (geom::squareCorners), z = 0, written into out.
void squareAroundPoint(const cad::Point& p, double halfSize, cad::PointList& out);
cad::PointList squareAroundPoint(const cad::Point& p, double halfSize);
double distance2d(const cad::Point& a, const cad::Point& b);

// How the number of a traced net is looked up, and whether the trace heeds the stop request.
struct NetLookup {
    // When the net carries no wire-number block, the texts of the terminal blocks at its line
    // ends stand in (the wire list does this; the nets at terminals and contacts do not).
    bool terminalsAtLineEnds = false;
    // When given, its messages are pumped at the top of each expansion cycle and a cleared
    // keepRunning ends the cycles (the net so far counts as the whole net).
    Host* stopHost = nullptr;
};

// The walk over one document for one run of a command: the trace lists, and the document's
// prepared queries for wiring lines, junction marks, wire-number blocks and terminal blocks.
class NetWalk {
public:
    // documentIndex is recorded with every block that gives a net its number.
    NetWalk(cad::Document& document, std::int32_t documentIndex, const Settings& settings);
    NetWalk(const NetWalk&) = delete;
    NetWalk& operator=(const NetWalk&) = delete;

    cad::Document& document() const noexcept { return document_; }
    std::int32_t documentIndex() const noexcept { return documentIndex_; }
    TraceState& state() noexcept { return state_; }
    const TraceState& state() const noexcept { return state_; }

    // A scan over candidate start lines: the lines go into the scan list unchecked and the net
    // lists are emptied. A traced net checks its lines there, so no net is traced twice.
    void beginScan(std::vector<CheckedLine> startLines);
    void endScan() { state_.clearScanLines(); }

    // The net of the start line traced into the net lists (which the caller has emptied), then
    // its wire numbers joined by ",", or "". The lists keep the net and the blocks that gave
    // its number until the caller empties them.
    std::string wireNumberOfNet(cad::Line& startLine, const NetLookup& lookup);

    // The wire number of the first net touching the square of half-size halfSize around the
    // point that has one, or "": every wiring line crossing the square is a start line, in
    // selection order. The net lists keep the net that gave the number; the scan list is
    // emptied. Uses the selection set "SSTBLINE".
    std::string wireNumberAtPoint(const cad::Point& point, double halfSize, const NetLookup& lookup = {});

    // The walk's crossing-polygon query for wiring lines, for callers that look at the wiring
    // around a point as the walk's probes see it (one query, and one index of its answers).
    cad::PreparedQuery& wiringLineQuery() noexcept { return *wiringLines_; }

    // The steps of a net's trace and lookup, in the order wireNumberOfNet runs them. traceNet
    // returns false when its rounds through junction marks ran out while the net was still
    // growing: the net may go on beyond what the lists hold.
    bool traceNet(cad::Line& startLine, Host* stopHost);
    // The net's wire numbers joined by ",": from wire-number blocks crossed by a fence 2.0
    // above (or left of) a net line whose insertion point lies on that line.
    std::string findWireNumberOnNet();
    // The same from the terminal blocks met by a small square at each line end.
    std::string findWireNumberAtLineEnds();

private:
    void traceLineChain(cad::Line& line);
    void collectMarksOnNetLines();
    void collectLinesAtNetMarks();
    void traceChainsFromNewLines();
    void checkNetLines();

    cad::Document& document_;
    std::int32_t documentIndex_;
    const Settings& settings_;
    TraceState state_;
    std::unique_ptr<cad::PreparedQuery> wiringLines_;   // crossing polygon
    std::unique_ptr<cad::PreparedQuery> junctionMarks_; // fence
    std::unique_ptr<cad::PreparedQuery> wireNumbers_;   // fence
    std::unique_ptr<cad::PreparedQuery> terminals_;     // crossing polygon
    // The points of the probe in hand, kept from probe to probe.
    cad::PointList square_;
    cad::PointList fence_;
};

// The walks of one run over a document collection: one per document, made on first use and
// kept (with their prepared queries) until the run ends.
class DocumentWalks {
public:
    DocumentWalks(cad::Documents& documents, const Settings& settings) : documents_(documents), settings_(settings) {}
    DocumentWalks(const DocumentWalks&) = delete;
    DocumentWalks& operator=(const DocumentWalks&) = delete;

    // The walk over the document at that index of the collection.
    NetWalk& in(std::int32_t documentIndex);

private:
    struct Walk {
        std::unique_ptr<cad::Document> document;
        std::unique_ptr<NetWalk> walk;
    };
    cad::Documents& documents_;
    const Settings& settings_;
    std::map<std::int32_t, Walk> walks_;
};

} // namespace torvane
