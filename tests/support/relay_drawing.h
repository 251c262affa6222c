// Schematic sheets with relays for the tally tests: coil and contact blocks on the layer WIRE,
// contacts with their two connection points marked by constant attribute definitions on
// "ORG_SYM", and wiring with wire numbers at the contact ends.
#pragma once

#include <string>
#include <vector>

#include "support/test_drawing.h"

namespace torvane::testing {

// A contact of height 10: connection points at its insertion point and 10 above it.
inline constexpr double ContactHeight = 10.0;

class RelayDrawing {
public:
    // Blocks COIL (attribute definitions NAME, SPEC, TYPE, TYPE1), ACON and BCON (NAME and the
    // markers P1 at 0,0 and P2 at 0,10), and the sheet number in the title block when given.
    explicit RelayDrawing(const std::string& sheet = "");

    // A coil named relay; SPEC holds the breakdown; further attributes follow it.
    RelayDrawing& coil(double x, double y, const std::string& relay, const std::string& breakdown = "",
                       std::vector<Attrib> more = {});
    // A contact block of the given name; bottom and top give the wire numbers of short vertical
    // wires drawn from its two connection points (none when empty).
    RelayDrawing& contact(const std::string& block, double x, double y, const std::string& relay,
                          const std::string& bottom = "", const std::string& top = "");
    RelayDrawing& a(double x, double y, const std::string& relay, const std::string& bottom = "",
                    const std::string& top = "")
    {
        return contact("ACON", x, y, relay, bottom, top);
    }
    RelayDrawing& b(double x, double y, const std::string& relay, const std::string& bottom = "",
                    const std::string& top = "")
    {
        return contact("BCON", x, y, relay, bottom, top);
    }

    TestDrawing drawing;
};

// Marker definitions of a contact block: constant attribute definitions at the given points.
std::vector<AttDef> contactMarkers(const std::vector<std::pair<double, double>>& points,
                                   const std::string& layer = "ORG_SYM");

} // namespace torvane::testing
