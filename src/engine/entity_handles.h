// The entities of a document as the CAD interface hands them out: a line, a block reference with
// its attributes, a polyline, a text, or a plain entity. Each is a small handle naming the
// document and the entity index; used after its document was closed it throws CadError.
#pragma once

#include <cstddef>
#include <memory>

#include "cad/cad.h"
#include "engine/document_state.h"

namespace torvane::engine {

// The handle of the entity's role, by its kind (the document must be open).
std::unique_ptr<cad::Entity> makeEntity(const DocumentRef& doc, std::size_t entity);
// The handles of a polyline and a text (added through the model space).
std::unique_ptr<cad::Polyline> makePolyline(const DocumentRef& doc, std::size_t entity);
std::unique_ptr<cad::Text> makeText(const DocumentRef& doc, std::size_t entity);

} // namespace torvane::engine
