// The relay list as data and as the grid of tab "リレー接点": the typed rows a tally gives and the
// grid rendered from them, hidden columns included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "shell/text_grid.h"

namespace torvane {

// One row of the relay list as data.
struct RelayEntry {
    std::string name;
    std::string sheet; // the coil's sheet; "*" and the sheet of its first contact when no coil
    long long a = 0;
    long long b = 0;
    long long c = 0;
    long long total = 0; // a + b - c
    std::string type;    // the coil's TYPE and TYPE1
    std::string breakdown;
    // The running number the tally gave the relay when it first met it (the No. cell).
    int row = 0;
    // The relay's coil, when the tally met one: its document index and object id.
    bool hasCoil = false;
    std::int32_t coilDocument = 0;
    cad::ObjectId coilId = 0;
};

// The tally's list into the grid laid out by layOutRelayList, in the entries' order: one row
// each, current row 1. A count of 0 leaves its cell empty. An empty list is one row whose A+B
// and total are 0.
void writeRelayList(const std::vector<RelayEntry>& entries, TextGrid& relayList);
// The same for a tally that ended before it summed up all its rows: A+B, the total and the
// breakdown stay empty for the entries from totalled on, and an empty list is one empty row.
void writeUnfinishedRelayList(const std::vector<RelayEntry>& entries, std::size_t totalled, TextGrid& relayList);

// After the document at closedIndex closed: the rows' coils in it name no document, and those in
// the documents after it move up by one, as the documents do.
void forgetDocumentInRelayList(TextGrid& relayList, int closedIndex);

// The entries sorted by relay name, in the order of the grid's row sort.
void sortRelayEntries(std::vector<RelayEntry>& entries);

} // namespace torvane
