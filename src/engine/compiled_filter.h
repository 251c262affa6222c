// A selection filter made ready for one drawing: its wildcard patterns built once, and their
// verdicts kept per layer, type name and block name, so that each name is matched once however
// many entities carry it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "geometry/wildcard.h"

namespace torvane::dxf {
class Drawing;
}

namespace torvane::engine {

class CompiledFilter {
public:
    // CadError for a group code other than 0, 2, 8 and 62, or a colour that is not a number.
    explicit CompiledFilter(const cad::Filter& filter);

    // True when the entity of the drawing passes every entry. The verdicts kept belong to one
    // drawing: a compiled filter is asked about the entities of that drawing only.
    bool matches(const dxf::Drawing& drawing, std::size_t entity);

private:
    bool typeMatches(const dxf::Drawing& drawing, std::size_t entity);
    bool layerMatches(const dxf::Drawing& drawing, std::size_t entity);
    bool nameMatches(const dxf::Drawing& drawing, std::size_t entity);

    std::vector<geom::WildcardPattern> types_, names_, layers_;
    std::vector<int> colours_;
    std::vector<signed char> layerVerdict_, typeVerdict_, nameVerdict_;
};

} // namespace torvane::engine
