/*
 * Checks the column layout the three list functions give an empty TextGrid: column counts, some
 * headers and one width, which columns are hidden, and that each grid starts with two rows, with
 * row 1 current.
 */
#include <gtest/gtest.h>

#include "commands/list_layouts.h"
#include "shell/text_grid.h"

using namespace torvane;

TEST(ListLayouts, ColumnsHeadersAndHiddenColumns)
{
    TextGrid wires, terminals, relays;
    layOutWireList(wires);
    layOutTerminalList(terminals);
    layOutRelayList(relays);
    EXPECT_EQ(wires.columnCount(), 10);
    EXPECT_EQ(wires.header(WireNumber), "線番");
    EXPECT_EQ(wires.header(WireNumberBlockIds), "SenbanID");
    // Every column in the enum range WireLine1 to WireNumberBlockIds must be hidden. A failure
    // prints the column index.
    for (int c = WireLine1; c <= WireNumberBlockIds; ++c)
        EXPECT_TRUE(wires.columnHidden(c)) << c;
    EXPECT_EQ(wires.columnWidth(WireNo), 120);
    EXPECT_EQ(terminals.columnCount(), 5);
    EXPECT_EQ(terminals.header(TerminalInscription2), "記名２");
    EXPECT_EQ(relays.columnCount(), 12);
    EXPECT_TRUE(relays.columnHidden(RelayDocIds));
    EXPECT_TRUE(relays.columnHidden(RelayObjectIds));
    EXPECT_FALSE(relays.columnHidden(RelayType));
    for (const TextGrid* g : {&wires, &terminals, &relays}) {
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->currentRow(), 1);
    }
}
