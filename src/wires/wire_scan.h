// The wire-number scan: every wire net of every open drawing, one grid row per net, sorted by
// wire number and merged where nets carry the same number.
#pragma once

#include <string>
#include <vector>

#include "cad/connection.h"
#include "commands/command_outcome.h"
#include "net/trace_state.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* WireScanQuestion = "BricsCAD から線番情報を取得しますか？";

// One net of the wire list: the document it is in (its index in the collection), the line the
// scan started it from, and the blocks that gave its number, in the order found (a block met
// from two lines of the net is there twice).
struct WireNet {
    std::int32_t document = 0;
    cad::ObjectId line = 0;
    std::vector<WireNumberBlock> numberBlocks;
};

// One row of the wire list as data.
struct WireEntry {
    std::string number;
    // The sheet numbers of its nets' drawings, distinct, as the シート cell lists them.
    std::vector<std::string> sheets;
    // The scan's running numbers of its nets (the rows they had before the sort), as the No.
    // cell lists them.
    std::vector<int> rows;
    // The tube markers to make (作成数).
    long long markers = 0;
    // Its nets, in the order the merge joined them (the order of the hidden columns).
    std::vector<WireNet> nets;
};

struct WireScanOptions {
    // Also give the list as data (WireScanResult::wires), for callers that hand it on, such as
    // a script's JSON; the grid alone serves the others, which then skip that copy.
    bool listAsData = false;
};

struct WireScanResult {
    // Stopped: the rows hold the nets traced before the stop request, sorted and merged.
    CommandEnd end = CommandEnd::Done;
    int documentsScanned = 0;
    // With WireScanOptions::listAsData: the list once sorted and merged, one entry per grid row;
    // empty when no net was found.
    std::vector<WireEntry> wires;
};

// "線番取得": runs the whole scan into wireList (laid out by layOutWireList). Ends without
// touching the list when the connection fails or the answer is No. Errors propagate after the
// buttons are idle again; the rows written so far stay.
WireScanResult scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& wireList,
                               const WireScanOptions& options = {});

// Merges adjacent rows of equal wire number (bottom up), then tidies the sheet and row lists.
void mergeWireRows(TextGrid& grid);

// An object id as the wire list stores it: upper-case hex, at least 8 digits; a negative 32-bit
// id as its two's complement.
std::string formatObjectIdHex(cad::ObjectId id);

// "終了しました．(12.3 sec)" for a number of milliseconds.
std::string elapsedMessage(std::uint32_t milliseconds, char decimalSeparator);

} // namespace torvane
