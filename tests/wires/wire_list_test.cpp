#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "commands/list_layouts.h"
#include "shell/grid_sort.h"
#include "wires/wire_list.h"

namespace torvane {
namespace {

// Every text the list writes for an id reads back as that id: the navigation after an edit or a
// reopen finds the entity of a row whose id needs more than 8 digits.
TEST(WireListIds, ReadBackWhatTheListWrites)
{
    for (const cad::ObjectId id :
         {cad::ObjectId{1}, cad::ObjectId{0x1a2b}, cad::ObjectId{-2}, cad::ObjectId{INT32_MAX},
          cad::ObjectId{INT32_MIN}, cad::ObjectId{0x123456789a}, cad::ObjectId{INT64_MAX}, cad::ObjectId{INT64_MIN}})
        EXPECT_EQ(readObjectIdHex(formatObjectIdHex(id)), id) << formatObjectIdHex(id);
    struct Case {
        const char* text;
        std::optional<cad::ObjectId> id;
    };
    for (const Case& c : {Case{"1f", 0x1f}, Case{"FFFFFFFF", -1}, Case{"100000000", 0x100000000},
                          Case{"", std::nullopt}, Case{"12345678901234567", std::nullopt}, Case{"12G", std::nullopt},
                          Case{"-1", std::nullopt}, Case{" 1", std::nullopt}})
        EXPECT_EQ(readObjectIdHex(c.text), c.id) << c.text;
}

TEST(WireListIds, RowEntitiesReadTheHiddenColumns)
{
    WireEntry wire{"101", {"1"}, {1, 2}, 6, {}};
    wire.nets.push_back({0, 0x123456789a, {{7, 0}, {9, 1}}, "1"});
    wire.nets.push_back({1, 5, {}, "1"});
    TextGrid grid;
    layOutWireList(grid);
    writeWireList({wire}, grid);
    ASSERT_EQ(grid.cell(1, WireObjectIds), "123456789A,00000005");

    const std::vector<ListedEntity> lines = wireListEntities(grid, 1, WireListPart::StartLines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[0].named());
    EXPECT_EQ(lines[0].id, 0x123456789a);
    EXPECT_EQ(lines[1].document, 1);
    const std::vector<ListedEntity> blocks = wireListEntities(grid, 1, WireListPart::NumberBlocks);
    // The second net gave no block: its empty part ends the lists.
    ASSERT_EQ(blocks.size(), 3U);
    EXPECT_EQ(blocks[1].id, 9);
    EXPECT_EQ(blocks[1].document, 1);
    EXPECT_FALSE(blocks[2].named());

    // An edited cell keeps the positions of the entries after it.
    grid.setCell(1, WireDocIds, "x,1");
    const std::vector<ListedEntity> edited = wireListEntities(grid, 1, WireListPart::StartLines);
    EXPECT_FALSE(edited[0].named());
    EXPECT_TRUE(edited[1].named());
    EXPECT_TRUE(wireListEntities(grid, 2, WireListPart::StartLines).empty());
}

// The typed list renders the grid that the rows of the nets give when sorted and merged in the
// grid: sheets split at blanks and made distinct, rows sorted as texts, counts less 2 per merge.
TEST(WireListRender, EqualsTheGridSortedAndMerged)
{
    std::mt19937 random(5);
    const std::vector<std::string> numbers{"", "7", "7", "10", "R1", "r1"};
    const std::vector<std::string> sheets{"1", "2", "A 1", "", " ", "b", "B", "\"x,y\""};
    for (int round = 0; round < 300; ++round) {
        std::vector<ScannedWireNet> nets;
        const int count = static_cast<int>(random() % 14);
        for (int n = 1; n <= count; ++n) {
            ScannedWireNet net;
            net.row = n;
            net.number = numbers[random() % numbers.size()];
            net.markers = 2 * static_cast<long long>(random() % 4) + 2;
            net.net.document = static_cast<std::int32_t>(random() % 3);
            net.net.line = static_cast<cad::ObjectId>(random() % 50) + 1;
            net.net.sheet = sheets[random() % sheets.size()];
            for (auto b = random() % 3; b > 0; --b)
                net.net.numberBlocks.push_back({static_cast<cad::ObjectId>(random() % 90) + 1, net.net.document});
            nets.push_back(std::move(net));
        }
        TextGrid reference;
        layOutWireList(reference);
        writeScannedWireNets(nets, reference);
        sortGridRows(reference, WireNumber, -1);
        mergeWireRows(reference);

        TextGrid typed;
        layOutWireList(typed);
        writeWireList(sortAndMergeWireNets(nets), typed);
        ASSERT_EQ(typed.rowCount(), reference.rowCount()) << round;
        for (int r = 1; r < typed.rowCount(); ++r)
            for (int c = 0; c < WireColumnCount; ++c)
                ASSERT_EQ(typed.cell(r, c), reference.cell(r, c)) << "round " << round << " row " << r << " col " << c;
    }
}

} // namespace
} // namespace torvane
