// The drawing check: the faults of a schematic that make the lists differ from what the drawing
// seems to say. Each kind of finding stands for one way the net trace, the wire-number lookup,
// the terminal list or the relay tally reads a drawing otherwise than its designer drew it; the
// check asks the drawings the same queries, with the same tolerances, and reports where the
// answer and the drawing part ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "check/check_settings.h"
#include "commands/command_outcome.h"
#include "settings/settings.h"
#include "shell/host.h"

namespace torvane {

enum class FindingKind {
    // Wiring.
    NearMiss,            // a line end near a line or mark that the trace does not join to it
    TJoint,              // a line end on another line's middle, no junction mark: two nets
    JunctionWithoutMark, // line ends meet without a mark and the trace keeps some apart
    MarkFewEnds,         // a junction mark joining fewer than three line ends
    DanglingEnd,         // a line end that reaches nothing
    NetCutShort,         // a net deeper than the trace's rounds through junction marks: split
    // Wire numbers.
    NumberOnNoNet,        // a wire-number block that no net's lookup finds
    NetTwoNumbers,        // a net carrying two different numbers
    NumberOnSeparateNets, // one number on nets of one drawing that are not joined: merged
    // Terminals.
    TerminalNumberTwice,   // a terminal number used twice in one drawing
    TerminalWithoutNumber, // a terminal without text whose net has no number
    // Relays.
    ContactWithoutCoil, // contacts of a relay that has no coil in any open drawing
    CoilNameTwice,      // one relay name on two coils
    // Drawing limits.
    LineOutsideLimits, // a listed net's line that sticks out of the limits
    NetOutsideLimits,  // a net with no line wholly inside the limits: not listed
};

enum class Severity {
    Warning, // probably wrong
    Error,   // the lists are wrong
};

// "near-miss", "t-joint", ... as the CLI and scripts name the kinds.
std::string_view findingKindName(FindingKind kind);
std::string_view severityName(Severity severity);

struct Finding {
    FindingKind kind = FindingKind::NearMiss;
    Severity severity = Severity::Warning;
    std::int32_t document = 0; // index in the document collection
    std::string documentName;
    cad::Point point;                    // where to look
    std::vector<cad::ObjectId> entities; // the entities involved, the one at the point first
    std::string message;                 // one line, English

    friend bool operator==(const Finding&, const Finding&) = default;
};

struct DrawingCheckResult {
    // Stopped: the findings of the drawings checked before the stop request.
    CommandEnd end = CommandEnd::Done;
    int documentsChecked = 0;
    // By document, then kind, then place (top to bottom, left to right).
    std::vector<Finding> findings;

    bool hasErrors() const;
};

// Checks every open drawing. Reads only: nothing in the drawings changes (the named selection
// sets it uses are deleted again, and the layer "TITLE" keeps its lock). There is no
// confirmation question; the stop request (keepRunning) ends the check between steps, with the
// findings so far. CAD errors propagate.
DrawingCheckResult checkDrawings(CadConnector& connector, const Settings& settings, const CheckSettings& checkSettings,
                                 Host& host);

} // namespace torvane
