// The embedded engine through the CAD interface, the way the commands use it.
//
// Selection semantics, as the running CAD program answers them:
//   window    an entity is found when every primitive it draws lies inside the box
//   crossing  an entity is found when a primitive crosses the polygon's outline or lies inside
//             it; a polygon inside a circle's interior finds nothing (a circle is an outline),
//             a polygon inside a text's box finds the text (a text is its box)
//   fence     an entity is found when the fence crosses or touches a primitive
//   all       every model-space entity passing the filter, visible or not
// Window, crossing and fence ignore entities on layers that are off or frozen. Members come in
// drawing order, and selecting an entity already in a set does not add it again.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>

#include "cad/drawing_queries.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "support/test_drawing.h"
#include "wiring/drawing_items.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

cad::PointList square(double x, double y, double h)
{
    return {{x - h, y + h, 0}, {x + h, y + h, 0}, {x + h, y - h, 0}, {x - h, y - h, 0}};
}

std::vector<cad::ObjectId> members(cad::SelectionSet& set)
{
    std::vector<cad::ObjectId> ids;
    for (int i = 0; i < set.count(); ++i)
        ids.push_back(set.item(i)->objectId());
    return ids;
}

struct Engine {
    engine::EmbeddedApplication app;
    std::unique_ptr<cad::Document> doc;

    explicit Engine(const TestDrawing& d)
    {
        d.openIn(app);
        doc = app.activeDocument();
    }
    std::vector<cad::ObjectId> window(double x0, double y0, double x1, double y1, const cad::Filter& f = {})
    {
        auto set = emptySelectionSet(*doc, "SSTEST");
        set->select(cad::SelectMode::Window, cad::Point{x0, y0, 0}, cad::Point{x1, y1, 0}, f);
        return members(*set);
    }
    std::vector<cad::ObjectId> polygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& f = {})
    {
        auto set = emptySelectionSet(*doc, "SSTEST");
        set->selectByPolygon(mode, points, f);
        return members(*set);
    }
    std::vector<cad::ObjectId> all(const cad::Filter& f)
    {
        auto set = emptySelectionSet(*doc, "SSTEST");
        set->select(cad::SelectMode::All, std::nullopt, std::nullopt, f);
        return members(*set);
    }
};

using Ids = std::vector<cad::ObjectId>;

TEST(EmbeddedSelection, WindowCrossingAndFenceOnDrawnShapes)
{
    // Ids in drawing order: 1 line, 2 upper half arc, 3 circle, 4 text, 5 rotated insert,
    // 6 scaled insert of a block that inserts another.
    TestDrawing d;
    d.block("INNER", {{0, 0, 2, 0}})
        .block("OUTER", {}, {}, 0.0, "  0\nINSERT\n  8\n0\n  2\nINNER\n 10\n1\n 20\n0\n 30\n0\n")
        .line(0, 0, 10, 0)
        .arc(20, 0, 5, 0, 180)
        .circle(40, 0, 5)
        .text(60, 0, 2.5, "ABCD")
        .insert("INNER", 80, 0, {}, "0", 90)
        .insert("OUTER", 100, 0, {}, "0", 0, 2);
    Engine e(d);
    const auto crossing = [&](double x, double y, double h) {
        return e.polygon(cad::SelectMode::CrossingPolygon, square(x, y, h));
    };

    EXPECT_EQ(e.window(-1, -1, 11, 1), (Ids{1})) << "the whole line inside";
    EXPECT_EQ(e.window(-1, -1, 5, 1), (Ids{})) << "half the line inside";
    EXPECT_EQ(e.window(14, -1, 26, 6), (Ids{2})) << "the arc's top inside too";
    EXPECT_EQ(e.window(14, -1, 26, 4.9), (Ids{})) << "the arc's top sticks out";
    EXPECT_EQ(e.window(101, -1, 107, 1), (Ids{6})) << "nested, scaled: 102..106";

    EXPECT_EQ(crossing(5, 0, 0.1), (Ids{1}));
    EXPECT_EQ(crossing(5, 0.5, 0.1), (Ids{}));
    EXPECT_EQ(crossing(20, 0, 0.5), (Ids{})) << "the arc's chord is not drawn";
    EXPECT_EQ(crossing(20, 5, 0.1), (Ids{2}));
    EXPECT_EQ(crossing(20, -5, 0.1), (Ids{})) << "the lower half is not drawn";
    EXPECT_EQ(crossing(40, 0, 1), (Ids{})) << "inside a circle's interior";
    EXPECT_EQ(crossing(45, 0, 0.1), (Ids{3}));
    EXPECT_EQ(crossing(61, 1, 0.1), (Ids{4})) << "inside the text's box";
    EXPECT_EQ(crossing(80, 1, 0.1), (Ids{5})) << "rotated 90 degrees: 80,0 to 80,2";
    EXPECT_EQ(crossing(81, 0, 0.1), (Ids{}));
    EXPECT_EQ(crossing(104, 0, 0.1), (Ids{6}));
    EXPECT_EQ(crossing(101, 0, 0.1), (Ids{})) << "the nested line starts at 102";

    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, {{25, 3, 0}, {5, -1, 0}, {5, 1, 0}}), (Ids{1, 2}))
        << "members in drawing order whatever the fence's direction";
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, {{0, 1, 0}, {10, 1, 0}}), (Ids{})) << "parallel, 1 above";
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, {{10, 0, 0}, {10, 5, 0}}), (Ids{1})) << "touching an end counts";
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, {{59, 1, 0}, {59.5, 1, 0}}), (Ids{})) << "short of the text";
}

