// The wire list as data and as the grid of tab "線番": the typed entries a scan gives, their sort
// and merge, the grid rows rendered from them (hidden id columns included), and the reading of
// those hidden cells back for navigation once the user edited or the program reopened the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "commands/list_documents.h"
#include "net/trace_state.h"
#include "shell/text_grid.h"
#include "shell/user_text.h"

namespace torvane {

// One net of the wire list: the document it is in (its index in the collection), its sheet
// number, the line the scan started it from, and the blocks that gave its number, in the order
// found (a block met from two lines of the net is there twice).
struct WireNet {
    std::int32_t document = 0;
    cad::ObjectId line = 0;
    std::vector<WireNumberBlock> numberBlocks;
    std::string sheet;
};

// One net as the scan found it, before the sort: its running number (1 for the first net), its
// wire-number text (may be empty) and the markers it needs (2 per junction mark, plus 2).
struct ScannedWireNet {
    int row = 0;
    std::string number;
    long long markers = 0;
    WireNet net;
};

// One row of the wire list as data.
struct WireEntry {
    std::string number;
    // The sheet numbers of its nets, as the シート cell lists them: split by the comma-text rule
    // and, when more than one, sorted as texts without case and made distinct.
    std::vector<std::string> sheets;
    // The running numbers of its nets, as the No. cell lists them (sorted as texts: 10 before 9).
    std::vector<int> rows;
    // The tube markers to make (作成数): the nets' counts summed, less 2 per merge.
    long long markers = 0;
    // Its nets, in the order the merge joined them (the order of the hidden columns).
    std::vector<WireNet> nets;
};

// The scanned nets sorted by wire number (the row sort's order) and merged where neighbours
// carry the same non-empty number.
std::vector<WireEntry> sortAndMergeWireNets(const std::vector<ScannedWireNet>& nets);

// The list into the grid laid out by layOutWireList: one row per entry (at least one, empty),
// current row 1.
void writeWireList(const std::vector<WireEntry>& entries, TextGrid& wireList);
// The nets one row each, in scan order, unsorted and unmerged: what a scan that failed leaves.
void writeScannedWireNets(const std::vector<ScannedWireNet>& nets, TextGrid& wireList);

// Merges adjacent rows of equal wire number (bottom up), then tidies the sheet and row lists:
// the merge as it works on a grid whose rows were written one per net.
void mergeWireRows(TextGrid& grid);

// An object id as the wire list stores it: upper-case hex, at least 8 digits; a negative 32-bit
// id as its two's complement.
std::string formatObjectIdHex(cad::ObjectId id);
// What formatObjectIdHex writes, read back: up to 8 digits as a signed 32-bit number (so
// "FFFFFFFE" is -2), 9 to 16 as a 64-bit one. Nothing for any other text.
std::optional<cad::ObjectId> readObjectIdHex(std::string_view text);

// Which pair of hidden columns of the wire list: the start lines of the nets (DocID, ObjectID)
// or the wire-number blocks (DocId, SenbanID).
enum class WireListPart { StartLines, NumberBlocks };

// The entities a row lists in that pair of columns, in order; an entry whose document or id
// cannot be read is there unnamed (see ListedEntity::named), so positions keep their meaning.
// The pairs end with the shorter of the two lists.
std::vector<ListedEntity> wireListEntities(const TextGrid& wireList, int row, WireListPart part);

// After the document at closedIndex closed: the rows' entries of it name no document, and those
// of the documents after it move up by one, as the documents do.
void forgetDocumentInWireList(TextGrid& wireList, int closedIndex);

// "終了しました．(12.3 sec)" for a number of milliseconds.
UserText elapsedText(std::uint32_t milliseconds, char decimalSeparator);
// elapsedText(...).text().
std::string elapsedMessage(std::uint32_t milliseconds, char decimalSeparator);

} // namespace torvane
