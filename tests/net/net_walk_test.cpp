// The net walk on small generated drawings: the wire number of the net at a point, and the
// queries it asks of its document.
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/support/fake_cad.h"
#include "net/net_walk.h"
#include "settings/settings.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

// The embedded application and the first document it opened; document is declared after app, so it
// is destroyed first, before the application that owns it goes away.
struct Opened {
    engine::EmbeddedApplication app;
    std::unique_ptr<cad::Document> document;

    explicit Opened(const TestDrawing& d)
    {
        d.openIn(app);
        document = app.documents()->item(0);
    }
    // Scans the document's selection sets by exact name; the walk tests use it to check that no
    // set named SSTBLINE is left behind.
    bool hasSet(const std::string& name)
    {
        std::unique_ptr<cad::SelectionSets> sets = document->selectionSets();
        for (int i = 0; i < sets->count(); ++i)
            if (sets->item(i)->name() == name)
                return true;
        return false;
    }
};

// Each call opens its own application, so cases share no state. It walks with document index 3 and
// a reach of 0.5, and it fails the case if the walk's selection set survives a successful walk.
std::string traceAt(const TestDrawing& d, cad::Point point = {0, 0, 0})
{
    Opened o(d);
    Settings settings;
    NetWalk walk(*o.document, 3, settings);
    std::string text = walk.wireNumberAtPoint(point, 0.5);
    EXPECT_FALSE(o.hasSet("SSTBLINE"));
    return text;
}

// With a reach of 0.5, a line end or a line body 0.4 from the point joins, and one 0.6 away does
// not. A line on layer "0" is not a wire. Several numbers on one net come back joined by commas.
TEST(wireNumberAtPoint, WireNumberOfTheFirstNetThatHasOne)
{
    struct Case {
        const char* name;
        TestDrawing drawing;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"a wire ending at the point", TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "101"), "101"});
    cases.push_back(
        {"a wire ending 0.4 from the point", TestDrawing().line(0.4, 0, 10, 0).wireNumberBlock(5, 0, "101"), "101"});
    cases.push_back(
        {"a wire passing 0.4 beside the point", TestDrawing().line(-5, 0.4, 5, 0.4).wireNumberBlock(3, 0.4, "P"), "P"});
    cases.push_back({"no wire within 0.5", TestDrawing().line(0.6, 0, 10, 0).wireNumberBlock(5, 0, "101"), ""});
    cases.push_back({"a wire without a number", TestDrawing().line(0, 0, 10, 0), ""});
    cases.push_back({"a wire on another layer", TestDrawing().line(0, 0, 10, 0, "0").wireNumberBlock(5, 0, "101"), ""});
    cases.push_back({"the number further along the net",
                     TestDrawing().line(0, 0, 10, 0).line(10, 0, 10, 20).wireNumberBlock(10, 15, "F", 90), "F"});
    // The vertical line starts 0.3 above the point, within the reach, so two nets meet there. The
    // horizontal net has no number, so the vertical net's number is taken.
    cases.push_back({"two nets, only the second numbered",
                     TestDrawing().line(0, 0, -10, 0).line(0, 0.3, 0, 10).wireNumberBlock(0, 5, "SECOND", 90),
                     "SECOND"});
    // Both nets are numbered; the vertical line is drawn first, and its number "V" wins over "H".
    cases.push_back({"two nets, both numbered: the first in selection order",
                     TestDrawing()
                         .line(0, 0.3, 0, 10)
                         .line(0, 0, -10, 0)
                         .wireNumberBlock(0, 5, "V", 90)
                         .wireNumberBlock(-5, 0, "H"),
                     "V"});
    cases.push_back(
        {"one net with two numbers",
         TestDrawing().line(0, 0, 10, 0).line(10, 0, 20, 0).wireNumberBlock(5, 0, "101").wireNumberBlock(15, 0, "102"),
         "101,102"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(traceAt(c.drawing), c.expected);
    }
}

// Traced from (10,-10): the first line reaches the mark at (10,0). The rail brings the marks at 20
// and 30. The rung at 30 reaches the mark at (30,-10). That mark alone joins the line from 25 to
// 45, which carries 201.
TEST(wireNumberAtPoint, MarksFoundAfterLinesThatAddNoneStillJoinTheNet)
{
    // A rail with a mark at each rung: the rail's fence finds every mark, the fences of the
    // rungs after it find nothing new, and the last rung's fence finds the mark of a joint
    // below, through which alone the numbered wire joins the net.
    Opened o(TestDrawing()
                 .line(10, -10, 10, 0)
                 .line(0, 0, 40, 0)
                 .mark(10, 0)
                 .mark(20, 0)
                 .mark(30, 0)
                 .line(20, 0, 20, -10)
                 .line(30, 0, 30, -10)
                 .mark(30, -10)
                 .line(25, -10, 45, -10)
                 .wireNumberBlock(40, -10, "201"));
    Settings settings;
    NetWalk walk(*o.document, 0, settings);
    EXPECT_EQ(walk.wireNumberAtPoint({10, -10, 0}, 0.5), "201");
    // Five lines: the start line, the rail, both rungs and the bottom wire. Four marks: three on
    // the rail and the joint below.
    EXPECT_EQ(walk.state().netLines.size(), 5u);
    EXPECT_EQ(walk.state().netMarks.size(), 4u);
}

