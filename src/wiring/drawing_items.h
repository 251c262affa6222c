// The items of a schematic that the settings name: the selection filters that find wiring lines,
// junction marks, wire-number blocks and terminal blocks, and the texts the commands read from
// title blocks, terminals and wire-number blocks.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "cad/cad.h"
#include "settings/settings.h"

namespace torvane {

// Wiring lines: layer WILAY, type LINE, colour WICO.
cad::Filter wiringLineFilter(const Settings& settings);
// Junction marks: layer KPLAY, type INSERT, block KPNAME.
cad::Filter junctionMarkFilter(const Settings& settings);
// Wire-number blocks: layer SBALY, type INSERT, block SBNAME.
cad::Filter wireNumberFilter(const Settings& settings);
// Terminal blocks: layer TBLAY, type INSERT, block TBNAME.
cad::Filter terminalFilter(const Settings& settings);

// The sheet number from the drawing's title block (settings SHLAY, SHNAME, SHATT), or "".
// The layer "TITLE" is unlocked for the query and its lock flag restored afterwards, also when
// the query fails.
std::string readSheetNumber(cad::Document& document, const Settings& settings);

// The terminal text of a block: the value of its TBATT attribute, with the value of a TBATT1
// attribute that follows it appended; "" when there is none.
std::string readTerminalText(cad::BlockRef& block, const Settings& settings);

// The value of the block's SBATT attribute (exact tag), or "".
std::string readWireNumberText(cad::BlockRef& block, const Settings& settings);

// The settings whose texts the commands' selection filters take as wildcard patterns (layers and
// block names) or as the colour (WICO): those of the wiring, and the relay tally's besides.
inline constexpr std::array<std::string_view, 10> wiringFilterKeys{"WILAY",  "WICO",  "KPLAY",  "KPNAME", "SBALY",
                                                                   "SBNAME", "TBLAY", "TBNAME", "SHLAY",  "SHNAME"};
inline constexpr std::array<std::string_view, 11> relayTallyFilterKeys{
    "WILAY", "WICO", "KPLAY", "KPNAME", "SBALY", "SBNAME", "TBLAY", "TBNAME", "SHLAY", "SHNAME", "RYLAY"};

// Checks those settings when a command starts, as the selections would read them: a
// SettingsError naming the first malformed one's key and the settings file (when given), with
// what is wrong with its text. RYCOIL, RYACON and RYBCON are mask lists, checked by the tally.
void checkFilterSettings(const Settings& settings, std::span<const std::string_view> keys,
                         const std::filesystem::path& settingsFile = {});

} // namespace torvane
