// Terminal acquisition on small generated drawings: the pick is ordered along the sheet and
// appended after the last row with a sheet number; each row gets its terminal number from the
// block's attributes or from the wire net touching it.
#include <gtest/gtest.h>

#include "cad/support/fake_cad.h"
#include "commands/connection_prelude.h"
#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "support/cad_readback.h"
#include "support/cad_under_test.h"
#include "support/test_drawing.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_editing.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

// One data row of the terminal list, its fields in column order; the defaulted == and the <<
// operator let EXPECT_EQ compare and print whole vectors of rows.
struct Row {
    std::string no, sheet, number, mark1, mark2;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Row& r)
    {
        return o << "{" << r.no << " | " << r.sheet << " | " << r.number << " | " << r.mark1 << " | " << r.mark2 << "}";
    }
};

// Row 0 is skipped, so a grid of n rows gives n - 1 Row values.
std::vector<Row> rowsOf(const TextGrid& g)
{
    std::vector<Row> rows;
    for (int r = 1; r < g.rowCount(); ++r)
        rows.push_back({g.cell(r, TerminalNo), g.cell(r, TerminalSheet), g.cell(r, TerminalNumber),
                        g.cell(r, TerminalInscription1), g.cell(r, TerminalInscription2)});
    return rows;
}

// Writes the five strings into columns 0 to 4 by position, while rowsOf reads them back by column
// name, so a round trip holds only while TerminalNo to TerminalInscription2 are columns 0 to 4 in
// that order.
void fill(TextGrid& grid, const std::vector<Row>& rows)
{
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const Row& row = rows[i];
        int c = 0;
        for (const std::string* text : {&row.no, &row.sheet, &row.number, &row.mark1, &row.mark2})
            grid.setCell(r, c++, *text);
    }
}

// Port, application and CAD wrapper must keep this declaration order, each built from the one
// before. The drawings open as sheet1.dxf, sheet2.dxf and so on, and the grid gets the terminal
// list layout before any test fills it.
struct Acquisition {
    engine::ScriptedPort port;
    engine::EmbeddedApplication app{&port};
    torvane::testing::CadUnderTest cad{app};
    ScriptedHost host;
    TextGrid grid;
    Settings settings;

    explicit Acquisition(const std::vector<TestDrawing>& drawings)
    {
        for (std::size_t i = 0; i < drawings.size(); ++i)
            drawings[i].openIn(app, "sheet" + std::to_string(i + 1) + ".dxf");
        layOutTerminalList(grid);
    }

    // The id of the block reference of that name inserted at (x, y) in the active drawing.
    cad::ObjectId blockAt(double x, double y, const std::string& block = "INCIR1")
    {
        return torvane::testing::blockAt(*cad.application().activeDocument(), block, x, y);
    }

    // The next "追加選択" picks the terminals at these points, in this order.
    void pick(const std::vector<std::pair<double, double>>& points)
    {
        // Each point's INCIR1 block is looked up now, and the ids are queued as one answer in the
        // given order, so the test, not the drawing, sets the order of the pick.
        std::vector<cad::ObjectId> ids;
        for (const auto& [x, y] : points)
            ids.push_back(blockAt(x, y));
        port.entityPicks.push_back(ids);
    }

    std::vector<Row> run()
    {
        // The result is kept in a member so tests can check the appended ids after comparing rows.
        result = pickTerminals(cad.connector(), settings, host, grid);
        return rowsOf(grid);
    }
    TerminalPickResult result;

    // A count of 0 after a run shows that the selection sets made during it were deleted.
    int selectionSetsLeft() { return cad.application().activeDocument()->selectionSets()->count(); }
};

