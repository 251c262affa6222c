// The document indexes the lists keep in their hidden cells (decimal, several joined by ","),
// read back and renumbered when a document closes.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// A decimal document index; -1 when the text is not one.
int readDocumentIndex(std::string_view text);

// The cell after the document at closedIndex closed: its entries become -1 (no document) and
// those of the documents after it move up by one, as the documents do. Other entries stay.
std::string renumberDocumentsAfterClose(const std::string& cell, int closedIndex);

} // namespace torvane
