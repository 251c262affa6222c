#include <gtest/gtest.h>

#include "commands/list_layouts.h"
#include "terminals/terminal_editing.h"
#include "terminals/terminal_list.h"

namespace torvane {
namespace {

// The block a picked row came from moves with the row and survives the closing of other
// documents, renumbered as the documents are; a mark on the same row is a separate slot.
TEST(TerminalList, RowsKeepTheirBlockThroughMovesAndClosedDocuments)
{
    TextGrid grid;
    layOutTerminalList(grid);
    grid.setRowCount(5);
    writeTerminalRow(grid, 1, "1", "TB1R", {0, 11});
    writeTerminalRow(grid, 2, "1", "TB1S", {2, 0x7FFFFFFF});
    writeTerminalRow(grid, 3, "2", "TB2R", {1, 33});
    writeTerminalRow(grid, 4, "2", "X", {});
    EXPECT_EQ(grid.cell(1, TerminalInscription1), "TB1");
    EXPECT_EQ(grid.cell(1, TerminalInscription2), "R");
    setTerminalRowMarked(grid, 2, true);
    grid.swapRows(1, 2);
    EXPECT_EQ(listedTerminal(grid, 1).id, 0x7FFFFFFF);
    EXPECT_TRUE(isTerminalRowMarked(grid, 1));
    EXPECT_FALSE(listedTerminal(grid, 4).named());

    EXPECT_EQ(listedTerminals(grid), (ObjectsByDocument{{0, {11}}, {1, {33}}, {2, {0x7FFFFFFF}}}));
    forgetDocumentInTerminalList(grid, 1);
    EXPECT_EQ(listedTerminals(grid), (ObjectsByDocument{{0, {11}}, {1, {0x7FFFFFFF}}}));
    // A row whose No. the user emptied is not highlighted.
    grid.setCell(2, TerminalNo, "");
    EXPECT_EQ(listedTerminals(grid), (ObjectsByDocument{{1, {0x7FFFFFFF}}}));
}

TEST(ListDocuments, RenumberAfterClose)
{
    struct Case {
        const char* cell;
        int closed;
        const char* after;
    };
    for (const Case& c : {Case{"0,1,2,3", 1, "0,-1,1,2"}, Case{"", 0, ""}, Case{"x,2", 0, "x,1"},
                          Case{"-1,5", 5, "-1,-1"}, Case{"0", 3, "0"}})
        EXPECT_EQ(renumberDocumentsAfterClose(c.cell, c.closed), c.after) << c.cell << " closing " << c.closed;
}

} // namespace
} // namespace torvane
