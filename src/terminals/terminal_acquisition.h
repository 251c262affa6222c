// Terminal acquisition, tab "端子番号": the terminal blocks the user picks are appended to the
// terminal list in the order they stand on the sheet, each with its sheet, its terminal number
// and that number split into the two inscription lines 記名１ and 記名２.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "commands/command_outcome.h"
#include "net/net_walk.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* TerminalCountLabel = USER_TEXT("torvane", "端子数 = ").source;
inline constexpr const char* SelectionCountLabel = USER_TEXT("torvane", "選択数 = ").source;
// Half-size of the square around a terminal's insertion point that finds the wiring lines
// touching it. Drawing units, not scaled.
inline constexpr double TerminalProbeHalfSize = 1.6;
// 記名１ takes this many UTF-16 code units of the terminal number, 記名２ the rest.
inline constexpr std::size_t FirstInscriptionUnits = 3;

// One picked terminal: the block reference and its insertion point.
struct PickedTerminal {
    cad::ObjectId objectId = 0;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const PickedTerminal&, const PickedTerminal&) = default;
};

// The number of terminal blocks lying wholly inside the drawing limits, over every open document.
int countTerminals(cad::Application& app, const Settings& settings);

// Orders a pick: left to right when it spans more along X than along Y, otherwise top to bottom.
// The exchange sort decides the order of equal coordinates.
void orderPickedTerminals(std::vector<PickedTerminal>& terminals);

// The wire number of the first wire net touching the terminal, or "": the net walk at its
// insertion point with the square of half-size 1.6. The walk's document must hold the terminal.
std::string wireNumberAtTerminal(NetWalk& walk, cad::BlockRef& terminal);

// 記名１ and 記名２ of a terminal number: the first three UTF-16 units and the rest.
std::pair<std::string, std::string> splitInscription(const std::string& terminalNumber);

struct TerminalPickResult {
    CommandEnd end = CommandEnd::Done;
    // Terminal blocks the pick gave; fewer than two append nothing.
    int picked = 0;
    // The rows written, first and last (none when nothing was appended).
    std::optional<std::pair<int, int>> rowsWritten;
    // The terminal blocks of those rows, in row order.
    std::vector<cad::ObjectId> appended;
    // The terminal blocks inside the limits of every open drawing, counted for a new list.
    std::optional<int> terminalCount;
    // Data rows of the list afterwards.
    int listRows = 0;
};

// "追加選択": lets the user pick terminal blocks in the active drawing and appends two or more
// picked ones to terminalList (laid out by layOutTerminalList) after its last row with a sheet
// number. A new list (row 1 without a number) also gets the terminal count. Ends without
// touching the list when the connection fails; CAD errors propagate with the rows written so
// far.
TerminalPickResult pickTerminals(CadConnector& connector, const Settings& settings, Host& host, TextGrid& terminalList);

} // namespace torvane
