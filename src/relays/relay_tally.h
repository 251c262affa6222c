// The relay contact tally: for every relay name in the open drawings, how many A, B and C
// contacts the schematic uses, listed in StringGrid3 and written back into each relay's coil
// block as a short breakdown such as "(2a,1b,1c)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"
#include "wires/trace_state.h"

namespace torvane {

inline constexpr const char* RelayTallyQuestion = "BricsCAD からリレー情報を取得しますか？";

// One contact found by the tally.
struct TConSenban {
    std::int32_t DocId = 0; // index of its document in the collection
    std::string ConName;    // relay name
    cad::ObjectId ObjectId = 0;
    std::string Senban1; // wire number at the first connection point ("" until read or when none)
    std::string Senban2; // at the second
    bool Flag = false;   // the wire numbers have been read
    bool cCon = false;   // paired as one half of a C contact
};

// The contacts of one tally, in the order found (documents in collection order, then selection
// order). The tally owns them for its run.
struct RelayContacts {
    std::vector<TConSenban> AContacts;
    std::vector<TConSenban> BContacts;
};

// A coil attribute the tally changed: which coil, in which drawing, from what to what.
struct CoilWrite {
    std::int32_t documentIndex = 0;
    std::string documentName;
    cad::ObjectId coilId = 0;
    std::string relayName;
    std::string tag;
    std::string oldValue;
    std::string newValue;
};

struct RelayTallyOutcome {
    // The tally ran to its end (it was not refused at the prelude and raised no error).
    bool completed = false;
    // The stop request ended the scan early: the grid holds what was found, no coil was written.
    bool stopped = false;
    // Every attribute value that changed, in the order written.
    std::vector<CoilWrite> coilWrites;
};

// "集計": the whole tally into StringGrid3 (laid out by layOutStringGrid3). Ends quietly when the
// connection fails or the answer is No. The stop button (RunFlag) ends the scan at the next
// message pump; the tally then lists what it has but writes no coil. Errors propagate after
// Button6 and Button2 are back to idle; the rows so far and coil values written so far stay.
RelayTallyOutcome Button6Click(CadConnector& connector, const Settings& settings, Host& host, TextGrid& StringGrid3);

// Reads the wire numbers of the contacts of every relay that has both A and B contacts, each
// contact at most once. Stops early when RunFlag is cleared at one of its message pumps.
void ReadContactWireNumbers(RelayContacts& contacts, cad::Documents& documents, const Settings& settings,
                            TraceState& state, Host& host);

// Pairs each B contact, in list order, with the first A contact of the same relay not yet paired
// that shares a wire number with it (whole texts, exact, empty never matches).
void PairCContacts(RelayContacts& contacts, Host& host);

// "2a,1b,1c" from the A, B and C counts.
std::string relayBreakdown(long long a, long long b, long long c);

} // namespace torvane
