/*
 * Builds the block and layer definitions that DxfWriter takes. Each block pairs a name with a draw
 * function that emits its geometry on layer "0" in block coordinates, plus attribute definitions.
 * The writer calls each draw function once while writing the BLOCKS section and writes the
 * attribute definitions after the geometry. panelBlocks starts from schematicBlocks and appends to
 * it, and panelLayers does the same with schematicLayers, so the schematic set comes first and in
 * the same order. Attributes come from two factories: variableAttribute for values given at each
 * insert, and connectionPoint for constant markers that need no value.
 */
#include "tools/block_library.h"

#include <utility>

namespace torvane::bench::detail {
namespace {
// Each vertex has bulge 1.0, a half circle, so the two arcs close into a circle of centre-line
// radius 0.25. With width 0.5 its outer edge reaches radius 0.5 and its inner edge radius 0.
void drawJunctionMark(DxfWriter& w)
{
    // A donut: two half-circle arcs of a wide polyline, a filled disc of radius 0.5.
    w.polyline("0", {{{-0.25, 0.0}, 1.0}, {{0.25, 0.0}, 1.0}}, true, 0.5);
}

// A closed box from (-3, 0.5) to (3, 3), above the wire at y 0, that holds the centred SENBAN
// attribute at (0, 1.1).
void drawWireNumber(DxfWriter& w)
{
    w.polyline("0", {{{-3.0, 0.5}}, {{3.0, 0.5}}, {{3.0, 3.0}}, {{-3.0, 3.0}}}, true);
}

// The circle of radius 1 centred at (-1, 0) touches the origin with its right edge, so the
// terminal connects at (0, 0); the out terminal mirrors it to the right.
void drawInTerminal(DxfWriter& w)
{
    w.circle("0", {-1.0, 0.0}, 1.0);
}
void drawOutTerminal(DxfWriter& w)
{
    w.circle("0", {1.0, 0.0}, 1.0);
}

// The circle of radius 3 at x 4 spans x 1 to 7, so the two short leads complete the symbol from
// (0, 0) to (8, 0).
void drawCoil(DxfWriter& w)
{
    w.line("0", {0.0, 0.0}, {1.0, 0.0});
    w.circle("0", {4.0, 0.0}, 3.0);
    w.line("0", {7.0, 0.0}, {8.0, 0.0});
}

// Leads from 0 to 2.5 and from 5.5 to 8 leave a gap of 3 on the x axis for the blade that each
// contact draws.
void drawContactLeads(DxfWriter& w)
{
    w.line("0", {0.0, 0.0}, {2.5, 0.0});
    w.line("0", {5.5, 0.0}, {8.0, 0.0});
}

// The blade rises from the left lead end (2.5, 0) to (5.8, 1.8), passing the post at x 5.5 that
// stands 1.0 above the axis.
void drawAContact(DxfWriter& w)
{
    drawContactLeads(w);
    w.line("0", {2.5, 0.0}, {5.8, 1.8});
    w.line("0", {5.5, 0.0}, {5.5, 1.0});
}

// Mirror of the A contact below the axis: the blade falls to (6.2, -1.2) and the post reaches down
// to -1.6, so the blade crosses the post.
void drawBContact(DxfWriter& w)
{
    drawContactLeads(w);
    w.line("0", {2.5, 0.0}, {6.2, -1.2});
    w.line("0", {5.5, 0.0}, {5.5, -1.6});
}

// A 180 by 30 frame. A rule at y 10 up to x 120 and a rule at x 120 split it into cells, and the
// right cell, x 120 to 180, takes the ZSHEET attribute.
void drawTitle(DxfWriter& w)
{
    w.polyline("0", {{{0.0, 0.0}}, {{180.0, 0.0}}, {{180.0, 30.0}}, {{0.0, 30.0}}}, true);
    w.line("0", {0.0, 10.0}, {120.0, 10.0});
    w.line("0", {120.0, 0.0}, {120.0, 30.0});
    w.text("0", {2.0, 26.0}, 2.5, "図面名称");
    w.text("0", {2.0, 6.5}, 2.0, "日付");
    w.text("0", {122.0, 26.0}, 2.5, "シート");
}

// --- Panel symbols -----------------------------------------------------------------------------

// The contacts of a vertical A / B contact from (0, 0) down to (0, -8).
void drawVerticalLeads(DxfWriter& w, double x)
{
    w.line("0", {x, 0.0}, {x, -2.5});
    w.line("0", {x, -5.5}, {x, -8.0});
}

// The blade runs from the lower lead end (0, -5.5) up to (-1.8, -2.2), left of the short stop at y
// -2.5; the B version turns both to the right.
void drawVerticalAContact(DxfWriter& w)
{
    drawVerticalLeads(w, 0.0);
    w.line("0", {0.0, -5.5}, {-1.8, -2.2});
    w.line("0", {0.0, -2.5}, {-1.0, -2.5});
}

void drawVerticalBContact(DxfWriter& w)
{
    drawVerticalLeads(w, 0.0);
    w.line("0", {0.0, -5.5}, {1.2, -1.8});
    w.line("0", {0.0, -2.5}, {1.6, -2.5});
}

// The bimetal hook of thermal relay contacts, above the blade.
void drawThermalMark(DxfWriter& w)
{
    // An open square wave between x 2.8 and 5.2, from y 2.6 to 3.6.
    w.polyline("0", {{{2.8, 2.6}}, {{2.8, 3.6}}, {{4.0, 3.6}}, {{4.0, 2.6}}, {{5.2, 2.6}}, {{5.2, 3.6}}}, false);
}

void drawThermalAContact(DxfWriter& w)
{
    drawAContact(w);
    drawThermalMark(w);
}

void drawThermalBContact(DxfWriter& w)
{
    drawBContact(w);
    drawThermalMark(w);
}

// The delay mark of timer contacts.
void drawTimerMark(DxfWriter& w)
{
    // The arc from 180° to 360° is the lower half of a circle of radius 1.2 round (4.2, 3.4),
    // closed by a chord along y 3.4; its lowest point, y 2.2, starts the stem down to 1.4.
    w.arc("0", {4.2, 3.4}, 1.2, 180.0, 360.0);
    w.line("0", {3.0, 3.4}, {5.4, 3.4});
    w.line("0", {4.2, 2.2}, {4.2, 1.4});
}

void drawTimerAContact(DxfWriter& w)
{
    drawAContact(w);
    drawTimerMark(w);
}

void drawTimerBContact(DxfWriter& w)
{
    drawBContact(w);
    drawTimerMark(w);
}

// Three poles at x 0, 10 and 20 from y 0 down to -8.
void drawThermalHeaters(DxfWriter& w)
{
    // Each pole detours through a U from x to x + 1.5 between y -2 and -6. The closed box x -2 to
    // 22, y -7 to -1 encloses all three, leaving room on its right for the attributes at x 23.5.
    for (double x : {0.0, 10.0, 20.0}) {
        w.line("0", {x, 0.0}, {x, -2.0});
        w.polyline("0", {{{x, -2.0}}, {{x + 1.5, -2.0}}, {{x + 1.5, -6.0}}, {{x, -6.0}}}, false);
        w.line("0", {x, -6.0}, {x, -8.0});
    }
    w.polyline("0", {{{-2.0, -1.0}}, {{22.0, -1.0}}, {{22.0, -7.0}}, {{-2.0, -7.0}}}, true);
}

// Each pole repeats the vertical contact with an X of half-size 0.6 centred at (x, -2.5). The tie
// at y -3.8 meets each blade: along (x, -5.5) to (x - 1.8, -2.2) that height lies 1.7 / 3.3 of the
// way up, about 0.9 left of x, hence the ends -0.9 and 19.1.
void drawBreaker(DxfWriter& w)
{
    for (double x : {0.0, 10.0, 20.0}) {
        drawVerticalLeads(w, x);
        w.line("0", {x, -5.5}, {x - 1.8, -2.2});
        w.line("0", {x - 0.6, -1.9}, {x + 0.6, -3.1});
        w.line("0", {x - 0.6, -3.1}, {x + 0.6, -1.9});
    }
    w.line("0", {-0.9, -3.8}, {19.1, -3.8});
}

// Two horizontal poles at y 0 and -8 from x 0 to 8.
void drawProtector(DxfWriter& w)
{
    // The same geometry turned horizontal in two rows; the tie at x 3.8 meets each blade about 0.9
    // above its row, hence y 0.9 and -7.1.
    for (double y : {0.0, -8.0}) {
        w.line("0", {0.0, y}, {2.5, y});
        w.line("0", {5.5, y}, {8.0, y});
        w.line("0", {5.5, y}, {2.2, y + 1.8});
        w.line("0", {2.0, y - 0.6}, {3.0, y + 0.6});
        w.line("0", {2.0, y + 0.6}, {3.0, y - 0.6});
    }
    w.line("0", {3.8, 0.9}, {3.8, -7.1});
}

// Four arcs of radius 1, centred every 2 from y -1 to -7, stack into a coil from y 0 to -8 on each
// side. The arcs at x 3 bulge right (270° to 90°), those at x 9 bulge left, and the two lines at x
// 5.6 and 6.4 lie between them. Leads run from 0 to 3 and from 9 to 12 at y 0 and -8.
void drawTransformer(DxfWriter& w)
{
    for (double y : {0.0, -8.0}) {
        w.line("0", {0.0, y}, {3.0, y});
        w.line("0", {9.0, y}, {12.0, y});
    }
    for (double y : {-1.0, -3.0, -5.0, -7.0}) {
        w.arc("0", {3.0, y}, 1.0, 270.0, 90.0);
        w.arc("0", {9.0, y}, 1.0, 90.0, 270.0);
    }
    w.line("0", {5.6, 0.5}, {5.6, -8.5});
    w.line("0", {6.4, 0.5}, {6.4, -8.5});
}

void drawPowerSupply(DxfWriter& w)
{
    // The box x -4 to 14, y -20 to -4 is reached by leads at x 0 and 10 from both ends of the 24
    // tall symbol.
    w.polyline("0", {{{-4.0, -4.0}}, {{14.0, -4.0}}, {{14.0, -20.0}}, {{-4.0, -20.0}}}, true);
    for (double x : {0.0, 10.0}) {
        w.line("0", {x, 0.0}, {x, -4.0});
        w.line("0", {x, -20.0}, {x, -24.0});
    }
    w.text("0", {0.8, -7.0}, 1.5, "L");
    w.text("0", {8.2, -7.0}, 1.5, "N");
    w.text("0", {0.8, -18.5}, 1.5, "+");
    w.text("0", {8.2, -18.5}, 1.5, "-");
    w.text("0", {5.0, -12.8}, 1.8, "AC/DC", HAlign::Center);
}

void drawMotor(DxfWriter& w)
{
    // The outer leads bend to (5.2, -9.7) and (14.8, -9.7), about 7.9 from the centre (10, -16),
    // which puts them on the circle of radius 8; the middle lead ends at its top, y -8.
    w.polyline("0", {{{0.0, 0.0}}, {{0.0, -5.0}}, {{5.2, -9.7}}}, false);
    w.line("0", {10.0, 0.0}, {10.0, -8.0});
    w.polyline("0", {{{20.0, 0.0}}, {{20.0, -5.0}}, {{14.8, -9.7}}}, false);
    w.circle("0", {10.0, -16.0}, 8.0);
    w.text("0", {10.0, -17.0}, 4.0, "M", HAlign::Center);
    w.text("0", {10.0, -21.0}, 2.0, "3~", HAlign::Center);
}

// A vertical stem at x 4 from the given bottom up to y 4, under a cap from 2.8 to 5.2. The A and B
// buttons pass different bottoms because their blades lie on opposite sides of the axis.
void drawPushButtonStem(DxfWriter& w, double bottom)
{
    w.line("0", {4.0, bottom}, {4.0, 4.0});
    w.line("0", {2.8, 4.0}, {5.2, 4.0});
}

void drawPushButtonA(DxfWriter& w)
{
    drawAContact(w);
    drawPushButtonStem(w, 1.2);
}

void drawPushButtonB(DxfWriter& w)
{
    drawBContact(w);
    drawPushButtonStem(w, -0.7);
}

void drawLimitSwitch(DxfWriter& w)
{
    drawAContact(w);
    // A triangle over the blade with its peak at (4.6, 2.6) and its base at y 1.1.
    w.polyline("0", {{{3.6, 1.1}}, {{4.6, 2.6}}, {{5.6, 1.1}}}, false);
}

void drawLamp(DxfWriter& w)
{
    w.line("0", {0.0, 0.0}, {1.0, 0.0});
    w.circle("0", {4.0, 0.0}, 3.0);
    // The X ends lie 2.12 from the centre (4, 0) along both axes, which is 3 · cos 45°, so they
    // meet the circle of radius 3.
    w.line("0", {1.88, 2.12}, {6.12, -2.12});
    w.line("0", {1.88, -2.12}, {6.12, 2.12});
    w.line("0", {7.0, 0.0}, {8.0, 0.0});
}

void drawSolenoid(DxfWriter& w)
{
    w.line("0", {0.0, 0.0}, {2.0, 0.0});
    // A 4 by 4 square from x 2 to 6 with one diagonal, between leads from 0 to 2 and from 6 to 8.
    w.polyline("0", {{{2.0, -2.0}}, {{6.0, -2.0}}, {{6.0, 2.0}}, {{2.0, 2.0}}}, true);
    w.line("0", {2.0, -2.0}, {6.0, 2.0});
    w.line("0", {6.0, 0.0}, {8.0, 0.0});
}

void drawEarth(DxfWriter& w)
{
    // A stem down to y -2 and three bars 4, 2.6 and 1.2 wide, 0.7 apart.
    w.line("0", {0.0, 0.0}, {0.0, -2.0});
    w.line("0", {-2.0, -2.0}, {2.0, -2.0});
    w.line("0", {-1.3, -2.7}, {1.3, -2.7});
    w.line("0", {-0.6, -3.4}, {0.6, -3.4});
}

} // namespace

// Sets only tag, prompt, position, height and alignment and leaves every other field at its
// default; DxfWriter::insert asks for one value per non-constant definition, in definition order.
AttributeDefinition variableAttribute(std::string tag, std::string prompt, P2 at, double height, HAlign align)
{
    AttributeDefinition def;
    def.tag = std::move(tag);
    def.prompt = std::move(prompt);
    def.at = at;
    def.height = height;
    def.align = align;
    return def;
}

// Constant, so DxfWriter writes it with flag 2 in the block and skips it when counting and placing
// insert values.
AttributeDefinition connectionPoint(std::string tag, std::string value, P2 at)
{
    AttributeDefinition def;
    def.tag = std::move(tag);
    def.value = std::move(value);
    def.at = at;
    def.height = 0.5;
    def.constant = true;
    def.layer = "ORG_SYM";
    return def;
}

// Each definition ends with 0 in its last field, which DxfWriter's constructor overwrites with a
// new record handle for non-R12 output. The order here is the order of the BLOCKS section.
std::vector<BlockDefinition> schematicBlocks()
{
    std::vector<BlockDefinition> blocks;
    blocks.push_back({"CMARK", drawJunctionMark, {}, 0});
    blocks.push_back(
        {"SENBAN", drawWireNumber, {variableAttribute("SENBAN", "線番", {0.0, 1.1}, 1.5, HAlign::Center)}, 0});
    blocks.push_back({"INCIR1",
                      drawInTerminal,
                      {variableAttribute("NAME", "端子台", {-7.0, 1.3}, 1.2),
                       variableAttribute("NAME1", "端子番号", {-3.4, 1.3}, 1.2)},
                      0});
    blocks.push_back({"OUTCIR1",
                      drawOutTerminal,
                      {variableAttribute("NAME", "端子台", {0.4, 1.3}, 1.2),
                       variableAttribute("NAME1", "端子番号", {4.0, 1.3}, 1.2)},
                      0});
    blocks.push_back({"COIL1",
                      drawCoil,
                      {variableAttribute("NAME", "リレー名", {1.0, 3.5}, 1.5),
                       variableAttribute("SPEC", "接点内訳", {1.0, -4.8}, 1.2)},
                      0});
    using Draw = void (*)(DxfWriter&);
    // ACON1 and BCON1 share their attributes: NAME plus constant markers at their ends (0, 0) and
    // (8, 0).
    for (auto [name, draw] : {std::pair<const char*, Draw>{"ACON1", drawAContact}, {"BCON1", drawBContact}}) {
        blocks.push_back({name,
                          draw,
                          {variableAttribute("NAME", "リレー名", {1.0, 2.2}, 1.5),
                           connectionPoint("P1", "1", {0.0, 0.0}), connectionPoint("P2", "2", {8.0, 0.0})},
                          0});
    }
    // DATE gets a default value, which becomes the default text of its ATTDEF in the block.
    auto date = variableAttribute("DATE", "日付", {15.0, 2.5}, 3.0);
    date.value = "2024/04/01";
    blocks.push_back({"TITLE",
                      drawTitle,
                      {variableAttribute("DWGNAME", "図面名称", {5.0, 15.0}, 5.0), date,
                       variableAttribute("ZSHEET", "シートNo", {140.0, 8.0}, 10.0)},
                      0});
    return blocks;
}

std::vector<LayerDefinition> schematicLayers()
{
    // Each entry gives name, colour number and locked; only TITLE is written with the locked flag
    // 4.
    return {{"0", 7, false}, {"WIRE", 7, false}, {"TITLE", 3, true}, {"ORG_SYM", 8, false}, {"SENBAN", 2, false}};
}

std::vector<BlockDefinition> panelBlocks()
{
    using Draw = void (*)(DxfWriter&);
    std::vector<BlockDefinition> blocks = schematicBlocks();
    // These helpers keep attribute heights uniform: NAME defaults to 1.5, the other texts are 1.2,
    // and coilAttributes gives COIL2 and THR2 the same four tags at positions chosen per block.
    const auto name = [](P2 at, double height = 1.5) { return variableAttribute("NAME", "機器名", at, height); };
    const auto text = [](std::string tag, std::string prompt, P2 at) {
        return variableAttribute(std::move(tag), std::move(prompt), at, 1.2);
    };
    const auto coilAttributes = [&](P2 nameAt, P2 specAt, P2 typeAt, P2 type1At) {
        return std::vector<AttributeDefinition>{variableAttribute("NAME", "リレー名", nameAt, 1.5),
                                                text("SPEC", "接点内訳", specAt), text("TYPE", "形式", typeAt),
                                                text("TYPE1", "形式2", type1At)};
    };
    blocks.push_back({"COIL2", drawCoil, coilAttributes({1.0, 3.5}, {1.0, -4.8}, {1.0, -6.6}, {1.0, -8.4}), 0});
    blocks.push_back(
        {"THR2", drawThermalHeaters, coilAttributes({23.5, -2.5}, {23.5, -5.0}, {23.5, -7.0}, {23.5, -8.8}), 0});

    // Relay contacts: the relay name and the two connection points.
    const auto contact = [&](const char* block, Draw draw, P2 nameAt, P2 second) {
        // P1 is always the origin; the second point is (0, -8) for vertical contacts and (8, 0)
        // for horizontal ones.
        return BlockDefinition{block,
                               draw,
                               {variableAttribute("NAME", "リレー名", nameAt, 1.5),
                                connectionPoint("P1", "1", {0.0, 0.0}), connectionPoint("P2", "2", second)},
                               0};
    };
    blocks.push_back(contact("ACON2", drawVerticalAContact, {1.5, -4.6}, {0.0, -8.0}));
    blocks.push_back(contact("BCON2", drawVerticalBContact, {2.2, -4.6}, {0.0, -8.0}));
    for (auto [block, draw] : {std::pair<const char*, Draw>{"THRA1", drawThermalAContact},
                               {"THRB1", drawThermalBContact},
                               {"TMRA1", drawTimerAContact},
                               {"TMRB1", drawTimerBContact}}) {
        // NAME sits at y 4.4, above the thermal and timer marks, which reach up to y 3.6.
        blocks.push_back(contact(block, draw, {1.0, 4.4}, {8.0, 0.0}));
    }

    // Attributes sit right of or below each outline: MCCB3 at x 23 past its third pole at 20, PSU1
    // at 15.5 past the box edge 14, MOTOR3 at 19.5 beside the circle, which ends at x 18.
    blocks.push_back({"MCCB3", drawBreaker, {name({23.0, -3.0}, 2.0), text("RATING", "定格", {23.0, -6.0})}, 0});
    blocks.push_back({"CP2", drawProtector, {name({0.5, 2.5}), text("RATING", "定格", {0.5, -11.5})}, 0});
    blocks.push_back({"TRANS1", drawTransformer, {name({0.0, 2.5}), text("RATING", "定格", {0.0, -11.5})}, 0});
    blocks.push_back({"PSU1", drawPowerSupply, {name({15.5, -10.0}), text("RATING", "定格", {15.5, -13.0})}, 0});
    blocks.push_back({"MOTOR3", drawMotor, {name({19.5, -13.0}, 2.0), text("KW", "出力", {19.5, -16.5})}, 0});
    for (auto [block, draw] : {std::pair<const char*, Draw>{"PBA1", drawPushButtonA},
                               {"PBB1", drawPushButtonB},
                               {"LSA1", drawLimitSwitch}}) {
        blocks.push_back({block, draw, {name({5.6, 2.6}), text("LABEL", "名称", {0.0, -3.0})}, 0});
    }
    blocks.push_back({"LAMP1", drawLamp, {name({1.0, 3.5}), text("COLOR", "色", {1.0, -4.8})}, 0});
    blocks.push_back({"SOL1", drawSolenoid, {name({1.0, 3.0}), text("LABEL", "名称", {0.0, -3.8})}, 0});
    blocks.push_back({"EARTH", drawEarth, {}, 0});
    return blocks;
}

std::vector<LayerDefinition> panelLayers()
{
    // Appends to the schematic list, so the LAYER table lists the schematic layers first.
    std::vector<LayerDefinition> layers = schematicLayers();
    layers.push_back({"NOTE", 3, false});
    layers.push_back({"PANEL", 1, false});
    return layers;
}

} // namespace torvane::bench::detail
