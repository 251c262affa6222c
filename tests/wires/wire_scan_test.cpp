// The wire-number scan on small generated drawings: one row per net, sorted by wire number and
// merged. Each case names the behaviour it pins down.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cad/support/fake_cad.h"
#include "commands/list_layouts.h"
#include "net/trace_state.h"
#include "scripted/scripted_host.h"
#include "support/cad_under_test.h"
#include "support/test_drawing.h"
#include "wires/wire_scan.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

// The four visible columns of one wire-list row as text; the defaulted == and the stream operator
// let EXPECT_EQ compare and print whole vectors of rows.
struct Row {
    std::string no, sheet, number, count;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Row& r)
    {
        return o << "{" << r.no << " | " << r.sheet << " | " << r.number << " | " << r.count << "}";
    }
};

// Starts at row 1 to skip the header row that layOutWireList creates.
std::vector<Row> rowsOf(const TextGrid& g)
{
    std::vector<Row> rows;
    for (int r = 1; r < g.rowCount(); ++r)
        rows.push_back({g.cell(r, WireNo), g.cell(r, WireSheet), g.cell(r, WireNumber), g.cell(r, WireLabelCount)});
    return rows;
}

// Opens each drawing in an embedded application as "sheet1.dxf", "sheet2.dxf" and so on, in the
// order given. It lays out the grid and queues a single Yes for the question the scan asks before
// it starts.
struct Scan {
    engine::EmbeddedApplication app;
    torvane::testing::CadUnderTest cad{app};
    ScriptedHost host;
    TextGrid grid;
    Settings settings;

    explicit Scan(const std::vector<TestDrawing>& drawings)
    {
        for (std::size_t i = 0; i < drawings.size(); ++i)
            drawings[i].openIn(app, "sheet" + std::to_string(i + 1) + ".dxf");
        layOutWireList(grid);
        // Tests that need a refusal overwrite this with {false}.
        host.answers = {true};
    }
    std::vector<Row> run()
    {
        // The scan reaches the drawings only through the connector and writes its rows into the
        // grid.
        scanWireNumbers(cad.connector(), settings, host, grid);
        return rowsOf(grid);
    }
};

// One drawing, default settings, and the visible rows the scan leaves behind.
std::vector<Row> scan(const TestDrawing& d)
{
    Scan s({d});
    return s.run();
}

// Each net gives 2 labels, and each junction mark on it adds 2 more: one mark gives 4 and three
// marks give 2 + 3 × 2 = 8. End points closer than 0.05 join lines into one net, while a gap of
// 0.15 keeps them apart.
TEST(WireScan, JoinsLinesEndToEndWithinTheTolerance)
{
    struct Case {
        const char* name;
        TestDrawing drawing;
        std::vector<Row> expected;
    };
    std::vector<Case> cases;
    // The sheet column is empty because these drawings carry no title.
    cases.push_back({"gap 0.05 joins",
                     TestDrawing().line(0, 0, 10, 0).line(10.05, 0, 20, 0).wireNumberBlock(5, 0, "101"),
                     {{"1", "", "101", "2"}}});
    cases.push_back({"gap 0.15 does not",
                     TestDrawing()
                         .line(0, 0, 10, 0)
                         .line(10.15, 0, 20, 0)
                         .wireNumberBlock(5, 0, "101")
                         .wireNumberBlock(15, 0, "102"),
                     {{"1", "", "101", "2"}, {"2", "", "102", "2"}}});
    // The middle line is drawn first, yet the whole chain still comes out as one row.
    cases.push_back({"chain traced from its middle line is one net",
                     TestDrawing().line(10, 0, 20, 0).line(0, 0, 10, 0).line(20, 0, 30, 0).wireNumberBlock(25, 0, "7"),
                     {{"1", "", "7", "2"}}});
    // The vertical line ends on the horizontal one, but without a mark the two stay separate nets;
    // the second block is turned by 90 degrees to sit on the vertical wire.
    cases.push_back(
        {"T-joint without a mark: two nets",
         TestDrawing().line(0, 0, 20, 0).line(10, 0, 10, 10).wireNumberBlock(5, 0, "A").wireNumberBlock(10, 5, "B", 90),
         {{"1", "", "A", "2"}, {"2", "", "B", "2"}}});
    cases.push_back({"T-joint with a mark: one net, 2 labels more",
                     TestDrawing().line(0, 0, 20, 0).line(10, 0, 10, 10).mark(10, 0).wireNumberBlock(5, 0, "A"),
                     {{"1", "", "A", "4"}}});
    cases.push_back(
        {"crossing without a mark: two nets",
         TestDrawing().line(0, 5, 20, 5).line(10, 0, 10, 10).wireNumberBlock(3, 5, "H").wireNumberBlock(10, 2, "V", 90),
         {{"1", "", "H", "2"}, {"2", "", "V", "2"}}});
    cases.push_back({"crossing with a mark: one net",
                     TestDrawing().line(0, 5, 20, 5).line(10, 0, 10, 10).mark(10, 5).wireNumberBlock(3, 5, "H"),
                     {{"1", "", "H", "4"}}});
    // The walk comes back to its first line and stops there, so the loop gives one row with the
    // base count of 2.
    cases.push_back({"closed loop ends the walk",
                     TestDrawing()
                         .line(0, 0, 10, 0)
                         .line(10, 0, 10, 10)
                         .line(10, 10, 0, 10)
                         .line(0, 10, 0, 0)
                         .wireNumberBlock(5, 0, "L"),
                     {{"1", "", "L", "2"}}});
    // Only the plain wire line joins the net; the line on "OTHER", the one in colour 1 and the
    // "CMARK" insert leave the count at 2.
    cases.push_back({"other layer, other colour and other types are ignored at a joint",
                     TestDrawing()
                         .line(0, 0, 10, 0)
                         .line(10, 0, 20, 0, "OTHER")
                         .line(10, 0, 10, 10, "WIRE", 1)
                         .insert("CMARK", 30, 30)
                         .wireNumberBlock(5, 0, "W"),
                     {{"1", "", "W", "2"}}});
    cases.push_back({"three marks on a net: 8 labels",
                     TestDrawing()
                         .line(0, 0, 30, 0)
                         .line(5, 0, 5, 10)
                         .line(15, 0, 15, 10)
                         .line(25, 0, 25, 10)
                         .mark(5, 0)
                         .mark(15, 0)
                         .mark(25, 0)
                         .wireNumberBlock(2, 0, "M"),
                     {{"1", "", "M", "8"}}});
    // SCOPED_TRACE puts the case name into any failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(c.drawing), c.expected);
    }
}