TEST(wireNumberAtPoint, RecordsTheDocumentIndexWithTheBlocksFound)
{
    Opened o(TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "101"));
    Settings settings;
    NetWalk walk(*o.document, 3, settings);
    EXPECT_EQ(walk.wireNumberAtPoint({0, 0, 0}, 0.5), "101");
    ASSERT_EQ(walk.state().netWireNumberBlocks.size(), 1u);
    // The index given to the constructor is stored with each block found. The scan lines are empty
    // once the walk returns.
    EXPECT_EQ(walk.state().netWireNumberBlocks[0].documentIndex, 3);
    EXPECT_TRUE(walk.state().scanLines().empty());
}

TEST(wireNumberAtPoint, DeletesItsSelectionSetWhenTheCadFails)
{
    // The fake throws CadError at the named operation, either while selecting or while reading a
    // set item. In both cases the set must be gone, and the log must show it was erased.
    for (const char* failing : {"select", "set.item"}) {
        SCOPED_TRACE(failing);
        auto data = std::make_shared<fake::FakeDocumentData>();
        data->addLine(1, {0, 0, 0}, {10, 0, 0});
        data->failOn = {failing};
        std::unique_ptr<cad::Document> document = fake::makeDocument(data);
        Settings settings;
        NetWalk walk(*document, 0, settings);
        EXPECT_THROW(walk.wireNumberAtPoint({0, 0, 0}, 0.5), CadError);
        EXPECT_EQ(data->findSet("SSTBLINE"), nullptr);
        EXPECT_NE(std::find(data->log.begin(), data->log.end(), "set.erase:SSTBLINE"), data->log.end());
    }
}

// A document that counts the queries asked of it and hands everything to the real one.
class CountingDocument final : public cad::Document {
public:
    explicit CountingDocument(cad::Document& inner) : inner_(inner) {}
    int prepared = 0;

    std::string name() const override { return inner_.name(); }
    cad::Variable getVariable(const std::string& n) const override { return inner_.getVariable(n); }
    void regen(int viewports) override { inner_.regen(viewports); }
    void activate() override { inner_.activate(); }
    std::unique_ptr<cad::Entity> objectById(cad::ObjectId id) const override { return inner_.objectById(id); }
    std::unique_ptr<cad::SelectionSets> selectionSets() override { return inner_.selectionSets(); }
    std::unique_ptr<cad::Layers> layers() override { return inner_.layers(); }
    std::unique_ptr<cad::ModelSpace> modelSpace() override { return inner_.modelSpace(); }
    std::unique_ptr<cad::Utility> utility() override { return inner_.utility(); }
    bool sameDocument(const cad::Document& other) const override { return inner_.sameDocument(other); }
    std::unique_ptr<cad::PreparedQuery> prepareQuery(cad::SelectMode mode, const cad::Filter& filter) override
    {
        ++prepared;
        return inner_.prepareQuery(mode, filter);
    }

private:
    cad::Document& inner_;
};

TEST(NetWalk, PreparesItsQueriesOnceForEveryNetItWalks)
{
    // Two nets joined by junction marks, one numbered by its wire-number block, one by the
    // terminal at its end: every kind of probe and fence runs, many times.
    Opened o(TestDrawing()
                 .line(0, 0, 10, 0)
                 .line(10, 0, 20, 0)
                 .line(10, 0, 10, -10)
                 .mark(10, 0)
                 .wireNumberBlock(5, 0, "101")
                 .line(0, 50, 10, 50)
                 .line(10, 50, 20, 50)
                 .terminal(20, 50, "X1-", "7"));
    CountingDocument document(*o.document);
    Settings settings;
    NetWalk walk(document, 0, settings);
    // All four queries are prepared when the walk is built. The count staying at 4 after three
    // walks shows that later walks reuse them.
    EXPECT_EQ(document.prepared, 4);
    EXPECT_EQ(walk.wireNumberAtPoint({0, 0, 0}, 0.5), "101");
    EXPECT_EQ(walk.state().netLines.size(), 3u);
    EXPECT_EQ(walk.state().netMarks.size(), 1u);
    // With terminalsAtLineEnds, the terminal at the net's end numbers it: its two texts "X1-" and
    // "7" are joined.
    EXPECT_EQ(walk.wireNumberAtPoint({0, 50, 0}, 0.5, {.terminalsAtLineEnds = true}), "X1-7");
    EXPECT_EQ(walk.wireNumberAtPoint({0, 50, 0}, 0.5), "") << "without the terminals only wire-number blocks count";
    EXPECT_EQ(document.prepared, 4);
}

} // namespace
