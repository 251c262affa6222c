/*
 * Locates an entity for messages by its hexadecimal id, plus its handle and file line when the
 * engine knows them.
 */
#include "cli/entity_place.h"

#include "wires/wire_scan.h"

namespace torvane::cli {

EntityPlace placeOf(const engine::EmbeddedApplication& app, int document, cad::ObjectId id)
{
    // Handle and line stay empty and 0 when the engine has no place for the id.
    EntityPlace place{formatObjectIdHex(id), {}, 0};
    if (const auto inFile = app.entityPlace(document, id)) {
        place.handle = inFile->handle;
        place.line = inFile->line;
    }
    return place;
}

std::string shortPlace(const EntityPlace& place)
{
    return place.handle.empty() ? "#" + place.id : place.handle;
}

} // namespace torvane::cli