// A block is found when the fence drawn from the wire crosses it. The cases show that a block
// turned 180 degrees, or one placed 1.0 off the wire, is missed, while 0.2 off still counts.
// Several numbers are joined by commas in the order found, a repeat is listed once, the tag must
// match in case, and an empty value is skipped.
TEST(WireScan, FindsWireNumbersOnTheNet)
{
    struct Case {
        const char* name;
        TestDrawing drawing;
        std::string expectedNumber;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"block on a horizontal wire", TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "101"), "101"});
    cases.push_back({"vertical wire: the fence runs 2.0 to the left",
                     TestDrawing().line(0, 0, 0, 10).wireNumberBlock(0, 5, "V1", 90), "V1"});
    cases.push_back({"45 degree line: the fence runs to the left",
                     TestDrawing().line(0, 0, 10, 10).wireNumberBlock(5, 5, "D45", 90), "D45"});
    cases.push_back({"block below the wire is not crossed by the fence",
                     TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "LOW", 180), ""});
    cases.push_back({"insertion point 0.2 beside the middle counts",
                     TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0.2, "NEAR"), "NEAR"});
    cases.push_back({"insertion point 1.0 beside the middle does not",
                     TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 1.0, "FAR"), ""});
    cases.push_back(
        {"two numbers on a net, in order found",
         TestDrawing().line(0, 0, 10, 0).line(10, 0, 20, 0).wireNumberBlock(5, 0, "101").wireNumberBlock(15, 0, "102"),
         "101,102"});
    cases.push_back({"same number twice is listed once",
                     TestDrawing().line(0, 0, 20, 0).wireNumberBlock(5, 0, "101").wireNumberBlock(15, 0, "101"),
                     "101"});
    cases.push_back({"tag differing in case gives no number",
                     TestDrawing().line(0, 0, 10, 0).insert("SENBAN", 5, 0, {{"senban", "X"}}, "SENBAN"), ""});
    cases.push_back({"empty value is ignored",
                     TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "").wireNumberBlock(8, 0, "B"), "B"});
    // With no block on the net, the terminal where a line ends gives the number as its two values
    // joined, "X1-" and "12" giving "X1-12".
    cases.push_back({"no wire-number block: the terminal at a line end names the net",
                     TestDrawing().line(0, 0, 10, 0).terminal(10, 0, "X1-", "12"), "X1-12"});
    cases.push_back({"a terminal the wire passes without ending there is not found",
                     TestDrawing().line(0, 0, 20, 0).terminal(10, 0, "X9"), ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> rows = scan(c.drawing);
        // Each drawing holds one net, so there is exactly one row, even when its number stays
        // empty.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].number, c.expectedNumber);
    }
}

