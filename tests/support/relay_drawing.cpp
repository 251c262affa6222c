/*
 * Builds relay schematic sheets on top of TestDrawing. The constructor defines the coil and
 * contact blocks and the title. coil and contact then insert references, and contact also draws
 * short wires carrying wire-number blocks from the contact's connection points. Each method
 * returns the object so calls can be chained.
 */
#include "support/relay_drawing.h"

namespace torvane::testing {

// Markers are named P1, P2, … in point order, each 0.5 high, with its ordinal as the constant
// value; two points give P1 = "1" and P2 = "2".
std::vector<AttDef> contactMarkers(const std::vector<std::pair<double, double>>& points, const std::string& layer)
{
    std::vector<AttDef> markers;
    int n = 0;
    for (const auto& [x, y] : points) {
        ++n;
        markers.push_back({"P" + std::to_string(n), x, y, 0.5, std::to_string(n), layer});
    }
    return markers;
}

RelayDrawing::RelayDrawing(const std::string& sheet)
{
    // COIL is a 6 × 4 rectangle centred on its insertion point, with four non-constant attribute
    // definitions.
    drawing.block("COIL", {{-3, -2, 3, -2}, {3, -2, 3, 2}, {3, 2, -3, 2}, {-3, 2, -3, -2}},
                  {{"NAME", -2, 3, 1, "", "0"},
                   {"SPEC", -2, -4, 1, "", "0"},
                   {"TYPE", 4, 0, 1, "", "0"},
                   {"TYPE1", 4, -1.5, 1, "", "0"}});
    for (const char* name : {"ACON", "BCON"}) {
        std::vector<AttDef> defs = {{"NAME", 2, 5, 1, "", "0"}};
        // Both contact kinds get markers at 0,0 and at 0,ContactHeight.
        for (AttDef& m : contactMarkers({{0, 0}, {0, ContactHeight}}))
            defs.push_back(m);
        // The contact's lines run only from 0.6 to 9.4, leaving short gaps at both connection
        // points.
        drawing.block(name, {{0, 0.6, 0, 3}, {0, 3, 1.5, 7}, {0, 7, 0, 9.4}}, defs);
    }
    if (!sheet.empty())
        drawing.title(sheet);
}

RelayDrawing& RelayDrawing::coil(double x, double y, const std::string& relay, const std::string& breakdown,
                                 std::vector<Attrib> more)
{
    // NAME and SPEC come first, then the extra attributes in the order given.
    std::vector<Attrib> attribs = {{"NAME", relay}, {"SPEC", breakdown}};
    attribs.insert(attribs.end(), more.begin(), more.end());
    drawing.insert("COIL", x, y, attribs);
    return *this;
}

RelayDrawing& RelayDrawing::contact(const std::string& block, double x, double y, const std::string& relay,
                                    const std::string& bottom, const std::string& top)
{
    drawing.insert(block, x, y, {{"NAME", relay}});
    // The bottom wire runs 10 down from the insertion point, with its number block at the midpoint
    // turned 90 degrees. The top wire does the same upward from ContactHeight.
    if (!bottom.empty())
        drawing.line(x, y, x, y - 10).wireNumberBlock(x, y - 5, bottom, 90);
    if (!top.empty())
        drawing.line(x, y + ContactHeight, x, y + ContactHeight + 10)
            .wireNumberBlock(x, y + ContactHeight + 5, top, 90);
    return *this;
}

} // namespace torvane::testing
