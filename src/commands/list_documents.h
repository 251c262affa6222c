// The entities the lists name by document index and object id, and the document indexes they
// keep in their hidden cells (decimal, several joined by ","), read back and renumbered when a
// document closes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"

namespace torvane {

// An entity a row of a list names by document index and object id.
struct ListedEntity {
    int document = -1;
    cad::ObjectId id = 0;
    // Names an entity of an open document: an index that is a number, an id above 0.
    bool named() const { return document >= 0 && id > 0; }
};

// Object ids by document index.
using ObjectsByDocument = std::map<int, std::vector<cad::ObjectId>>;

// A decimal document index; -1 when the text is not one.
int readDocumentIndex(std::string_view text);

// The cell after the document at closedIndex closed: its entries become -1 (no document) and
// those of the documents after it move up by one, as the documents do. Other entries stay.
std::string renumberDocumentsAfterClose(const std::string& cell, int closedIndex);

} // namespace torvane
