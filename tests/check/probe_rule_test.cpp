// What the trace's probe square finds of a wiring line, decided three ways: by the drawing itself
// (the trace's own crossing query), by the geometry's square test, and by the check, which judges
// the wiring from what it has read. The three agree on every case, boundaries within the touch
// tolerance included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cad/drawing_queries.h"
#include "check/check_model.h"
#include "engine/engine.h"
#include "geometry/geometry.h"
#include "net/net_walk.h"
#include "settings/settings.h"
#include "support/test_drawing.h"
#include "wiring/drawing_items.h"

using namespace torvane;

namespace {

// A LINE on the wiring layer with every digit of its coordinates.
std::string exactLine(double x1, double y1, double x2, double y2)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "  0\nLINE\n  8\nWIRE\n 10\n%.17g\n 20\n%.17g\n 30\n0\n 11\n%.17g\n 21\n%.17g\n 31\n0\n", x1, y1, x2,
                  y2);
    return buffer;
}

// Whether the trace's probe query at c finds the drawing's only line.
bool drawingFinds(const cad::Point& c, const std::string& line)
{
    engine::EmbeddedApplication app;
    torvane::testing::TestDrawing drawing;
    drawing.raw(line);
    drawing.openIn(app);
    const auto document = app.activeDocument();
    const auto query = document->prepareQuery(cad::SelectMode::CrossingPolygon, wiringLineFilter(Settings{}));
    SelectionSetGuard set(emptySelectionSet(*document, "SSPROBE"));
    query->run(*set, squareAroundPoint(c, ProbeHalfSize));
    return set->count() == 1;
}

TEST(ProbeRule, TheDrawingTheGeometryAndTheCheckAgree)
{
    const double h = ProbeHalfSize;
    struct Case {
        const char* name;
        cad::Point c;
        cad::Point a, b;
        bool found;
    };
    const Case cases[] = {
        {"a line ending inside", {0, 0, 0}, {0.05, 0, 0}, {5, 0, 0}, true},
        {"a line through the square", {0, 0, 0}, {-5, 0.05, 0}, {5, 0.05, 0}, true},
        {"passing on the right edge", {0, 0, 0}, {h, -5, 0}, {h, 5, 0}, true},
        {"passing 1e-10 outside the right edge", {0, 0, 0}, {h + 1e-10, -5, 0}, {h + 1e-10, 5, 0}, true},
        {"passing 1e-10 below the bottom edge", {0, 0, 0}, {-5, -h - 1e-10, 0}, {5, -h - 1e-10, 0}, true},
        {"passing 1e-8 outside the right edge", {0, 0, 0}, {h + 1e-8, -5, 0}, {h + 1e-8, 5, 0}, false},
        {"ending 1e-10 short of the left edge", {0, 0, 0}, {-5, 0, 0}, {-h - 1e-10, 0, 0}, true},
        {"ending 1e-8 short of the left edge", {0, 0, 0}, {-5, 0, 0}, {-h - 1e-8, 0, 0}, false},
        {"ending 1e-10 off a corner", {0, 0, 0}, {h + 1e-10, h + 1e-10, 0}, {5, 5, 0}, true},
        {"ending 1e-8 off a corner", {0, 0, 0}, {h + 1e-8, h + 1e-8, 0}, {5, 5, 0}, false},
        {"a line of no length on the top edge", {0, 0, 0}, {0.05, h, 0}, {0.05, h, 0}, true},
        // The tolerance grows with the coordinates of the place: 1e-9 of the largest.
        {"far out, 1e-5 outside", {1e5, -2e5, 0}, {1e5 + h + 1e-5, -2e5 - 5, 0}, {1e5 + h + 1e-5, -2e5 + 5, 0}, true},
        {"far out, 1e-3 outside", {1e5, -2e5, 0}, {1e5 + h + 1e-3, -2e5 - 5, 0}, {1e5 + h + 1e-3, -2e5 + 5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawingFinds(c.c, exactLine(c.a.x, c.a.y, c.b.x, c.b.y)), c.found);
        EXPECT_EQ(geom::crossingSquareSelects({c.c.x, c.c.y}, h, {{c.a.x, c.a.y}, {c.b.x, c.b.y}}), c.found);
        EXPECT_EQ(check::probeFinds(c.c, h, c.a, c.b), c.found);
    }
}

} // namespace
