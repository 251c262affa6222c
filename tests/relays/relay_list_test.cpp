#include <gtest/gtest.h>

#include "commands/list_layouts.h"
#include "relays/relay_list.h"

namespace torvane {
namespace {

std::string rowText(const TextGrid& grid, int row)
{
    std::string text;
    for (int c = 0; c < RelayColumnCount; ++c)
        text += (c > 0 ? "|" : "") + grid.cell(row, c);
    return text;
}

// Counts stay integers up to the grid; the grid shows a count of 0 as an empty cell, the coil's
// place in the hidden columns, and the rows in the order of the row sort (ordinal, so "R10"
// before "R2" and "R2" before "r1").
TEST(RelayList, RendersSortedRowsWithTheirHiddenCells)
{
    std::vector<RelayEntry> entries(3);
    entries[0] = {"r1", "*2", 0, 1, 0, 1, "", "1b", 1, false, 0, 0};
    entries[1] = {"R2", "1", 3, 2, 1, 4, "MY4", "2a,1b,1c", 2, true, 0, -7};
    entries[2] = {"R10", "3", 12, 0, 0, 12, "", "12a", 3, true, 2, 40};
    sortRelayEntries(entries);
    TextGrid grid;
    layOutRelayList(grid);
    writeRelayList(entries, grid);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(rowText(grid, 1), "3|3|R10|12||12||12|2|40||12a");
    EXPECT_EQ(rowText(grid, 2), "2|1|R2|3|2|5|1|4|0|-7|MY4|2a,1b,1c");
    EXPECT_EQ(rowText(grid, 3), "1|*2|r1||1|1||1||||1b");

    // A tally that failed while summing up: the rows it had not summed show no sums.
    writeUnfinishedRelayList(entries, 1, grid);
    EXPECT_EQ(rowText(grid, 2), "2|1|R2|3|2||1||0|-7|MY4|");
    writeRelayList({}, grid);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(rowText(grid, 1), "|||||0||0||||");
}

} // namespace
} // namespace torvane