TEST(EmbeddedSelection, FiltersWithWildcardsLayersAndColours)
{
    TestDrawing d;
    d.layer("WIRE-2")
        .layer("W1")
        .line(0, 0, 1, 0, "WIRE")              // 1
        .line(0, 1, 1, 1, "WIRE-2")            // 2
        .line(0, 2, 1, 2, "W1", 1)             // 3, colour 1
        .line(0, 3, 1, 3, "wire")              // 4, layer name in another case
        .insert("INCIR1", 5, 5, {}, "0")       // 5
        .insert("SENBAN", 9, 9, {}, "SENBAN"); // 6
    Engine e(d);
    struct Case {
        const char* name;
        cad::Filter filter;
        Ids expected;
    };
    const Case cases[] = {
        {"type", cad::Filter{}.add(0, "LINE"), {1, 2, 3, 4}},
        {"layer exact, any case", cad::Filter{}.add(8, "WIRE"), {1, 4}},
        {"layer with *", cad::Filter{}.add(8, "WIRE*"), {1, 2, 4}},
        {"layer with #", cad::Filter{}.add(8, "W#"), {3}},
        {"layer with ?", cad::Filter{}.add(8, "W?"), {3}},
        {"layer with @", cad::Filter{}.add(8, "@IRE"), {1, 4}},
        {"layer with .", cad::Filter{}.add(8, "WIRE.2"), {2}},
        {"layer negated", cad::Filter{}.add(8, "~WIRE*").add(0, "LINE"), {3}},
        {"layer set", cad::Filter{}.add(8, "[VW]1"), {3}},
        {"layer not in set", cad::Filter{}.add(8, "[~V]1"), {3}},
        {"alternatives", cad::Filter{}.add(8, "W1,WIRE-2"), {2, 3}},
        {"escape", cad::Filter{}.add(8, "`W1"), {3}},
        {"colour by layer", cad::Filter{}.add(0, "LINE").add(62, "256"), {1, 2, 4}},
        {"colour 1", cad::Filter{}.add(62, "1"), {3}},
        {"block name", cad::Filter{}.add(0, "INSERT").add(2, "INCIR*,OUTCIR*"), {5}},
        {"block name excludes lines", cad::Filter{}.add(2, "*"), {5, 6}},
        {"all three", cad::Filter{}.add(8, "*SENBAN*").add(0, "INSERT").add(2, "*SENBAN*"), {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.all(c.filter), c.expected);
        EXPECT_EQ(e.window(-10, -10, 20, 20, c.filter), c.expected);
    }
    EXPECT_THROW(e.all(cad::Filter{}.add(5, "1A")), CadError) << "only 0, 2, 8 and 62";
    EXPECT_THROW(e.all(cad::Filter{}.add(62, "red")), CadError);
    EXPECT_THROW(e.all(cad::Filter{}.add(8, "[AB")), CadError);
}

TEST(EmbeddedSelection, OddQuestionsGetTheProjectsErrorsOrNothing)
{
    // Questions a caller may build from bad input: each either answers or throws CadError; no
    // standard library exception leaves the engine.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Engine e(TestDrawing().line(0, 0, 10, 0).insert("B", 5, 5, {}, "0"));
    struct Case {
        const char* name;
        std::function<Ids()> ask;
        bool throws;
    };
    const Case cases[] = {
        {"colour beyond int", [&] { return e.all(cad::Filter{}.add(62, "99999999999")); }, true},
        {"colour empty", [&] { return e.all(cad::Filter{}.add(62, "")); }, true},
        {"negative group code", [&] { return e.all(cad::Filter{}.add(-1, "X")); }, true},
        {"window of NaN", [&] { return e.window(nan, nan, 1, 1); }, false},
        {"window to infinity", [&] { return e.window(-inf, -inf, inf, inf); }, false},
        {"fence through NaN",
         [&] {
             return e.polygon(cad::SelectMode::Fence, {{nan, 0, 0}, {5, nan, 0}});
         },
         false},
        {"polygon of one point repeated",
         [&] {
             return e.polygon(cad::SelectMode::CrossingPolygon, {{50, 50, 0}, {50, 50, 0}, {50, 50, 0}});
         },
         false},
        {"fence of one point",
         [&] {
             return e.polygon(cad::SelectMode::Fence, {{1, 1, 0}});
         },
         true},
        {"polygon mode for a window", [&] { return e.polygon(cad::SelectMode::Window, square(0, 0, 1)); }, true},
        {"object id 0", [&] { return Ids{e.doc->objectById(0)->objectId()}; }, true},
        {"object id past the end", [&] { return Ids{e.doc->objectById(3)->objectId()}; }, true},
        {"layer past the end", [&] { return Ids{e.doc->layers()->item(99)->locked() ? 1 : 0}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.throws)
            EXPECT_THROW(c.ask(), CadError);
        else
            EXPECT_NO_THROW(c.ask());
    }
}

TEST(EmbeddedSelection, HiddenLayersAreNotFoundByGeometry)
{
    TestDrawing d;
    d.layer("OFF", -7).layer("FROZEN", 7, 1).line(0, 0, 1, 0, "OFF").line(0, 0, 1, 0, "FROZEN").line(0, 0, 1, 0);
    Engine e(d);
    EXPECT_EQ(e.window(-1, -1, 2, 1), (Ids{3}));
    EXPECT_EQ(e.polygon(cad::SelectMode::CrossingPolygon, square(0.5, 0, 0.1)), (Ids{3}));
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, {{0.5, -1, 0}, {0.5, 1, 0}}), (Ids{3}));
    EXPECT_EQ(e.all(cad::Filter{}.add(0, "LINE")), (Ids{1, 2, 3}));
}

