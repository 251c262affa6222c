/*
 * Tests sortGridRows, which reorders the rows of a TextGrid from row 1 down by the text of one or
 * two key columns, compared in UTF-16 code unit order. Equal keys must end in exactly the order a
 * simple exchange sort leaves them, which is not stable. Each row's object slot must move with its
 * cells. The second anonymous namespace checks the sort against a literal exchange sort on random
 * grids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "shell/grid_sort.h"
#include "shell/text.h"

using namespace torvane;

namespace {

// Collects a column from row 1 onward; gridOf leaves row 0 empty, and the expected lists cover
// only the data rows.
std::vector<std::string> column(const TextGrid& g, int col)
{
    std::vector<std::string> out;
    for (int r = 1; r < g.rowCount(); ++r)
        out.push_back(g.cell(r, col));
    return out;
}

// The grid has three columns and one row per pair plus row 0. The tag goes in column 0 and the key
// in column 2, and the key cell's object slot holds the row's original 1-based position.
TextGrid gridOf(const std::vector<std::pair<std::string, std::string>>& rows)
{
    TextGrid g(3, static_cast<int>(rows.size()) + 1);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        g.setCell(r, 0, rows[static_cast<std::size_t>(r - 1)].first);
        g.setCell(r, 2, rows[static_cast<std::size_t>(r - 1)].second);
        g.setObject(r, 2, r);
    }
    return g;
}

TEST(sortGridRows, OrdersByUtf16TextsWithTheExchangeOrderForEqualKeys)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows; // (tag, key)
        std::vector<std::string> expectedTags;
    };
    // Trace of the first case: at row 1 the key B is not greater than b2's B but is greater than
    // A, so rows 1 and 3 swap, giving a, b2, b1. Row 2 then meets an equal key and stays,
    // reversing the two B rows.
    const Case cases[] = {
        {"equal keys B, B, A end as A, B(second), B(first)", {{"b1", "B"}, {"b2", "B"}, {"a", "A"}}, {"a", "b2", "b1"}},
        {"texts, not numbers: 10 before 9", {{"9", "9"}, {"10", "10"}, {"100", "100"}}, {"10", "100", "9"}},
        {"empty keys first", {{"x", "X"}, {"e", ""}, {"a", "A"}}, {"e", "a", "x"}},
        {"case matters: upper before lower", {{"l", "a"}, {"u", "B"}}, {"u", "l"}},
        {"a prefix is smaller", {{"long", "R10"}, {"short", "R1"}}, {"short", "long"}},
        {"UTF-16 order: U+FF21 after U+1F600", {{"fw", "Ａ"}, {"emoji", "\xF0\x9F\x98\x80"}}, {"emoji", "fw"}},
        {"one data row unchanged", {{"only", "Z"}}, {"only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid g = gridOf(c.rows);
        // -1 as the second key column means only column 2 is used.
        sortGridRows(g, 2, -1);
        EXPECT_EQ(column(g, 0), c.expectedTags);
        // The expected object is the tag's index in the input plus one, the position gridOf stored
        // for that row.
        for (int r = 1; r < g.rowCount(); ++r)
            EXPECT_EQ(g.object(r, 2), std::find_if(c.rows.begin(), c.rows.end(),
                                                   [&](const auto& p) { return p.first == g.cell(r, 0); }) -
                                          c.rows.begin() + 1)
                << "object slots travel with their rows";
    }
}

TEST(sortGridRows, TwoKeyColumnsAreConcatenated)
{
    TextGrid g(3, 4);
    const char* rows[][3] = {{"r1", "B", "1"}, {"r2", "A", "2"}, {"r3", "A", "10"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.setCell(r, c, rows[r - 1][c]);
    // Keys are B1, A2 and A10; as text A10 sorts before A2, giving r3, r2, r1. Sorting next on
    // column 2 alone ("10", "2", "1") swaps twice and gives r1, r3, r2.
    sortGridRows(g, 1, 2);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"r3", "r2", "r1"}));
    sortGridRows(g, -1, 2);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"r1", "r3", "r2"}));
}

} // namespace

namespace {

// The exchange sort written out literally, as the reference the fast sort must equal.
void referenceExchangeSort(TextGrid& g, int column)
{
    // For each row i, every later row whose key is smaller is swapped into i. k is re-read after a
    // swap, so later comparisons use the new smaller key.
    for (int i = 1; i <= g.rowCount() - 2; ++i) {
        std::string k = g.cell(i, column);
        for (int j = i + 1; j <= g.rowCount() - 1; ++j) {
            if (compareOrdinalUtf16(k, g.cell(j, column)) > 0) {
                g.swapRows(i, j);
                k = g.cell(i, column);
            }
        }
    }
}

TEST(sortGridRows, EqualsTheLiteralExchangeSortOnRandomLists)
{
    // The fixed seed makes every round reproducible, so a failing round number can be rerun.
    std::mt19937 random(7);
    const std::vector<std::string> alphabet = {"", "1", "10", "9", "A", "a", "B", "101", "線番", "Ａ"};
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + static_cast<int>(random() % 40);
        TextGrid fast(2, rows + 1), literal(2, rows + 1);
        for (int r = 1; r <= rows; ++r) {
            // Odd rounds draw only the first three keys, producing many equal keys where the
            // exchange order of ties matters.
            const std::string key = alphabet[random() % (round % 2 ? 3 : alphabet.size())];
            for (TextGrid* g : {&fast, &literal}) {
                g->setCell(r, 1, key);
                g->setObject(r, 1, r);
            }
        }
        // Every fifth round sorts both grids first, so the checked sort also runs on already
        // sorted input.
        if (round % 5 == 0) // already sorted input as well
            sortGridRows(literal, 1, -1), sortGridRows(fast, 1, -1);
        sortGridRows(fast, 1, -1);
        referenceExchangeSort(literal, 1);
        // Object slots hold the original row numbers, so comparing them checks the placement of
        // tied rows, not just the key order.
        for (int r = 1; r <= rows; ++r)
            ASSERT_EQ(fast.object(r, 1), literal.object(r, 1)) << "round " << round << " row " << r;
    }
}

} // namespace
