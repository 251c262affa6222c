/*
 * Wraps a document's shared set data in handles that check the document before every use. Each
 * EmbeddedSelectionSet holds a DocumentRef and a shared pointer to its SetData, and nearly every
 * call first goes through live(), which raises when the document is closed or the set erased. The
 * selection methods look up the document's query cache for the filter and pass it to selectAll,
 * selectWindow or selectByPolygon, and selectOnScreen asks the interactive port instead.
 * EmbeddedSelectionSets lists and creates sets on the document and rejects duplicate names.
 * EmbeddedPreparedQuery checks its mode once, holds its own prepared cache and polygon scratch,
 * and runs only on sets of its own document.
 */
#include "engine/selection_sets.h"

#include <algorithm>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/entity_handles.h"

namespace torvane::engine {

// --- One set ------------------------------------------------------------------------------------

SetData& EmbeddedSelectionSet::live() const
{
    // The document is checked first, so a closed document raises before the set's erased flag is
    // read.
    doc_.live();
    if (set_->erased)
        raise([this] { return "selection set " + set_->name + " has been deleted"; });
    return *set_;
}

std::uint32_t EmbeddedSelectionSet::member(int index) const
{
    const SetData& s = live();
    // Negative and too large indexes both raise: a set of three members rejects index 3 with "no
    // member 3 (it has 3)".
    if (index < 0 || static_cast<std::size_t>(index) >= s.members.size())
        raise([&] {
            return "selection set " + s.name + ": no member " + std::to_string(index) + " (it has " +
                   std::to_string(s.members.size()) + ")";
        });
    return s.members[static_cast<std::size_t>(index)];
}

std::unique_ptr<cad::Entity> EmbeddedSelectionSet::item(int index) const
{
    return makeEntity(doc_, member(index));
}

cad::ObjectId EmbeddedSelectionSet::itemId(int index) const
{
    return objectIdOf(member(index));
}

void EmbeddedSelectionSet::erase()
{
    // live() runs first so that erasing a set already deleted raises; std::erase drops it from
    // doc.sets by pointer, while this handle's shared pointer keeps the data alive.
    live();
    DocumentState& doc = doc_.live();
    doc.keepDeleted(set_);
    std::erase(doc.sets, set_);
}

void EmbeddedSelectionSet::select(cad::SelectMode mode, const std::optional<cad::Point>& c1,
                                  const std::optional<cad::Point>& c2, const cad::Filter& filter)
{
    SetData& s = live();
    DocumentState& doc = doc_.live();
    // All uses neither corner, so c1 and c2 may be empty here.
    if (mode == cad::SelectMode::All) {
        selectAll(doc, s, doc.cacheOf(filter));
        return;
    }
    // Fence and crossing polygon go through selectByPolygon, so every mode but All and Window
    // raises here.
    if (mode != cad::SelectMode::Window)
        throw CadError("selection mode " + std::to_string(static_cast<int>(mode)) +
                       " needs a point list (fence or crossing polygon)");
    if (!c1 || !c2)
        throw CadError("window selection needs two corner points");
    selectWindow(doc, s, doc.cacheOf(filter), *c1, *c2, useIndex_);
}

void EmbeddedSelectionSet::selectByPolygon(cad::SelectMode mode, const cad::PointList& points,
                                           const cad::Filter& filter)
{
    SetData& s = live();
    DocumentState& doc = doc_.live();
    PolygonScratch scratch;
    engine::selectByPolygon(doc, s, doc.cacheOf(filter), mode, points, scratch, useIndex_);
}

void EmbeddedSelectionSet::selectOnScreen(const cad::Filter& filter)
{
    SetData& s = live();
    // The set is checked before the port, so a deleted set raises even when there is no port;
    // without one nothing is added.
    if (!port_)
        return;
    DocumentState& doc = doc_.live();
    QueryCache& cache = doc.cacheOf(filter);
    for (cad::ObjectId id : port_->pickEntities(doc.documentIndex, filter)) {
        // The port may have closed documents or changed the order while the user picked.
        DocumentState& now = doc_.live();
        const std::size_t entity = now.entityOf(id);
        // Picked entities that fail the filter are dropped without an error.
        if (cache.matches(*now.drawing, entity))
            s.add(static_cast<std::uint32_t>(entity));
    }
}

// --- The sets of a document ---------------------------------------------------------------------

std::unique_ptr<cad::SelectionSet> EmbeddedSelectionSets::item(int index) const
{
    const DocumentState& doc = doc_.live();
    if (index < 0 || static_cast<std::size_t>(index) >= doc.sets.size())
        throw CadError("no selection set " + std::to_string(index));
    return std::make_unique<EmbeddedSelectionSet>(doc_, doc.sets[static_cast<std::size_t>(index)], useIndex_, port_);
}

std::unique_ptr<cad::SelectionSet> EmbeddedSelectionSets::add(const std::string& name)
{
    DocumentState& doc = doc_.live();
    // Names compare exactly, and a duplicate raises before any set is created.
    for (const auto& s : doc.sets)
        if (s->name == name)
            throw CadError("a selection set named " + name + " already exists");
    std::shared_ptr<SetData> set = doc.newSet(name);
    doc.sets.push_back(set);
    return std::make_unique<EmbeddedSelectionSet>(doc_, std::move(set), useIndex_, port_);
}

// --- Prepared queries ---------------------------------------------------------------------------

EmbeddedPreparedQuery::EmbeddedPreparedQuery(const DocumentRef& doc, cad::SelectMode mode, const cad::Filter& filter,
                                             bool useIndex)
    : doc_(doc), mode_(mode), useIndex_(useIndex)
{
    // Checking the mode here means the default branch of run only ever sees fence and crossing
    // polygon.
    switch (mode) {
    case cad::SelectMode::Window:
    case cad::SelectMode::Fence:
    case cad::SelectMode::CrossingPolygon:
    case cad::SelectMode::All:
        break;
    default:
        throw CadError("selection mode " + std::to_string(static_cast<int>(mode)) + " is not known");
    }
    cache_ = doc_.live().preparedCache(filter);
}

void EmbeddedPreparedQuery::run(cad::SelectionSet& set, const cad::PointList& points)
{
    DocumentState& doc = doc_.live();
    // The class is final, so comparing the type tells what a dynamic_cast across the set's two
    // bases would, for a fraction of the cost (the cast took 4% of a wire scan's instructions).
    auto* target = typeid(set) == typeid(EmbeddedSelectionSet) ? static_cast<EmbeddedSelectionSet*>(&set) : nullptr;
    // Only a set of this engine on the same document passes; documents are compared by the pointer
    // that get() returns.
    if (target == nullptr || target->document().get() != doc_.get())
        throw CadError(doc.drawing->fileName() + ": a prepared query runs on selection sets of its own document");
    SetData& members = target->live();
    switch (mode_) {
    case cad::SelectMode::Window:
        // All ignores the points, and a window needs exactly two.
        if (points.size() != 2)
            throw CadError("a window selection takes two corners");
        selectWindow(doc, members, *cache_, points[0], points[1], useIndex_);
        return;
    case cad::SelectMode::All:
        selectAll(doc, members, *cache_);
        return;
    default:
        // Fence and crossing polygon reuse scratch_, so repeated runs work in the same buffers.
        engine::selectByPolygon(doc, members, *cache_, mode_, points, scratch_, useIndex_);
        return;
    }
}

} // namespace torvane::engine
