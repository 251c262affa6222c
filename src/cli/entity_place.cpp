#include "cli/entity_place.h"

#include "dxf/drawing.h"
#include "wires/wire_scan.h"

namespace torvane::cli {

EntityPlace placeOf(const engine::EmbeddedApplication& app, int document, cad::ObjectId id)
{
    EntityPlace place{formatObjectIdHex(id), {}, 0};
    const dxf::Drawing& d = app.drawing(document);
    // The engine's ids count the drawing's entities from 1.
    if (id >= 1 && static_cast<std::size_t>(id) <= d.entityCount()) {
        const std::size_t entity = static_cast<std::size_t>(id - 1);
        place.handle = d.entityHandle(entity);
        place.line = d.entityLine(entity);
    }
    return place;
}

std::string shortPlace(const EntityPlace& place)
{
    return place.handle.empty() ? "#" + place.id : place.handle;
}

} // namespace torvane::cli
