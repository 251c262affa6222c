/*
 * Tests for TextGrid: row edits, permutations, removal, resizing and range checks. Each test fills
 * rows, changes them, then reads texts and integer object slots back to show that a row's cells
 * and slots always move together. The permutation test compares against a copy of the rows taken
 * before, using a fixed-seed shuffle. Refused orders and out-of-range access must throw Error and
 * leave the grid as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "shell/error.h"
#include "shell/text_grid.h"

using namespace torvane;

TEST(TextGrid, RowOperationsCarryTextsAndObjectSlots)
{
    // The grid has 3 columns and 4 rows; row 0 is never filled, and every check reads rows from 1
    // up.
    TextGrid g(3, 4);
    for (int r = 1; r < 4; ++r) {
        g.setCell(r, 0, "t" + std::to_string(r));
        g.setObject(r, 2, r * 10);
    }
    // Row 1 now holds what row 3 held: text "t3" and slot 30.
    g.swapRows(1, 3);
    EXPECT_EQ(g.cell(1, 0), "t3");
    EXPECT_EQ(g.object(1, 2), 30);
    // Row 2 was untouched by the swap, so row 3 now holds "t2" and 20.
    g.copyRow(2, 3);
    EXPECT_EQ(g.cell(3, 0), "t2");
    EXPECT_EQ(g.object(3, 2), 20);
    g.clearRowTexts(3);
    EXPECT_EQ(g.cell(3, 0), "");
    EXPECT_EQ(g.object(3, 2), 20) << "clearing texts keeps the slots";
    // Dropping row 1 shifts the rest up, so the old row 2 ("t2") becomes row 1 and the count falls
    // from 4 to 3.
    g.removeRow(1);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.cell(1, 0), "t2");
}

TEST(TextGrid, PermutingRemovingAndResizingKeepWholeRows)
{
    // Rows are told apart by their texts (long ones too, past any in-place storage) and slots.
    const auto fill = [](TextGrid& g) {
        // For r = 1, column 0 holds "1", column 1 holds 40 'b's then "1", and the slot in column 1
        // holds 1.
        for (int r = 1; r < g.rowCount(); ++r) {
            g.setCell(r, 0, std::to_string(r));
            g.setCell(r, 1, std::string(40, static_cast<char>('a' + r % 26)) + std::to_string(r));
            g.setObject(r, 1, r);
        }
    };
    // Joining both texts and the slot into one string per row lets whole rows be compared as one
    // vector.
    const auto rowsOf = [](const TextGrid& g) {
        std::vector<std::string> rows;
        for (int r = 1; r < g.rowCount(); ++r)
            rows.push_back(g.cell(r, 0) + "|" + g.cell(r, 1) + "|" + std::to_string(g.object(r, 1)));
        return rows;
    };
    // A fixed seed keeps the shuffled orders the same on every run.
    std::mt19937 random(5);
    for (int size : {1, 2, 7, 200}) {
        TextGrid g(2, size + 1);
        fill(g);
        const std::vector<std::string> before = rowsOf(g);
        // Entry i names the old row that ends up at row i + 1, as the expected list built below
        // assumes.
        std::vector<int> order(static_cast<std::size_t>(size));
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), random);
        if (size > 2)
            std::swap(order[0], *std::find(order.begin(), order.end(), 1)); // a row that stays
        g.permuteRows(1, order);
        std::vector<std::string> expected;
        for (int from : order)
            expected.push_back(before[static_cast<std::size_t>(from - 1)]);
        EXPECT_EQ(rowsOf(g), expected) << size << " rows";
    }

    TextGrid g(2, 6);
    fill(g);
    // A repeated row (2 twice, 3 missing) and an order shorter than the 5 rows are both refused.
    EXPECT_THROW(g.permuteRows(1, {1, 2, 2, 4, 5}), Error);
    EXPECT_THROW(g.permuteRows(1, {1, 2, 3}), Error);
    EXPECT_EQ(rowsOf(g).front(), "1|" + std::string(40, 'b') + "1|1") << "a refused order moves nothing";
    // Reserving capacity adds no rows.
    g.reserveRows(1000);
    EXPECT_EQ(g.rowCount(), 6);
    // The mask is indexed from row 0: rows 1 and 3 go, and rows 4 and 5, past the mask's end,
    // stay.
    g.removeRows({false, true, false, true});
    EXPECT_EQ(rowsOf(g),
              (std::vector<std::string>{"2|" + std::string(40, 'c') + "2|2", "4|" + std::string(40, 'e') + "4|4",
                                        "5|" + std::string(40, 'f') + "5|5"}));
    // Existing texts survive the wider grid, and the new column starts empty.
    g.setColumnCount(3);
    EXPECT_EQ(g.cell(3, 1), std::string(40, 'f') + "5");
    EXPECT_EQ(g.cell(3, 2), "");
    // Narrowing to one column keeps column 0, so row 2 (the old row "4") still reads "4".
    g.setColumnCount(1);
    EXPECT_EQ(g.cell(2, 0), "4");
}

TEST(TextGrid, RowsDroppedByALowerCountComeBackEmpty)
{
    TextGrid g(2, 3);
    g.setCell(2, 1, "gone");
    g.setObject(2, 1, 1);
    g.setCurrentRow(2);
    // Row 2 was current when it was dropped, and row 1 is now the last row.
    g.setRowCount(2);
    EXPECT_EQ(g.currentRow(), 1) << "the current row stays inside the grid";
    // Growing again does not bring the dropped contents back: the text is empty and the slot is 0.
    g.setRowCount(3);
    EXPECT_EQ(g.cell(2, 1), "");
    EXPECT_EQ(g.object(2, 1), 0);
}

TEST(TextGrid, OutOfRangeAccessIsAnErrorNotACrash)
{
    // Rows and columns run from 0 to 1, so row 2, column 2, row -1 and a row count of 0 are all
    // out of range.
    TextGrid g(2, 2);
    EXPECT_THROW(g.cell(2, 0), Error);
    EXPECT_THROW(g.setCell(0, 2, "x"), Error);
    EXPECT_THROW(g.swapRows(-1, 1), Error);
    EXPECT_THROW(g.setRowCount(0), Error);
}