TEST(PickOrder, FollowsTheLongerSpanWithTheExchangeSortsOrderOfEqualKeys)
{
    struct Case {
        const char* name;
        std::vector<PickedTerminal> pick;
        std::vector<cad::ObjectId> expected;
    };
    // Each entry reads {id, x, y}. Sorting follows the axis with the larger span, X ascending for
    // a row and Y descending for a column. In the uneven row X spans 20 and Y only 2, so X order
    // 0, 10, 20 gives ids 2, 3, 1. In the last case ids 1 and 3 share X = 10 and keep their picked
    // order.
    const std::vector<Case> cases{
        {"a row is taken left to right", {{1, 30, 5}, {2, 10, 5}, {3, 20, 5}}, {2, 3, 1}},
        {"a column is taken top to bottom", {{1, 5, 10}, {2, 5, 30}, {3, 5, 20}}, {2, 3, 1}},
        {"a slightly uneven row is still a row", {{1, 20, 1}, {2, 0, 0}, {3, 10, 2}}, {2, 3, 1}},
        // Equal spans go down the sheet. Equal Y values end in the order the exchanges leave
        // them: 4 passes 2 on its way down, so the bottom row reads 3, 1 and not 1, 3.
        {"a square is taken top to bottom", {{1, 0, 0}, {2, 10, 10}, {3, 10, 0}, {4, 0, 10}}, {2, 4, 3, 1}},
        {"equal X values in a row", {{1, 10, 0}, {2, 0, 5}, {3, 10, 1}}, {2, 1, 3}},
        {"one terminal stays", {{7, 1, 1}}, {7}},
    };
    for (const Case& c : cases) {
        std::vector<PickedTerminal> terminals = c.pick;
        orderPickedTerminals(terminals);
        std::vector<cad::ObjectId> ids;
        for (const PickedTerminal& t : terminals)
            ids.push_back(t.objectId);
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST(TerminalInscription, SplitsAfterThreeUtf16Units)
{
    struct Case {
        const char* number;
        const char* first;
        const char* second;
    };
    // Three UTF-16 units go into the first part. U+1D7D9 is a surrogate pair of two units, so A
    // plus it fills exactly three; after AB the pair would straddle the boundary, and the whole
    // pair goes into the first part, making four units. Full-width characters count one unit each,
    // and texts of three units or fewer leave the second part empty.
    for (const Case& c : {Case{"X1-12", "X1-", "12"}, Case{"TB1", "TB1", ""}, Case{"T1", "T1", ""}, Case{"", "", ""},
                          Case{"端子台１２", "端子台", "１２"}, Case{"A\U0001D7D9B", "A\U0001D7D9", "B"},
                          Case{"AB\U0001D7D9C", "AB\U0001D7D9", "C"}, Case{"101,102", "101", ",102"}}) {
        const auto [first, second] = splitInscription(c.number);
        EXPECT_EQ(first, c.first) << c.number;
        EXPECT_EQ(second, c.second) << c.number;
    }
}

TEST(TerminalAcquisition, AppendsThePickInSheetOrderWithItsInscriptions)
{
    Acquisition a({TestDrawing()
                       .title("5")
                       .terminal(30, 100, "X1-", "12")
                       .terminal(10, 100, "TB1")
                       .terminal(20, 100, "T1")
                       .wireNumberBlock(40, 100, "S1")});
    // The pick lists the terminals out of order and includes a SENBAN block, which the terminal
    // filter drops; the rows come out in X order 10, 20, 30, numbered from 1, with the title's
    // sheet 5.
    a.port.entityPicks.push_back(
        {a.blockAt(30, 100), a.blockAt(40, 100, "SENBAN"), a.blockAt(10, 100), a.blockAt(20, 100)});
    EXPECT_EQ(a.run(), (std::vector<Row>{
                           {"1", "5", "TB1", "TB1", ""}, {"2", "5", "T1", "T1", ""}, {"3", "5", "X1-12", "X1-", "12"}}))
        << "the wire-number block does not pass the terminal filter";
    EXPECT_EQ(a.result.appended,
              (std::vector<cad::ObjectId>{a.blockAt(10, 100), a.blockAt(20, 100), a.blockAt(30, 100)}))
        << "the terminals of the rows, in row order";
    // The drawing holds three terminals and the list ends with three data rows, so both labels
    // show 3, and the last appended row becomes current.
    EXPECT_EQ(a.host.labels[HostLabel::TerminalCount], "端子数 = 3");
    EXPECT_EQ(a.host.labels[HostLabel::TerminalSelectionCount], "選択数 = 3");
    EXPECT_EQ(a.grid.currentRow(), 3);
    EXPECT_EQ(a.host.cadToFront, 1);
    EXPECT_EQ(a.host.toFront, 1);
    EXPECT_TRUE(a.host.messages.empty());
    EXPECT_TRUE(a.host.questions.empty()) << "there is no confirmation";
    EXPECT_EQ(a.selectionSetsLeft(), 0);
}

TEST(TerminalAcquisition, TerminalWithoutTextTakesTheNumbersOfTheNetTouchingIt)
{
    TestDrawing d;
    // A: one net with two wire numbers.
    d.insert("INCIR1", 10, 50).line(10, 50, 30, 50).wireNumberBlock(15, 50, "101").wireNumberBlock(25, 50, "102");
    // B: nothing touches it.
    d.insert("INCIR1", 10, 30);
    // C: two nets inside its square; the first one found has no number, the second has one.
    d.insert("INCIR1", 10, 10).line(10, 11, 10, 20).line(11, 10, 30, 10).wireNumberBlock(20, 10, "205");
    // D: a line 1.5 away passes through its square; its end does not have to meet the terminal.
    d.insert("INCIR1", 10, -10).line(0, -8.5, 30, -8.5).wireNumberBlock(20, -8.5, "300");
    // E: a line 1.7 away is outside it.
    d.insert("INCIR1", 10, -30).line(0, -28.3, 30, -28.3).wireNumberBlock(20, -28.3, "400");
    Acquisition a({d});
    a.pick({{10, 50}, {10, 30}, {10, 10}, {10, -10}, {10, -30}});
    // A net with two wire numbers gives them joined by a comma, and splitting 101,102 after three
    // units leaves the comma at the start of the second part. The lines at 1.5 and 1.7 from a
    // terminal put the edge of its search square between those distances.
    EXPECT_EQ(a.run(), (std::vector<Row>{{"1", "", "101,102", "101", ",102"},
                                         {"2", "", "", "", ""},
                                         {"3", "", "205", "205", ""},
                                         {"4", "", "300", "300", ""},
                                         {"5", "", "", "", ""}}));
    EXPECT_EQ(a.selectionSetsLeft(), 0);
}

TEST(TerminalAcquisition, TheAttributeTextWinsOverTheNet)
{
    Acquisition a({TestDrawing()
                       .terminal(10, 10, "TB", "1")
                       .line(10, 10, 30, 10)
                       .wireNumberBlock(20, 10, "W9")
                       .terminal(10, 0, "", "")
                       .line(10, 0, 30, 0)
                       .wireNumberBlock(20, 0, "W8")});
    a.pick({{10, 10}, {10, 0}});
    // The first terminal's attributes TB and 1 win over W9 on its net; the second's empty
    // attributes let its net supply W8.
    EXPECT_EQ(a.run(), (std::vector<Row>{{"1", "", "TB1", "TB1", ""}, {"2", "", "W8", "W8", ""}}))
        << "empty attribute values count as no text";
}

TEST(TerminalAcquisition, AddsAfterTheLastRowWithASheet)
{
    const TestDrawing sheet7 =
        TestDrawing().title("7").terminal(10, 10, "A1").terminal(20, 10, "A2").terminal(30, 10, "A3");
    struct Case {
        const char* name;
        std::vector<Row> before;
        std::vector<int> marked;
        std::vector<std::pair<double, double>> pick;
        std::vector<Row> after;
        std::vector<int> markedAfter;
    };
    // New rows start just after the last row whose sheet is set, and the grid is resized to
    // exactly that row plus the pick. In the second case row 1 is the last with a sheet, so two
    // picks fill rows 2 and 3, and the four-row list shrinks to three, losing row 4 and its mark.
    // Marks stay with row positions, not with the rows' text.
    const std::vector<Case> cases{
        {"rows without a sheet at the end are overwritten, and keep their marks",
         {{"1", "1", "T1", "T1", ""}, {"2", "1", "T2", "T2", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}},
         {3},
         {{20, 10}, {10, 10}},
         {{"1", "1", "T1", "T1", ""},
          {"2", "1", "T2", "T2", ""},
          {"3", "7", "A1", "A1", ""},
          {"4", "7", "A2", "A2", ""}},
         {3}},
        {"rows beyond the new end are dropped",
         {{"1", "1", "T1", "T1", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "X", "", ""}},
         {4},
         {{10, 10}, {20, 10}},
         {{"1", "1", "T1", "T1", ""}, {"2", "7", "A1", "A1", ""}, {"3", "7", "A2", "A2", ""}},
         {}},
        {"new rows start unmarked",
         {{"1", "1", "T1", "T1", ""}, {"", "", "", "", ""}},
         {2},
         {{10, 10}, {20, 10}, {30, 10}},
         {{"1", "1", "T1", "T1", ""},
          {"2", "7", "A1", "A1", ""},
          {"3", "7", "A2", "A2", ""},
          {"4", "7", "A3", "A3", ""}},
         {2}},
        {"a list whose rows have no sheet at all starts over at row 1",
         {{"1", "", "W1", "W1", ""}, {"2", "", "W2", "W2", ""}},
         {},
         {{10, 10}, {20, 10}},
         {{"1", "7", "A1", "A1", ""}, {"2", "7", "A2", "A2", ""}},
         {}},
        {"the same terminals picked again give rows again",
         {{"1", "7", "A1", "A1", ""}, {"2", "7", "A2", "A2", ""}},
         {},
         {{10, 10}, {20, 10}},
         {{"1", "7", "A1", "A1", ""},
          {"2", "7", "A2", "A2", ""},
          {"3", "7", "A1", "A1", ""},
          {"4", "7", "A2", "A2", ""}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Acquisition a({sheet7});
        fill(a.grid, c.before);
        for (int r : c.marked)
            setTerminalRowMarked(a.grid, r, true);
        a.pick(c.pick);
        EXPECT_EQ(a.run(), c.after);
        std::vector<int> marked;
        for (int r = 1; r < a.grid.rowCount(); ++r)
            if (isTerminalRowMarked(a.grid, r))
                marked.push_back(r);
        EXPECT_EQ(marked, c.markedAfter);
        // A list whose first row has no number counts as new, and only then is the drawings'
        // terminal count shown; the selection label shows the number of data rows after the run.
        EXPECT_EQ(a.host.labels.count(HostLabel::TerminalCount), c.before[0].no.empty() ? 1u : 0u)
            << "the count is shown only for a new list";
        EXPECT_EQ(a.host.labels[HostLabel::TerminalSelectionCount], "選択数 = " + std::to_string(c.after.size()));
    }
}

TEST(TerminalAcquisition, ANewListCountsTheTerminalsInsideTheLimitsOfEveryDrawing)
{
    // Sheet 1 counts A and B, while EDGE at X 419.5 crosses its limits; sheet 2 counts C and the
    // OUTCIR2 block but not the INCIR1 inserted on layer 0, for 4 in all.
    Acquisition a({TestDrawing().terminal(10, 10, "A").terminal(50, 10, "B").terminal(419.5, 10, "EDGE"),
                   TestDrawing()
                       .terminal(10, 10, "C")
                       .insert("OUTCIR2", 20, 10)
                       .insert("INCIR1", 30, 10, {}, "0")
                       .block("OUTCIR2", {}, {}, 1.0)});
    EXPECT_EQ(countTerminals(a.app, a.settings), 4)
        << "OUTCIR* blocks count; a block crossing the limits and one on another layer do not";
    a.pick({{10, 10}});
    // A single pick appends nothing, so the one blank row of the fresh layout stays, yet the list
    // is new and the count label is still set.
    EXPECT_EQ(a.run(), (std::vector<Row>{{"", "", "", "", ""}}));
    EXPECT_EQ(a.host.labels[HostLabel::TerminalCount], "端子数 = 4");
}

TEST(TerminalAcquisition, APickOfFewerThanTwoTerminalsAppendsNothing)
{
    for (const std::vector<std::pair<double, double>>& pick :
         {std::vector<std::pair<double, double>>{{10, 10}}, std::vector<std::pair<double, double>>{}}) {
        Acquisition empty({TestDrawing().terminal(10, 10, "A")});
        empty.pick(pick);
        EXPECT_EQ(empty.run(), (std::vector<Row>{{"", "", "", "", ""}}));
        // The selection label is refreshed even though nothing was added, and every selection set
        // is removed.
        EXPECT_EQ(empty.host.labels[HostLabel::TerminalSelectionCount], "選択数 = 1");
        EXPECT_EQ(empty.host.toFront, 1);
        EXPECT_EQ(empty.selectionSetsLeft(), 0);

        Acquisition listed({TestDrawing().terminal(10, 10, "A")});
        fill(listed.grid, {{"1", "1", "T1", "T1", ""}, {"2", "", "", "", ""}});
        // Row 1 is made current so the run's move to the last row can be seen.
        listed.grid.setCurrentRow(1);
        listed.pick(pick);
        EXPECT_EQ(listed.run(), (std::vector<Row>{{"1", "1", "T1", "T1", ""}, {"2", "", "", "", ""}}));
        EXPECT_EQ(listed.host.labels[HostLabel::TerminalSelectionCount], "選択数 = 2");
        EXPECT_EQ(listed.grid.currentRow(), 2) << "the last row becomes the current row";
    }
}

// Reports NotFound through the out parameter and returns null, so pickTerminals gets no CAD to
// work with.
class FailingConnector : public CadConnector {
public:
    cad::Application* connect(ConnectionFailure& failure) override
    {
        failure = ConnectionFailure::NotFound;
        return nullptr;
    }
};

TEST(TerminalAcquisition, NoCadLeavesTheListAsItWas)
{
    ScriptedHost host;
    TextGrid grid;
    layOutTerminalList(grid);
    fill(grid, {{"1", "1", "T1", "T1", ""}, {"2", "1", "T2", "T2", ""}});
    FailingConnector connector;
    pickTerminals(connector, Settings{}, host, grid);
    // Only the no-CAD message is shown; the grid and the labels are left as they were, and the
    // host is not brought to front.
    EXPECT_EQ(host.messages, (std::vector<std::string>{NoCadMessage}));
    EXPECT_EQ(rowsOf(grid), (std::vector<Row>{{"1", "1", "T1", "T1", ""}, {"2", "1", "T2", "T2", ""}}));
    EXPECT_TRUE(host.labels.empty());
    EXPECT_EQ(host.toFront, 0);
}

TEST(TerminalAcquisition, ACadFailureWhileTracingPropagatesAndDeletesTheSets)
{
    auto doc = std::make_shared<fake::FakeDocumentData>();
    doc->addBlock(1, "INCIR1", {10, 10, 0}, {}, "WIRE");
    doc->addBlock(2, "INCIR1", {20, 10, 0}, {}, "WIRE");
    // The terminal query, a select-all whose three-value filter names INSERT and INCIR*,OUTCIR*,
    // returns blocks 2 and 1, while every crossing-polygon selection throws, so the failure comes
    // during tracing after the pick.
    doc->selector = [](const fake::SelectCall& call) -> std::vector<cad::ObjectId> {
        if (call.mode == cad::SelectMode::CrossingPolygon)
            throw CadError("crossing selection failed");
        if (call.mode == cad::SelectMode::All && call.filter.values().size() == 3 &&
            call.filter.values()[1] == "INSERT" && call.filter.values()[2] == "INCIR*,OUTCIR*")
            return {2, 1};
        return {};
    };
    fake::FakeApplication app;
    app.documents_.push_back(doc);
    ScriptedHost host;
    TextGrid grid;
    layOutTerminalList(grid);
    fill(grid, {{"1", "1", "T1", "T1", ""}});
    FixedConnector connector(app);
    // The CadError passes out of pickTerminals, but the SSTBLINE set is erased on the way and no
    // selection set remains.
    EXPECT_THROW(pickTerminals(connector, Settings{}, host, grid), CadError);
    EXPECT_TRUE(doc->selectionSets.empty());
    EXPECT_NE(std::find(doc->log.begin(), doc->log.end(), "set.erase:SSTBLINE"), doc->log.end());
    // The grid was already grown by two rows for the two terminals before tracing failed, and
    // those rows stay empty.
    EXPECT_EQ(rowsOf(grid), (std::vector<Row>{{"1", "1", "T1", "T1", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}}))
        << "the new rows are there, still empty";
}

} // namespace