// The stop button: while its flag is raised a selection ends at once with what it has, and
// that partial answer is not given again once the flag is lowered.
TEST(EmbeddedSelection, ARaisedStopFlagEndsSelectionsAndIsNotRemembered)
{
    TestDrawing d;
    d.line(0, 0, 1, 0).line(0, 1, 1, 1).insert("CMARK", 0.5, 0.5);
    Engine e(d);
    std::atomic<bool> stop{true};
    e.app.setStopRequest(&stop);
    const cad::PointList fence{{0.5, -1, 0}, {0.5, 2, 0}};
    EXPECT_EQ(e.window(-1, -1, 2, 2), Ids{});
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, fence), Ids{});
    EXPECT_EQ(e.polygon(cad::SelectMode::CrossingPolygon, square(0.5, 0.5, 1)), Ids{});
    EXPECT_EQ(e.all({}), Ids{});
    stop = false;
    EXPECT_EQ(e.window(-1, -1, 2, 2), (Ids{1, 2, 3}));
    EXPECT_EQ(e.polygon(cad::SelectMode::Fence, fence), (Ids{1, 2, 3}));
    EXPECT_EQ(e.polygon(cad::SelectMode::CrossingPolygon, square(0.5, 0.5, 1)), (Ids{1, 2, 3}));
    EXPECT_EQ(e.all({}), (Ids{1, 2, 3}));
}

