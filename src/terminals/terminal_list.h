// The terminal list as data and as the grid of tab "端子番号": a picked terminal's row written into
// the grid, the rows read back as data (the list is edited by hand between picks, so the grid is
// its store), and the terminal block each picked row came from, kept in the row's object slot of
// its シート cell so that it moves with the row.
#pragma once

#include <string>
#include <vector>

#include "cad/cad.h"
#include "commands/list_documents.h"
#include "shell/text_grid.h"

namespace torvane {

// One row of the terminal list as data.
struct TerminalEntry {
    int row = 0; // its place in the list, 1 for the first
    std::string sheet;
    std::string number;
    std::string line1; // 記名１
    std::string line2; // 記名２
    bool marked = false;
};

// Row `row` of the list: No. is the row, the number split into 記名１ and 記名２; the block it
// came from (document index, object id) is kept with the row, none when id is 0.
void writeTerminalRow(TextGrid& terminalList, int row, const std::string& sheet, const std::string& number,
                      ListedEntity terminal);

// The list's data rows as data; none for an empty list (one data row without any text).
std::vector<TerminalEntry> terminalEntries(const TextGrid& terminalList);

// Keeps the block with the row (an unnamed one: none).
void setListedTerminal(TextGrid& terminalList, int row, ListedEntity terminal);
// The terminal block a row came from; unnamed for a row written by hand or left blank.
ListedEntity listedTerminal(const TextGrid& terminalList, int row);
// The terminal blocks of the numbered rows, by document.
ObjectsByDocument listedTerminals(const TextGrid& terminalList);
// After the document at closedIndex closed: its rows keep no block, and those of the documents
// after it move up by one, as the documents do.
void forgetDocumentInTerminalList(TextGrid& terminalList, int closedIndex);

} // namespace torvane
