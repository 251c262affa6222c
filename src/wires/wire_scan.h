// The wire-number scan: every wire net of every open drawing, one grid row per net, sorted by
// wire number and merged where nets carry the same number.
#pragma once

#include <string>

#include "cad/connection.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* WireScanQuestion = "BricsCAD から線番情報を取得しますか？";

// "線番取得": runs the whole scan into wireList (laid out by layOutWireList). Ends quietly
// when the connection fails or the answer is No. Errors propagate after the buttons are idle
// again; the rows written so far stay.
void scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& wireList);

// Merges adjacent rows of equal wire number (bottom up), then tidies the sheet and row lists.
void mergeWireRows(TextGrid& grid);

// An object id as the wire list stores it: upper-case hex, at least 8 digits; a negative 32-bit
// id as its two's complement.
std::string formatObjectIdHex(cad::ObjectId id);

// "終了しました．(12.3 sec)" for a number of milliseconds.
std::string elapsedMessage(std::uint32_t milliseconds, char decimalSeparator);

}  // namespace torvane