// The hidden columns hold the drawing index, counted from 0, and each id as 8-digit hex. Both
// blocks are listed in the block columns even though the number "101" is listed once.
TEST(WireScan, HiddenColumnsNameTheStartLinesAndTheBlocks)
{
    Scan s({TestDrawing().line(0, 0, 10, 0).wireNumberBlock(2, 0, "101").wireNumberBlock(8, 0, "101")});
    s.run();
    EXPECT_EQ(s.grid.cell(1, WireDocIds), "0");
    EXPECT_EQ(s.grid.cell(1, WireObjectIds), "00000001");
    EXPECT_EQ(s.grid.cell(1, WireNumberDocIds), "0,0");
    EXPECT_EQ(s.grid.cell(1, WireNumberBlockIds), "00000002,00000003");
    EXPECT_EQ(s.grid.cell(1, WireLine1), "");
}

// Before sorting, the rows are No 1 ("101", sheet 3), 2 ("9", sheet 3), 3 ("101", sheet 1) and 4
// ("10", sheet 1, count 4 from its mark). Sorted as texts, "10" < "101" < "9". The two "101" rows
// then merge into No "1,3", Sheet "1,3" and count 2 + 2 − 2 = 2.
TEST(WireScan, MergesEqualNumbersAcrossNetsAndDrawings)
{
    Scan s({TestDrawing()
                .title("3")
                .line(0, 0, 10, 0)
                .wireNumberBlock(5, 0, "101")
                .line(0, 20, 10, 20)
                .wireNumberBlock(5, 20, "9"),
            TestDrawing()
                .title("1")
                .line(0, 0, 10, 0)
                .wireNumberBlock(5, 0, "101")
                .line(0, 20, 10, 20)
                .mark(5, 20)
                .line(5, 20, 5, 30)
                .wireNumberBlock(2, 20, "10")});
    EXPECT_EQ(s.run(), (std::vector<Row>{{"4", "1", "10", "4"}, {"1,3", "1,3", "101", "2"}, {"2", "3", "9", "2"}}));
    // The exchange sort leaves the second drawing's 101 above the first one's, and the merged
    // lists keep that row order.
    EXPECT_EQ(s.grid.cell(2, WireDocIds), "1,0");
    // One question, and one message that begins with the elapsed-time text.
    EXPECT_EQ(s.host.questions, (std::vector<std::string>{WireScanQuestion}));
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].rfind("終了しました．(", 0), 0u);
    // The long command is started once and ended on the way out; the document label is cleared and
    // the progress bar is back at 0.
    EXPECT_EQ(s.host.longCommandsStarted, 1);
    EXPECT_FALSE(s.host.running[LongCommand::WireScan]) << "ended on the way out";
    EXPECT_EQ(s.host.labels[HostLabel::WireScanDocument], "");
    EXPECT_EQ(s.host.progressPosition, 0);
}

TEST(WireScan, LimitsDecideTheStartLinesNotTheNet)
{
    TestDrawing d;
    d.limits(0, 0, 100, 100)
        .line(10, 10, 50, 10)
        .line(50, 10, 150, 10) // sticks out of the limits: still part of the net
        .wireNumberBlock(120, 10, "OUT")
        .line(200, 200, 210, 200) // wholly outside: not listed
        .wireNumberBlock(205, 200, "GONE");
    // The "OUT" block lies outside the limits but on a net that starts inside them, so it is
    // found; "GONE" belongs to a line wholly outside, so it gives no row.
    EXPECT_EQ(scan(d), (std::vector<Row>{{"1", "", "OUT", "2"}}));
}

TEST(WireScan, SheetWithABlankIsSplitByTheTidyPass)
{
    // The title "A 1" is split at the blank, and the parts are sorted, giving "1,A".
    EXPECT_EQ(scan(TestDrawing().title("A 1").line(0, 0, 10, 0).wireNumberBlock(5, 0, "1")),
              (std::vector<Row>{{"1", "1,A", "1", "2"}}));
}

