#include "cad/drawing_queries.h"

#include <exception>
#include <utility>

namespace torvane {

std::unique_ptr<cad::SelectionSet> emptySelectionSet(cad::Document& document, const std::string& name)
{
    std::unique_ptr<cad::SelectionSets> sets = document.selectionSets();
    const int count = sets->count();
    for (int i = 0; i < count; ++i) {
        if (sets->item(i)->name() == name) {
            std::unique_ptr<cad::SelectionSet> set = sets->item(i);
            set->clear();
            return set;
        }
    }
    return sets->add(name);
}

SelectionSetGuard::~SelectionSetGuard()
{
    if (!set_)
        return;
    try {
        set_->erase();
    } catch (const std::exception&) {
        // Already on an error path or at the end of a routine: the set is left behind, and the
        // next emptySelectionSet of that name empties and reuses it.
    }
}

void SelectionSetGuard::erase()
{
    std::unique_ptr<cad::SelectionSet> set = std::move(set_);
    if (set)
        set->erase();
}

} // namespace torvane
