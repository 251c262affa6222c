// Internal to the automation client: what the role wrappers of one document share, and the
// factories that wrap returned objects in their roles.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cad/cad.h"
#include "com/automation.h"

namespace torvane::com {

// One open document as its wrappers see it: its automation object and the base points of the
// block definitions read so far.
struct DocumentContext {
    Dispatch document;
    std::map<std::string, cad::Point> blockOrigins;

    // The base point of the named block definition, read once per name.
    cad::Point blockOrigin(const std::string& blockName);
};

// Entity kinds by the object's class name; Other offers the entity role only.
enum class EntityKind { Other, Line, BlockRef, Polyline, Text };
EntityKind entityKindOf(const std::string& objectName);

// Wraps an entity; its class name is asked (one ObjectName call) when a role is first asked for.
std::unique_ptr<cad::Entity> makeEntity(Dispatch object, std::shared_ptr<DocumentContext> document);
// Wraps an object whose kind is known (and its id, when read already).
std::unique_ptr<cad::Entity> makeEntityOfKind(EntityKind kind, Dispatch object,
                                              std::shared_ptr<DocumentContext> document,
                                              std::optional<cad::ObjectId> id = {});
std::unique_ptr<cad::Polyline> makePolyline(Dispatch object, std::shared_ptr<DocumentContext> document);
std::unique_ptr<cad::Text> makeText(Dispatch object, std::shared_ptr<DocumentContext> document);
std::unique_ptr<cad::Document> makeDocument(Dispatch document);

// Object ids as the server hands them out (VT_I4 or VT_I8, the type noted in the session) and
// back in the type they came in.
cad::ObjectId objectIdOf(const VARIANT& v, Session& session);
Variant objectIdArgument(cad::ObjectId id, const Session& session);

// Brings the application's main window to the front before an interactive pick.
void bringApplicationToFront(const Session& session);

} // namespace torvane::com