TEST(EmbeddedSelection, SetsAccumulateWithoutDuplicatesAndCanBeDeleted)
{
    Engine e(TestDrawing().line(0, 0, 1, 0).line(0, 0, 0, 1));
    auto set = emptySelectionSet(*e.doc, "SSX");
    set->selectByPolygon(cad::SelectMode::CrossingPolygon, square(0, 0, 0.1), {});
    set->selectByPolygon(cad::SelectMode::CrossingPolygon, square(1, 0, 0.1), {});
    EXPECT_EQ(members(*set), (Ids{1, 2}));
    // A member's id without its handle, and the same errors as for the handle.
    EXPECT_EQ(set->itemId(1), set->item(1)->objectId());
    EXPECT_THROW(set->itemId(2), CadError);
    EXPECT_THROW(set->itemId(-1), CadError);
    EXPECT_EQ(e.doc->selectionSets()->count(), 1);
    set->erase();
    EXPECT_EQ(e.doc->selectionSets()->count(), 0);
    EXPECT_THROW(set->count(), CadError);
    EXPECT_THROW(set->item(0), CadError);
    EXPECT_THROW(set->itemId(0), CadError);

    // New sets never bring a deleted one back to a handle that still refers to it, and start
    // empty when they reuse the room of one no handle refers to.
    for (int round = 0; round < 3; ++round) {
        auto other = emptySelectionSet(*e.doc, "SSY");
        EXPECT_EQ(other->count(), 0);
        other->selectByPolygon(cad::SelectMode::CrossingPolygon, square(0, 0, 0.1), {});
        EXPECT_EQ(members(*other), (Ids{1, 2}));
        other->erase();
    }
    EXPECT_THROW(set->count(), CadError);
    EXPECT_EQ(e.doc->selectionSets()->count(), 0);
}

TEST(EmbeddedDocument, ObjectsVariablesLayersAndAttributes)
{
    TestDrawing d;
    d.limits(1, 2, 300, 200).layer("TITLE", 7, 4).title("S-1").line(0, 0, 3, 4);
    Engine e(d);
    EXPECT_EQ(cad::variableAsPoint(e.doc->getVariable("LIMMIN"), "LIMMIN"), (cad::Point{1, 2, 0}));
    EXPECT_EQ(cad::variableAsPoint(e.doc->getVariable("LIMMAX"), "LIMMAX"), (cad::Point{300, 200, 0}));
    EXPECT_EQ(cad::variableAsDouble(e.doc->getVariable("DIMSCALE"), "DIMSCALE"), 1.0);
    EXPECT_THROW(e.doc->objectById(0), CadError);
    EXPECT_THROW(e.doc->objectById(3), CadError);
    auto lineEntity = e.doc->objectById(2);
    EXPECT_EQ(cad::requireLine(*lineEntity).endPoint(), (cad::Point{3, 4, 0}));
    EXPECT_THROW(cad::requireBlockRef(*lineEntity), CadError);

    EXPECT_EQ(readSheetNumber(*e.doc, Settings{}), "S-1");
    auto& drawing = e.app.drawing(0);
    EXPECT_TRUE(drawing.layer(*drawing.findLayer("TITLE")).locked()) << "the lock flag is put back";
    EXPECT_FALSE(drawing.modified()) << "a query leaves the drawing as it was";

    auto title = e.doc->objectById(1);
    auto attributes = cad::requireBlockRef(*title).attributes();
    ASSERT_EQ(attributes.size(), 1u);
    attributes[0]->setText("S-2");
    EXPECT_TRUE(drawing.modified());
    EXPECT_EQ(readSheetNumber(*e.doc, Settings{}), "S-2");
}

} // namespace
