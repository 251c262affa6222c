// Contact connection points, on small generated drawings.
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

// By default the insert sits at (100,50), unrotated, at scale 1, and carries its attributes.
struct Insert {
    double x = 100, y = 50, rotationDeg = 0, scale = 1;
    bool attributes = true;
};

// The end points of the only entity of a drawing: a contact block K with the given definitions.
std::optional<std::pair<cad::Point, cad::Point>> endPointsOf(std::vector<AttDef> definitions, Insert at,
                                                             std::pair<double, double> base = {0, 0})
{
    // A NAME definition on layer "0" is put before the given ones, so the markers never come first
    // in the block.
    definitions.insert(definitions.begin(), AttDef{"NAME", 2, 5, 1, "", "0"});
    TestDrawing d;
    d.block("K", {{0, 0, 0, 10}}, definitions).blockBase("K", base.first, base.second);
    d.insert("K", at.x, at.y,
             at.attributes ? std::vector<torvane::testing::Attrib>{{"NAME", "K1"}}
                           : std::vector<torvane::testing::Attrib>{},
             "WIRE", at.rotationDeg, at.scale);
    Opened o(d);
    // The insert is the drawing's only entity, so it has object index 0. p1 and p2 are read only
    // when contactEndPoints returns true.
    std::unique_ptr<cad::Entity> entity = o.document->objectById(engine::objectIdOf(0));
    cad::Point p1{-1, -1, -1}, p2{-1, -1, -1};
    if (!contactEndPoints(cad::requireBlockRef(*entity), p1, p2))
        return std::nullopt;
    return std::pair{p1, p2};
}

// Only x and y are compared, within 1e-9; z is not checked.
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
    // The markers' layer here is "org_sym". Because layer names compare exactly, no markers are
    // found.
    EXPECT_FALSE(endPointsOf(contactMarkers({{0, 0}, {10, 0}}, "org_sym"), {})) << "layer names compare exactly";
    EXPECT_FALSE(endPointsOf(contactMarkers({{0, 0}, {10, 0}}), {100, 50, 0, 1, false}))
        << "a reference without attributes, whatever its definition holds";
}

} // namespace
