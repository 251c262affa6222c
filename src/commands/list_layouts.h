// The column layouts of the three lists: headers, widths (-1 hides a column that still carries
// data for later commands), two rows (header and one empty data row) and current row 1.
#pragma once

#include "shell/text_grid.h"

namespace torvane {

// Wire list, tab "線番".
enum WireColumn : int {
    WireNo = 0,
    WireSheet,
    WireNumber,
    WireLabelCount,
    WireLine1,
    WireLine2,
    WireDocIds,
    WireObjectIds,
    WireNumberDocIds,
    WireNumberBlockIds,
    WireColumnCount
};

// Terminal list, tab "端子番号".
enum TerminalColumn : int {
    TerminalNo = 0,
    TerminalSheet,
    TerminalNumber,
    TerminalInscription1,
    TerminalInscription2,
    TerminalColumnCount
};

// Relay contacts, tab "リレー接点".
enum RelayColumn : int {
    RelayNo = 0,
    RelaySheet,
    RelayName,
    RelayA,
    RelayB,
    RelayAPlusB,
    RelayC,
    RelayTotal,
    RelayDocIds,
    RelayObjectIds,
    RelayType,
    RelayBreakdown,
    RelayColumnCount
};

void layOutWireList(TextGrid& grid);
void layOutTerminalList(TextGrid& grid);
void layOutRelayList(TextGrid& grid);

} // namespace torvane
