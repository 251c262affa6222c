// The wire-number scan: every wire net of every open drawing, one entry per net, sorted by wire
// number and merged where nets carry the same number.
#pragma once

#include <string>
#include <vector>

#include "cad/connection.h"
#include "commands/command_outcome.h"
#include "net/trace_state.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"
#include "wires/wire_list.h"

namespace torvane {

inline constexpr const char* WireScanQuestion = USER_TEXT("torvane", "BricsCAD から線番情報を取得しますか？").source;
// The same asked in the desktop program of the drawings open in it.
inline constexpr const char* WireScanOwnDrawingsQuestion =
    USER_TEXT("torvane", "開いている図面から線番情報を取得しますか？").source;

struct WireScanResult {
    // Stopped: the rows hold the nets traced before the stop request, sorted and merged.
    CommandEnd end = CommandEnd::Done;
    int documentsScanned = 0;
    // The list once sorted and merged, one entry per grid row; empty when no net was found.
    std::vector<WireEntry> wires;
};

// "線番取得": runs the whole scan and writes its list into wireList (laid out by
// layOutWireList). Ends without touching the list when the connection fails or the answer is No.
// Errors propagate after the buttons are idle again, the nets found so far written into the
// list unsorted and unmerged.
WireScanResult scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& wireList);

// The whole net of a wire-list row, traced anew in the open documents: for each document, the
// lines and junction marks of the nets the row starts from, and the wire-number blocks it lists.
// Nothing for a row without nets; an entry that no longer names a line of an open document
// adds no lines.
ObjectsByDocument traceWireListRow(cad::Documents& documents, const Settings& settings, const TextGrid& wireList,
                                   int row);

} // namespace torvane
