// `wires --explain`: for each row of the wire list that merges several nets, which nets on which
// sheets carry its number, where each got the number from, and why the list merged them.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "cli/command_session.h"
#include "wires/wire_scan.h"

namespace torvane::cli {

// The explanations as text, one block per merged row.
void printMergeExplanations(DrawingSession& session, const std::vector<WireEntry>& wires, std::ostream& out);

// The same as data: every net of the JSON list (wiresJson) gains "file", "sheet" and, per number
// block, "block" (its name) and "text"; every wire gains "merged", the reason in a sentence
// (empty for a row of one net).
void addMergeExplanations(DrawingSession& session, const std::vector<WireEntry>& wires, nlohmann::ordered_json& json);

} // namespace torvane::cli
