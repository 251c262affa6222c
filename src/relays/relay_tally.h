// The relay contact tally: for every relay name in the open drawings, how many A, B and C
// contacts the schematic uses, listed in relayList and written back into each relay's coil
// block as a short breakdown such as "(2a,1b,1c)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "commands/command_outcome.h"
#include "net/net_walk.h"
#include "relays/relay_list.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* RelayTallyQuestion =
    USER_TEXT("torvane", "BricsCAD からリレー情報を取得しますか？").source;
// The same asked in the desktop program of the drawings open in it.
inline constexpr const char* RelayTallyOwnDrawingsQuestion =
    USER_TEXT("torvane", "開いている図面からリレー情報を取得しますか？").source;

// One contact found by the tally.
struct RelayContact {
    std::int32_t documentIndex = 0; // index of its document in the collection
    std::string relayName;          // relay name
    cad::ObjectId objectId = 0;
    std::string wireNumber1;      // wire number at the first connection point ("" until read or when none)
    std::string wireNumber2;      // at the second
    bool wireNumbersRead = false; // the wire numbers have been read
    bool pairedAsC = false;       // paired as one half of a C contact
};

// The contacts of one tally, in the order found (documents in collection order, then selection
// order). The tally owns them for its run.
struct RelayContacts {
    std::vector<RelayContact> aContacts;
    std::vector<RelayContact> bContacts;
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

struct RelayTallyOptions {
    // Writes each breakdown into its coil's attribute; otherwise the changes are only listed.
    bool writeCoils = true;
};

struct RelayTallyResult {
    // Stopped: the list holds what was found, and no coil was written or listed.
    CommandEnd end = CommandEnd::Done;
    // Every coil attribute value that changes, in list order: written, or with writeCoils off
    // what would be written.
    std::vector<CoilWrite> coilWrites;
    // The sorted list, one entry per data row.
    std::vector<RelayEntry> relays;
    // What the user should know about blocks the tally could not count, one sentence each
    // naming the drawing and the relay: a relay block placed inside the drawing limits whose
    // drawn extent reaches beyond them is not in the window the tally selects.
    Warnings warningTexts;
    // The same, untranslated.
    std::vector<std::string> warnings;
};

// "集計": the whole tally, its list written into relayList (laid out by layOutRelayList). Ends without touching
// the list when the connection fails or the answer is No. The stop button (keepRunning) ends
// the scan at the next message pump; the tally then lists what it has but writes no coil.
// Errors propagate after the buttons are back to idle; the rows so far are written into the
// list unsorted, and coil values written so far stay.
RelayTallyResult tallyRelayContacts(CadConnector& connector, const Settings& settings, Host& host, TextGrid& relayList,
                                    const RelayTallyOptions& options = {});

// Reads the wire numbers of the contacts of every relay that has both A and B contacts, each
// contact at most once, with the walk of the contact's document. Stops early when keepRunning
// is cleared at one of its message pumps.
void readContactWireNumbers(RelayContacts& contacts, DocumentWalks& walks, Host& host);

// Pairs each B contact, in list order, with the first A contact of the same relay not yet paired
// that shares a wire number with it (whole texts, exact, empty never matches).
void pairCContacts(RelayContacts& contacts, Host& host);

// The blocks the tally counts: layer RYLAY, type INSERT, colour WICO, block name one of the
// masks of RYCOIL, RYACON and RYBCON.
cad::Filter relayBlockFilter(const Settings& settings);

// "2a,1b,1c" from the A, B and C counts.
std::string relayBreakdown(long long a, long long b, long long c);

} // namespace torvane
