// Contact connection points and the wire number at a point, on small generated drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "cad/support/fake_cad.h"
#include "relays/contact_wire_numbers.h"
#include "settings/settings.h"
#include "support/relay_drawing.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::AttDef;
using torvane::testing::contactMarkers;
using torvane::testing::TestDrawing;

namespace {

struct Opened {
    engine::EmbeddedApplication app;
    std::unique_ptr<cad::Document> document;

    explicit Opened(const TestDrawing& d)
    {
        d.openIn(app);
        document = app.documents()->item(0);
    }
    bool hasSet(const std::string& name)
    {
        std::unique_ptr<cad::SelectionSets> sets = document->selectionSets();
        for (int i = 0; i < sets->count(); ++i)
            if (sets->item(i)->name() == name)
                return true;
        return false;
    }
};

struct Insert {
    double x = 100, y = 50, rotationDeg = 0, scale = 1;
    bool attributes = true;
};

// The end points of the only entity of a drawing: a contact block K with the given definitions.
std::optional<std::pair<cad::Point, cad::Point>> endPointsOf(std::vector<AttDef> definitions, Insert at,
                                                             std::pair<double, double> base = {0, 0})
{
    definitions.insert(definitions.begin(), AttDef{"NAME", 2, 5, 1, "", "0"});
    TestDrawing d;
    d.block("K", {{0, 0, 0, 10}}, definitions).blockBase("K", base.first, base.second);
    d.insert("K", at.x, at.y,
             at.attributes ? std::vector<torvane::testing::Attrib>{{"NAME", "K1"}}
                           : std::vector<torvane::testing::Attrib>{},
             "WIRE", at.rotationDeg, at.scale);
    Opened o(d);
    std::unique_ptr<cad::Entity> entity = o.document->objectById(engine::objectIdOf(0));
    cad::Point p1{-1, -1, -1}, p2{-1, -1, -1};
    if (!contactEndPoints(cad::requireBlockRef(*entity), p1, p2))
        return std::nullopt;
    return std::pair{p1, p2};
}

void expectNear(const cad::Point& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}

TEST(contactEndPoints, LowerLeftCornersOfTheFirstTwoMarkersInDrawingCoordinates)
{
    struct Case {
        const char* name;
        std::vector<AttDef> definitions;
        Insert at;
        std::pair<double, double> base;
        double x1, y1, x2, y2;
    };
    const auto two = contactMarkers({{0, 0}, {10, 0}});
    const Case cases[] = {
        {"upright", two, {}, {0, 0}, 100, 50, 110, 50},
        {"rotated by 90 degrees", two, {100, 50, 90}, {0, 0}, 100, 50, 100, 60},
        {"scaled by 2", two, {100, 50, 0, 2}, {0, 0}, 100, 50, 120, 50},
        {"rotated by 180, scaled by 0.5, block based at 5,0",
         contactMarkers({{5, 0}, {15, 0}}),
         {100, 50, 180, 0.5},
         {5, 0},
         100,
         50,
         95,
         50},
        {"three markers: the first two count",
         contactMarkers({{0, 0}, {10, 0}, {20, 0}}),
         {},
         {0, 0},
         100,
         50,
         110,
         50},
        {"a definition on another layer between them is skipped",
         {two[0], AttDef{"X", 5, 5, 0.5, "x", "0"}, two[1]},
         {},
         {0, 0},
         100,
         50,
         110,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = endPointsOf(c.definitions, c.at, c.base);
        ASSERT_TRUE(points);
        expectNear(points->first, c.x1, c.y1);
        expectNear(points->second, c.x2, c.y2);
    }
}

TEST(contactEndPoints, FewerThanTwoMarkersOrNoAttributesGiveNone)
{
    EXPECT_FALSE(endPointsOf(contactMarkers({{0, 0}}), {}));
    EXPECT_FALSE(endPointsOf({}, {}));
    EXPECT_FALSE(endPointsOf(contactMarkers({{0, 0}, {10, 0}}, "org_sym"), {})) << "layer names compare exactly";
    EXPECT_FALSE(endPointsOf(contactMarkers({{0, 0}, {10, 0}}), {100, 50, 0, 1, false}))
        << "a reference without attributes, whatever its definition holds";
}

std::string traceAt(const TestDrawing& d, cad::Point point = {0, 0, 0})
{
    Opened o(d);
    TraceState state;
    Settings settings;
    TraceContext ctx{state, settings, *o.document, nullptr};
    std::string text = wireNumberAtPoint(ctx, 3, point);
    EXPECT_FALSE(o.hasSet("SSTBLINE"));
    return text;
}

TEST(wireNumberAtPoint, WireNumberOfTheFirstNetThatHasOne)
{
    struct Case {
        const char* name;
        TestDrawing drawing;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"a wire ending at the point", TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "101"), "101"});
    cases.push_back({"a wire ending 0.4 from the point", TestDrawing().line(0.4, 0, 10, 0).wireNumberBlock(5, 0, "101"), "101"});
    cases.push_back(
        {"a wire passing 0.4 beside the point", TestDrawing().line(-5, 0.4, 5, 0.4).wireNumberBlock(3, 0.4, "P"), "P"});
    cases.push_back({"no wire within 0.5", TestDrawing().line(0.6, 0, 10, 0).wireNumberBlock(5, 0, "101"), ""});
    cases.push_back({"a wire without a number", TestDrawing().line(0, 0, 10, 0), ""});
    cases.push_back({"a wire on another layer", TestDrawing().line(0, 0, 10, 0, "0").wireNumberBlock(5, 0, "101"), ""});
    cases.push_back({"the number further along the net",
                     TestDrawing().line(0, 0, 10, 0).line(10, 0, 10, 20).wireNumberBlock(10, 15, "F", 90), "F"});
    cases.push_back({"two nets, only the second numbered",
                     TestDrawing().line(0, 0, -10, 0).line(0, 0.3, 0, 10).wireNumberBlock(0, 5, "SECOND", 90), "SECOND"});
    cases.push_back({"two nets, both numbered: the first in selection order",
                     TestDrawing().line(0, 0.3, 0, 10).line(0, 0, -10, 0).wireNumberBlock(0, 5, "V", 90).wireNumberBlock(-5, 0, "H"),
                     "V"});
    cases.push_back({"one net with two numbers",
                     TestDrawing().line(0, 0, 10, 0).line(10, 0, 20, 0).wireNumberBlock(5, 0, "101").wireNumberBlock(15, 0, "102"),
                     "101,102"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(traceAt(c.drawing), c.expected);
    }
}

TEST(wireNumberAtPoint, RecordsTheDocumentIndexWithTheBlocksFound)
{
    Opened o(TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "101"));
    TraceState state;
    Settings settings;
    TraceContext ctx{state, settings, *o.document, nullptr};
    EXPECT_EQ(wireNumberAtPoint(ctx, 3, {0, 0, 0}), "101");
    ASSERT_EQ(state.netWireNumberBlocks.size(), 1u);
    EXPECT_EQ(state.netWireNumberBlocks[0].documentIndex, 3);
    EXPECT_TRUE(state.scanLines().empty());
}

TEST(wireNumberAtPoint, DeletesItsSelectionSetWhenTheCadFails)
{
    for (const char* failing : {"select", "set.item"}) {
        SCOPED_TRACE(failing);
        auto data = std::make_shared<fake::FakeDocumentData>();
        data->addLine(1, {0, 0, 0}, {10, 0, 0});
        data->failOn = {failing};
        std::unique_ptr<cad::Document> document = fake::makeDocument(data);
        TraceState state;
        Settings settings;
        TraceContext ctx{state, settings, *document, nullptr};
        EXPECT_THROW(wireNumberAtPoint(ctx, 0, {0, 0, 0}), CadError);
        EXPECT_EQ(data->findSet("SSTBLINE"), nullptr);
        EXPECT_NE(std::find(data->log.begin(), data->log.end(), "set.erase:SSTBLINE"), data->log.end());
    }
}

} // namespace