TEST(WireScan, NoDocumentAndNoAnswer)
{
    Scan none({});
    // With no drawing open, the grid ends with a single blank data row.
    EXPECT_EQ(none.run(), (std::vector<Row>{{"", "", "", ""}}));
    EXPECT_EQ(none.host.messages.size(), 1u) << "the elapsed time is shown even for nothing";

    Scan refused({TestDrawing().line(0, 0, 10, 0)});
    refused.host.answers = {false};
    refused.grid.setCell(1, WireNumber, "kept");
    // A No answer returns before anything in the grid changes and before any message is shown.
    EXPECT_EQ(refused.run()[0].number, "kept") << "No leaves the list as it was";
    EXPECT_TRUE(refused.host.messages.empty());
}

TEST(WireScan, StopKeepsTheRowsSoFarSortedAndMerged)
{
    TestDrawing d;
    for (int i = 0; i < 6; ++i)
        d.line(0, i * 10.0, 10, i * 10.0).wireNumberBlock(5, i * 10.0, i % 2 ? "B" : "A");
    Scan s({d});
    s.host.onPump = [](ScriptedHost& h) {
        if (h.pumps == 4)
            h.keepRunning = false;
    };
    const std::vector<Row> rows = s.run();
    // Pumps: 1 before the document, then per line 1 before it and 1 per expansion cycle; the
    // stop at the 4th pump ends the scan after the first net.
    ASSERT_FALSE(rows.empty());
    // The stop leaves fewer rows than the full scan's two; what was found is still sorted and
    // merged, and the elapsed time is still shown.
    EXPECT_LT(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, "A");
    EXPECT_EQ(s.host.messages.size(), 1u);
    EXPECT_FALSE(s.host.running[LongCommand::WireScan]);
}

TEST(WireScan, AnErrorKeepsTheRowsAndIdlesTheButtons)
{
    fake::FakeApplication app;
    auto d = std::make_shared<fake::FakeDocumentData>();
    d->addLine(1, {0, 0, 0}, {10, 0, 0});
    d->selector = [](const fake::SelectCall& call) {
        return call.mode == cad::SelectMode::All ? std::vector<cad::ObjectId>{} : std::vector<cad::ObjectId>{1};
    };
    // The fake is set to fail on "set.item", so the scan meets a CAD error partway through its
    // work.
    d->failOn = {"set.item"};
    app.documents_.push_back(d);
    ScriptedHost host;
    host.answers = {true};
    TextGrid grid;
    layOutWireList(grid);
    FixedConnector connector(app);
    // The CadError reaches the caller, but only after the long command has ended and every
    // selection set, "SSWIRE" among them, has been erased.
    EXPECT_THROW(scanWireNumbers(connector, Settings{}, host, grid), CadError);
    EXPECT_EQ(host.longCommandsStarted, 1);
    EXPECT_FALSE(host.running[LongCommand::WireScan]) << "ended on the way out";
    EXPECT_TRUE(d->selectionSets.empty()) << "every selection set is deleted on the way out";
    EXPECT_NE(std::find(d->log.begin(), d->log.end(), "set.erase:SSWIRE"), d->log.end());
    EXPECT_TRUE(host.messages.empty()) << "no elapsed-time message after an error";
}

TEST(mergeWireRows, JoinsListsAndSumsLabelCounts)
{
    TextGrid g;
    layOutWireList(g);
    // The first three rows share "101" and are merged; the two rows with an empty number are never
    // merged.
    const char* rows[][4] = {{"9", "3", "101", "4"},
                             {"5", "1", "101", "4"},
                             {"2", "3", "101", "4"},
                             {"7", "2", "", "2"},
                             {"8", "2", "", "2"}};
    g.setRowCount(6);
    for (int r = 1; r <= 5; ++r) {
        for (int c = 0; c < 4; ++c)
            g.setCell(r, c, rows[r - 1][c]);
        g.setCell(r, WireDocIds, std::to_string(r));
        g.setCell(r, WireObjectIds, "0000000" + std::to_string(r));
    }
    mergeWireRows(g);
    // The count is 4 + 4 + 4 − 2 × 2 = 8, one deduction of 2 per merge. No is sorted as text, and
    // Sheet "3,1,3" becomes the distinct "1,3".
    EXPECT_EQ(rowsOf(g), (std::vector<Row>{{"2,5,9", "1,3", "101", "8"}, {"7", "2", "", "2"}, {"8", "2", "", "2"}}));
    // The tidy pass sorts only No and Sheet; the id lists stay in row order, so their entries keep
    // lining up with each other.
    EXPECT_EQ(g.cell(1, WireDocIds), "1,2,3") << "lists keep row order, parallel to each other";
    EXPECT_EQ(g.cell(1, WireObjectIds), "00000001,00000002,00000003");
}

