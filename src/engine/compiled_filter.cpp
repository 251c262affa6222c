/*
 * Turns a selection filter's entries into wildcard pattern lists by group code and tests entities
 * of one drawing against them. The constructor sorts each entry by its code and rejects any other
 * code. matches tests colours first, then type, layer and block name, and stops at the first
 * failure. Pattern verdicts are kept per type id, layer index and block-name id as -1 unknown, 0
 * fail and 1 pass, in vectors grown on demand, so each name is matched at most once.
 */
#include "engine/compiled_filter.h"

#include "dxf/drawing.h"
#include "shell/error.h"

namespace torvane::engine {
namespace {

// Grows the vector with -1 so ids not yet seen read as unknown. Id 5 on a vector of size 2 grows
// it to 6 entries.
signed char& verdictOf(std::vector<signed char>& verdicts, std::size_t id)
{
    if (id >= verdicts.size())
        verdicts.resize(id + 1, -1);
    return verdicts[id];
}

// Every pattern of one code must match, so two layer entries narrow the selection rather than
// widen it.
bool matchesAll(const std::vector<geom::WildcardPattern>& patterns, const std::string& text)
{
    for (const auto& p : patterns)
        if (!p.matches(text))
            return false;
    return true;
}

} // namespace

CompiledFilter::CompiledFilter(const cad::Filter& filter)
{
    const std::vector<std::int16_t>& codes = filter.codes();
    const std::vector<std::string>& values = filter.values();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& value = values[i];
        switch (codes[i]) {
        case 0:
            types_.emplace_back(value);
            break;
        case 2:
            names_.emplace_back(value);
            break;
        case 8:
            layers_.emplace_back(value);
            break;
        case 62:
            colours_.push_back(cad::filterColour(value));
            break;
        default:
            throw CadError("selection filter: group code " + std::to_string(codes[i]) +
                           " is not supported (only 0, 2, 8 and 62)");
        }
    }
}

bool CompiledFilter::matches(const dxf::Drawing& drawing, std::size_t entity)
{
    // Each colour entry must equal the entity's colour, so two different colours match no entity.
    for (int colour : colours_)
        if (drawing.entityColour(entity) != colour)
            return false;
    if (!types_.empty() && !typeMatches(drawing, entity))
        return false;
    if (!layers_.empty() && !layerMatches(drawing, entity))
        return false;
    return names_.empty() || nameMatches(drawing, entity);
}

bool CompiledFilter::typeMatches(const dxf::Drawing& drawing, std::size_t entity)
{
    signed char& verdict = verdictOf(typeVerdict_, drawing.entityTypeId(entity));
    if (verdict < 0)
        verdict = matchesAll(types_, drawing.entityType(entity)) ? 1 : 0;
    return verdict == 1;
}

bool CompiledFilter::layerMatches(const dxf::Drawing& drawing, std::size_t entity)
{
    const std::optional<std::size_t> layer = drawing.entityLayerIndex(entity);
    // An entity without a layer index is matched afresh each time, with no verdict kept.
    if (!layer)
        return matchesAll(layers_, drawing.entityLayer(entity));
    signed char& verdict = verdictOf(layerVerdict_, *layer);
    if (verdict < 0)
        verdict = matchesAll(layers_, drawing.entityLayer(entity)) ? 1 : 0;
    return verdict == 1;
}

bool CompiledFilter::nameMatches(const dxf::Drawing& drawing, std::size_t entity)
{
    // Block-name entries can only be passed by INSERT entities; any other entity fails them.
    if (drawing.entityKind(entity) != dxf::EntityKind::Insert)
        return false;
    signed char& verdict = verdictOf(nameVerdict_, drawing.blockNameId(entity));
    if (verdict < 0)
        verdict = matchesAll(names_, drawing.blockName(entity)) ? 1 : 0;
    return verdict == 1;
}

} // namespace torvane::engine
