// Internal to the automation client: what the role wrappers of one document share, and the
// factories that wrap returned objects in their roles.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "cad/cad.h"
#include "com/automation.h"

namespace torvane::com {

// Entity kinds by the object's class name; Other offers the entity role only.
enum class EntityKind { Other, Line, BlockRef, Polyline, Text };
EntityKind entityKindOf(const std::string& objectName);

// One open document as its wrappers see it: its automation object, and what they have read of
// it. A document handle serves one command's run, so what it keeps is asked of the server once
// per run:
// - the base points of the block definitions, and the collection of selection sets;
// - per object id, the class of the entity (it never changes) and, until the document's next
//   interactive step (a pick, while which the user may edit the drawing), where a line or a
//   block reference lies: the commands move no entity, they only add entities and change
//   attribute texts, which are always read anew.
struct DocumentContext {
    struct LineEnds {
        std::optional<cad::Point> start;
        std::optional<cad::Point> end;
    };

    explicit DocumentContext(Dispatch documentObject) : document(std::move(documentObject)) {}

    Dispatch document;
    std::map<std::string, cad::Point> blockOrigins;
    std::unordered_map<cad::ObjectId, EntityKind> kinds;
    std::unordered_map<cad::ObjectId, LineEnds> lineEnds;
    std::unordered_map<cad::ObjectId, cad::Point> insertionPoints;

    // The base point of the named block definition, read once per name.
    cad::Point blockOrigin(const std::string& blockName);
    // The document's selection sets (one SelectionSets call per handle).
    const Dispatch& selectionSets();
    // The entity with that id, seen under interfaceName (one ObjectIdToObject call).
    Dispatch objectOfId(cad::ObjectId id, std::string interfaceName);
    // Before an interactive step: places are read anew afterwards.
    void forgetPlaces();

private:
    Dispatch selectionSets_;
};

// Wraps an entity. Its class is asked (one ObjectName call, after its id) when a role is first
// asked for, unless the document knows it by the id. Without an object (only an id the document
// has seen), the object is fetched by its id when a call needs it.
std::unique_ptr<cad::Entity> makeEntity(Dispatch object, std::shared_ptr<DocumentContext> document,
                                        std::optional<cad::ObjectId> id = {});
// Wraps an object whose kind is known (and its id, when read already).
std::unique_ptr<cad::Entity> makeEntityOfKind(EntityKind kind, Dispatch object,
                                              std::shared_ptr<DocumentContext> document,
                                              std::optional<cad::ObjectId> id = {});
std::unique_ptr<cad::Polyline> makePolyline(Dispatch object, std::shared_ptr<DocumentContext> document);
std::unique_ptr<cad::Text> makeText(Dispatch object, std::shared_ptr<DocumentContext> document);
std::unique_ptr<cad::Document> makeDocument(Dispatch document);
// The automation object of a document made by makeDocument; nullptr for any other document.
const Dispatch* automationObjectOf(const cad::Document& document);
// The automation object of a selection set of such a document; nullptr for any other set.
const Dispatch* automationObjectOf(const cad::SelectionSet& set);

// Object ids as the server hands them out (VT_I4 or VT_I8, the type noted in the session) and
// back in the type they came in.
cad::ObjectId objectIdOf(const VARIANT& v, Session& session);
Variant objectIdArgument(cad::ObjectId id, const Session& session);

// Brings the application's main window to the front before an interactive pick.
void bringApplicationToFront(const Session& session);

} // namespace torvane::com
