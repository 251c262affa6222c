// Named selection sets as the commands use them: one set per routine, obtained empty and
// deleted again on every path.
#pragma once

#include <memory>
#include <string>

#include "cad/cad.h"

namespace torvane {

// An empty selection set of the document with exactly that name: an existing set of the name
// (case-sensitive) is emptied and reused, otherwise a new set is added.
std::unique_ptr<cad::SelectionSet> emptySelectionSet(cad::Document& document, const std::string& name);

// Deletes a named selection set from its document when it goes out of scope, on every path.
class SelectionSetGuard {
public:
    explicit SelectionSetGuard(std::unique_ptr<cad::SelectionSet> set) : set_(std::move(set)) {}
    ~SelectionSetGuard();
    SelectionSetGuard(const SelectionSetGuard&) = delete;
    SelectionSetGuard& operator=(const SelectionSetGuard&) = delete;

    cad::SelectionSet& operator*() const { return *set_; }
    cad::SelectionSet* operator->() const { return set_.get(); }
    // Deletes the set now; an error of the CAD propagates.
    void erase();

private:
    std::unique_ptr<cad::SelectionSet> set_;
};

} // namespace torvane
