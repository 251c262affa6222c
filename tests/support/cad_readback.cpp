/*
 * Helpers that read a command's results back through the CAD interface. selectAll gathers every
 * entity matching a filter through a temporary named selection set, and blockAt searches its
 * results for an insert at a given point.
 */
#include "support/cad_readback.h"

#include <gtest/gtest.h>

#include "cad/drawing_queries.h"

namespace torvane::testing {

std::vector<std::unique_ptr<cad::Entity>> selectAll(cad::Document& document, const cad::Filter& filter)
{
    // The set is erased explicitly once its items have been taken.
    SelectionSetGuard set(emptySelectionSet(document, "SSTESTREAD"));
    set->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter);
    std::vector<std::unique_ptr<cad::Entity>> entities;
    for (int k = 0; k < set->count(); ++k)
        entities.push_back(set->item(k));
    set.erase();
    return entities;
}

std::string attributeOf(cad::BlockRef& block, const std::string& tag)
{
    for (const auto& attribute : block.attributes())
        if (attribute->tag() == tag)
            return attribute->text();
    return "<none>";
}

cad::ObjectId blockAt(cad::Document& document, const std::string& block, double x, double y)
{
    cad::Filter filter;
    // Group code 0 selects the entity type and group code 2 the block name.
    filter.add(0, "INSERT").add(2, block);
    for (const auto& entity : selectAll(document, filter)) {
        const cad::Point p = cad::requireBlockRef(*entity).insertionPoint();
        // Coordinates must match exactly, so only points placed at exactly these values are found.
        if (p.x == x && p.y == y)
            return entity->objectId();
    }
    // ADD_FAILURE marks the test failed but lets it go on, so the caller receives 0.
    ADD_FAILURE() << "no " << block << " at " << x << "," << y;
    return 0;
}

} // namespace torvane::testing
