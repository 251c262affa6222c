// Queries shared by the three lists: named selection sets, the sheet number of a drawing, the
// text of a terminal block, and the row sort of a grid.
#pragma once

#include <memory>
#include <string>

#include "cad/cad.h"
#include "settings/settings.h"
#include "shell/text_grid.h"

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

// The sheet number from the drawing's title block (settings SHLAY, SHNAME, SHATT), or "".
// The layer "TITLE" is unlocked for the query and its lock flag restored afterwards, also when
// the query fails.
std::string readSheetNumber(cad::Document& document, const Settings& settings);

// The terminal text of a block: the value of its TBATT attribute, with the value of a TBATT1
// attribute that follows it appended; "" when there is none.
std::string readTerminalText(cad::BlockRef& block, const Settings& settings);

// Sorts the data rows (1 .. rowCount-1) by the texts of one or two key columns (-1: unused),
// compared by UTF-16 code units, with the exchange order the merge of equal keys relies on.
void sortGridRows(TextGrid& grid, int firstKeyColumn, int secondKeyColumn);

}  // namespace torvane