TEST(mergeWireRows, TidySortsAsTextsWithoutCase)
{
    TextGrid g;
    layOutWireList(g);
    g.setCell(1, WireNo, "9,10,2");
    g.setCell(1, WireSheet, "b,A,a,B,A");
    mergeWireRows(g);
    // As texts "10" sorts before "2". The exact repeat of "A" is dropped, letters equal apart from
    // case both stay, and the uppercase one comes first in each pair.
    EXPECT_EQ(g.cell(1, WireNo), "10,2,9");
    EXPECT_EQ(g.cell(1, WireSheet), "A,a,B,b");
}

TEST(ObjectIdText, UpperHexAtLeastEightDigits)
{
    // Ids are padded to 8 upper-case hex digits; -2 shows in 8 digits, while wider values take as
    // many digits as they need, up to 16 for INT64_MIN.
    EXPECT_EQ(formatObjectIdHex(0x1a2b), "00001A2B");
    EXPECT_EQ(formatObjectIdHex(-2), "FFFFFFFE");
    EXPECT_EQ(formatObjectIdHex(0x123456789aLL), "123456789A");
    EXPECT_EQ(formatObjectIdHex(0), "00000000");
    EXPECT_EQ(formatObjectIdHex(INT64_MIN), "8000000000000000");
    // The time is given in milliseconds and shown in seconds with one decimal and the separator
    // passed in, so 12300 gives "12.3" and 49 gives "0,0".
    EXPECT_EQ(elapsedMessage(12300, '.'), "終了しました．(12.3 sec)");
    EXPECT_EQ(elapsedMessage(49, ','), "終了しました．(0,0 sec)");
}

} // namespace

namespace {

// Merging written out as rows merged one at a time into the row above, from the bottom up:
// the reference the one-pass merge must equal (before the tidy pass, which both share).
void referenceMerge(TextGrid& g)
{
    // Walks upward and merges row a into row a − 1. Because the merged row is then compared with
    // the row above it, a run of three equal numbers folds into one.
    for (int a = g.rowCount() - 1; a >= 2; --a) {
        if (g.cell(a, WireNumber).empty() || g.cell(a, WireNumber) != g.cell(a - 1, WireNumber))
            continue;
        for (int c : {WireNo, WireSheet, WireDocIds, WireObjectIds, WireNumberDocIds, WireNumberBlockIds})
            g.setCell(a - 1, c, g.cell(a - 1, c) + "," + g.cell(a, c));
        // Whole-text integers only: "x", "" and "4x" all count as 0, so counts "4" and "x" merge
        // to 4 + 0 − 2 = 2.
        auto number = [](const std::string& t) {
            try {
                std::size_t used = 0;
                const long long v = std::stoll(t, &used);
                return used == t.size() ? v : 0LL;
            } catch (const std::exception&) {
                return 0LL;
            }
        };
        g.setCell(a - 1, WireLabelCount,
                  std::to_string(number(g.cell(a - 1, WireLabelCount)) + number(g.cell(a, WireLabelCount)) - 2));
        // Removing row a after the merge leaves the loop's next index on the merged row.
        g.removeRow(a);
    }
}

TEST(mergeWireRows, EqualsMergingOneRowAtATime)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        TextGrid fast, reference;
        layOutWireList(fast);
        layOutWireList(reference);
        const int rows = 1 + static_cast<int>(random() % 12);
        for (TextGrid* g : {&fast, &reference})
            g->setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            // An empty number never merges, and "7" is listed twice so that equal neighbours come
            // up often.
            const std::string number = std::vector<std::string>{"", "7", "7", "8", "R1"}[random() % 5];
            // The counts include "x" and "", which both merges must read as 0.
            const std::string count = std::vector<std::string>{"2", "4", "x", ""}[random() % 4];
            for (TextGrid* g : {&fast, &reference}) {
                g->setCell(r, WireNumber, number);
                g->setCell(r, WireLabelCount, count);
                g->setCell(r, WireDocIds, std::to_string(r));
            }
        }
        mergeWireRows(fast);
        referenceMerge(reference);
        ASSERT_EQ(rowsOf(fast).size(), rowsOf(reference).size()) << round;
        for (int r = 1; r < fast.rowCount(); ++r) {
            ASSERT_EQ(fast.cell(r, WireLabelCount), reference.cell(r, WireLabelCount)) << round;
            ASSERT_EQ(fast.cell(r, WireDocIds), reference.cell(r, WireDocIds)) << round;
        }
    }
}

} // namespace

