// The lists as JSON data for scripts (--format json): one object with "format": 1 and the list
// under an English key; numbers as numbers, lists as arrays, object ids as the grid's
// hexadecimal text. README.md documents the layout.
#pragma once

#include <nlohmann/json.hpp>

#include "relays/relay_tally.h"
#include "terminals/terminal_list.h"
#include "wires/wire_scan.h"

namespace torvane::cli {

inline constexpr int JsonFormatVersion = 1;

nlohmann::ordered_json wiresJson(const std::vector<WireEntry>& wires);
nlohmann::ordered_json relaysJson(const std::vector<RelayEntry>& relays);
nlohmann::ordered_json terminalsJson(const std::vector<TerminalEntry>& terminals);

} // namespace torvane::cli
