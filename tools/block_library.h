// The symbols the generated schematics are drawn with, and their layers.
//
// Every device symbol that sits in a wire is drawn in block coordinates with its connection
// points on the grid: a horizontal device from (0, 0) to (8, 0), a vertical one from (0, 0) down
// to (0, -8); multi-pole devices repeat that every 10 (poles) or 8 (rows). Relay coils and
// contacts carry the relay name in their NAME attribute; contacts mark their two connection
// points with constant attribute definitions on layer "ORG_SYM".
#pragma once

#include <string>
#include <vector>

#include "tools/dxf_writer.h"

namespace torvane::bench::detail {

AttributeDefinition variableAttribute(std::string tag, std::string prompt, P2 at, double height,
                                      HAlign align = HAlign::Left);
// A constant definition on layer ORG_SYM: the lower-left corner of its text is a connection point.
AttributeDefinition connectionPoint(std::string tag, std::string value, P2 at);

// What the synthetic schematics use: CMARK, SENBAN, INCIR1, OUTCIR1, COIL1, ACON1, BCON1, TITLE.
std::vector<BlockDefinition> schematicBlocks();
// Layers 0, WIRE, TITLE (locked), ORG_SYM and SENBAN.
std::vector<LayerDefinition> schematicLayers();

// The symbols of a hand-drawn control-panel project: those of schematicBlocks() and
//   COIL2            relay or timer coil with NAME, SPEC, TYPE, TYPE1
//   ACON2, BCON2     vertical A / B contacts (main contacts of a contactor)
//   THRA1, THRB1     thermal relay A / B contacts      TMRA1, TMRB1  timer A / B contacts
//   THR2             thermal relay heater, three vertical poles (counts as the relay's coil)
//   MCCB3            three-pole breaker (vertical)     CP2   two-pole circuit protector (rows)
//   TRANS1           control transformer: primary (0, 0) and (0, -8), secondary at x 20
//   PSU1             DC power supply: inputs (0, 0), (10, 0); outputs (0, -24), (10, -24)
//   MOTOR3           three-phase motor, terminals (0, 0), (10, 0), (20, 0)
//   PBA1, PBB1       push-buttons (A / B)   LSA1  limit switch   LAMP1  pilot lamp (NAME, COLOR)
//   SOL1             solenoid valve         EARTH earth symbol, connection point (0, 0)
std::vector<BlockDefinition> panelBlocks();
// schematicLayers() and NOTE (texts) and PANEL (panel boundary).
std::vector<LayerDefinition> panelLayers();

} // namespace torvane::bench::detail
