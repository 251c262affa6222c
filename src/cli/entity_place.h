// Where an entity of a drawing opened by the CLI is, as a CAD user finds it again: its handle and
// the line of the file it starts on.
#pragma once

#include <cstdint>
#include <string>

#include "cad/cad.h"
#include "engine/engine.h"

namespace torvane::cli {

struct EntityPlace {
    std::string id;     // the object id as the wire list writes it (hexadecimal)
    std::string handle; // empty when the drawing has no handles
    std::int64_t line = 0;
};

EntityPlace placeOf(const engine::EmbeddedApplication& app, int document, cad::ObjectId id);

// The handle, or "#" and the id when there is none.
std::string shortPlace(const EntityPlace& place);

} // namespace torvane::cli