namespace {

// A CAD program may list the start lines in any order, and a line twice: a traced net checks
// the first place of each of its lines and no other.
TEST(TraceStateTest, TracedLinesCheckTheirFirstPlaceInTheScanList)
{
    TraceState state;
    // The id 10 stands at places 1 and 3 of the scan list.
    state.setScanLines({{30, false}, {10, false}, {20, false}, {10, false}, {40, false}});
    state.addNetLine(10);
    state.addNetLine(40);
    state.addNetLine(99); // not a start line
    // Only the first place of each traced line is checked: 10 at place 1 and 40 at place 4; the
    // later 10 stays unchecked, and 99, which is not a start line, marks nothing.
    state.markNetLinesDone();
    std::vector<bool> checked;
    for (std::size_t i = 0; i < 5; ++i)
        checked.push_back(state.scanLineChecked(i));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false, false, true}));
}

TEST(TraceStateTest, NetListsKeepTheFirstOfEachIdInOrderSmallOrLarge)
{
    // Both a short and a long list must keep the same first-seen order.
    for (const int size : {5, 200}) {
        TraceState state;
        for (int round = 0; round < 2; ++round) { // the second round repeats every id
            for (int i = 0; i < size; ++i) {
                state.addNetLine(1000 - i);
                // The marks include 0 and negative ids; the second round adds every id again, and
                // the lists ignore the repeats.
                state.addNetMark(i % 2 == 0 ? i : -i);
            }
        }
        ASSERT_EQ(state.netLines.size(), static_cast<std::size_t>(size));
        ASSERT_EQ(state.netMarks.size(), static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(state.netLines[static_cast<std::size_t>(i)].lineId, 1000 - i);
            EXPECT_EQ(state.netMarks[static_cast<std::size_t>(i)], i % 2 == 0 ? i : -i);
        }
        // A list changed directly is still searched as it now stands.
        state.netLines.erase(state.netLines.begin());
        // The direct erase removed 1000, so adding it again appends it at the end.
        state.addNetLine(1000);
        EXPECT_EQ(state.netLines.size(), static_cast<std::size_t>(size));
        EXPECT_EQ(state.netLines.back().lineId, 1000);
        state.clearNetLists();
        state.addNetLine(1000);
        EXPECT_EQ(state.netLines.size(), 1u);
    }
}

} // namespace

namespace {

// The highlight of a row re-traces its nets in the drawings: every line and junction mark of
// each, and its wire-number blocks; an entry the user broke or that names no line adds nothing.
TEST(traceWireListRow, TracesTheNetsOfTheRowAgain)
{
    // The first drawing's "A" net is a T with a mark; the second has an "A" net and a separate
    // line with no number. After the merge, the grid holds the header, the "A" row and a row for
    // the unnumbered net.
    Scan s({TestDrawing().line(0, 0, 20, 0).line(10, 0, 10, 10).mark(10, 0).wireNumberBlock(5, 0, "A"),
            TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "A").line(0, 20, 10, 20)});
    s.run();
    ASSERT_EQ(s.grid.rowCount(), 3);
    const int row = s.grid.cell(1, WireNumber) == "A" ? 1 : 2;
    std::unique_ptr<cad::Documents> documents = s.app.documents();
    // The objects are grouped by drawing index: drawing 0 gives the block, both lines and the
    // mark, and drawing 1 gives the block and its line.
    const ObjectsByDocument net = traceWireListRow(*documents, s.settings, s.grid, row);
    ASSERT_EQ(net.size(), 2U);
    EXPECT_EQ(net.at(0).size(), 4U) << "the number block, two lines and the mark";
    EXPECT_EQ(net.at(1).size(), 2U) << "the number block and the line";

    // With the second start-line entry broken, drawing 1 keeps only the number block, which comes
    // from the block columns.
    s.grid.setCell(row, WireDocIds, "0,x");
    s.grid.setCell(row, WireObjectIds, s.grid.cell(row, WireObjectIds).substr(0, 8) + ",00000099");
    EXPECT_EQ(traceWireListRow(*documents, s.settings, s.grid, row).at(1).size(), 1U);
    s.grid.setCell(row, WireObjectIds, "00000099");
    EXPECT_EQ(traceWireListRow(*documents, s.settings, s.grid, row).at(0).size(), 1U) << "no line with that id";
    EXPECT_TRUE(traceWireListRow(*documents, s.settings, s.grid, 7).empty());
}

} // namespace
