// Exact selection tests behind window, crossing-polygon and fence selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry/geometry.h"

namespace torvane::geom {
namespace {

constexpr double kPi = std::numbers::pi;
const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

Shape line(double x1, double y1, double x2, double y2)
{
    Shape s;
    s.segments.push_back({{x1, y1}, {x2, y2}});
    return s;
}

// Angles in degrees, counter-clockwise.
Shape arc(double cx, double cy, double r, double startDegrees, double endDegrees)
{
    Shape s;
    // Converts degrees to radians before storing them, so 180 becomes kPi; the arc runs
    // counter-clockwise from the start angle to the end angle.
    s.arcs.push_back({{cx, cy}, r, startDegrees * kPi / 180, endDegrees * kPi / 180});
    return s;
}

// A full circle is an arc swept from 0 to 360 degrees, that is 0 to 2π. No separate circle
// primitive is used here.
Shape circle(double cx, double cy, double r)
{
    return arc(cx, cy, r, 0, 360);
}

Shape point(double x, double y)
{
    Shape s;
    s.points.push_back({x, y});
    return s;
}

// The corners go counter-clockwise when x0 < x1 and y0 < y1. Quads stand for text boxes, which the
// crossing and fence tests treat as filled areas rather than outlines.
Shape area(double x0, double y0, double x1, double y1)
{
    Shape s;
    s.quads.push_back({Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}});
    return s;
}

// Takes a by value, so the copy gets b's primitives appended and is returned. Cases use it to
// check that one bad or outside primitive decides the whole shape.
Shape both(Shape a, const Shape& b)
{
    a.append(b);
    return a;
}

// Gives the corners as an open list. As a fence it lacks the closing side unless the first corner
// is pushed again, as ModesCompared does.
std::vector<Vec2> square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Case {
    const char* name;
    Shape shape;
    bool selected;
};

// Window: the shape lies wholly inside the window (its border included). Arcs by their true
// extremes; a shape with one primitive outside is not inside.
TEST(SelectionTest, Window)
{
    const Box window{{0, 0}, {10, 10}};
    // Worked bulge case: the arc at (5, 9) with radius 2 over 0..180 ends at (7, 9) and (3, 9),
    // both inside, but its top reaches y = 11. Over 180..360 its lowest point is y = 7. The 1e-12
    // and 1e-6 pairs pin the tolerance between those two offsets.
    const Case cases[] = {
        {"line inside", line(1, 1, 9, 9), true},
        {"line crossing the border", line(5, 5, 15, 5), false},
        {"line outside", line(11, 11, 12, 12), false},
        {"line on the border", line(0, 0, 10, 0), true},
        {"line a hair outside, within the tolerance", line(0, -1e-12, 10, -1e-12), true},
        {"line just outside", line(0, -1e-6, 10, -1e-6), false},
        {"zero-length line inside", line(3, 3, 3, 3), true},
        {"arc whose end points are inside but whose bulge is not", arc(5, 9, 2, 0, 180), false},
        {"arc bulging inwards", arc(5, 9, 2, 180, 360), true},
        {"circle inside", circle(5, 5, 4.9), true},
        {"circle larger than the window", circle(5, 5, 6), false},
        {"point inside", point(10, 10), true},
        {"point outside", point(10.1, 5), false},
        {"text box inside", area(1, 1, 4, 2), true},
        {"text box sticking out", area(8, 1, 11, 2), false},
        {"one primitive outside", both(line(1, 1, 2, 2), point(-1, 5)), false},
        {"empty shape", Shape{}, false},
        {"NaN point", both(line(1, 1, 2, 2), point(kNaN, 5)), false},
        {"infinite line end", line(1, 1, kInf, 2), false},
        {"NaN arc radius", arc(5, 5, kNaN, 0, 90), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insideWindow(c.shape, window), c.selected) << c.name;
    }
    // The line at y = -1e-12 lies below the raw window bounds. If queryBox did not widen the box
    // by the tolerance, the index would never offer that line, even though insideWindow accepts
    // it.
    const Box asked = queryBox({window.min, window.max});
    EXPECT_TRUE(asked.intersects(line(0, -1e-12, 10, -1e-12).bounds())) << "the index is asked with the tolerance";
    // An empty, NaN or infinite window selects nothing, even for a line that any finite window
    // around it would contain.
    EXPECT_FALSE(insideWindow(line(1, 1, 2, 2), Box{})) << "empty window";
    EXPECT_FALSE(insideWindow(line(1, 1, 2, 2), Box{{kNaN, 0}, {10, 10}})) << "NaN window";
    EXPECT_FALSE(insideWindow(line(1, 1, 2, 2), Box{{-kInf, -kInf}, {kInf, kInf}})) << "infinite window";
}

// Crossing polygon: a primitive crosses or touches the outline, or lies inside. Lines, arcs and
// circles are curves: a polygon inside a circle's interior finds nothing. Quads (text boxes)
// are areas: a polygon inside one finds it.
TEST(SelectionTest, CrossingPolygon)
{
    const std::vector<Vec2> probe = square(-1, -1, 1, 1);
    // Worked chord case: the arc centred at (0, -5) with radius 6.5 over 60..120 ends at x = ±3.25
    // and y = -5 + 6.5 sin 60 ≈ 0.629. That chord crosses the probe, but the curve peaks at y =
    // 1.5, above it. The diagonal line x + y = 2.1 passes the corner (1, 1) at about 0.07, far
    // beyond the tolerance.
    const Case cases[] = {
        {"line through", line(-5, 0, 5, 0), true},
        {"line ending inside", line(0, 0, 5, 5), true},
        {"line wholly inside", line(-0.5, 0, 0.5, 0), true},
        {"line outside", line(2, -5, 2, 5), false},
        {"line ending on the outline", line(1, 0, 5, 0), true},
        {"line touching a corner", line(1, 1, 3, 3), true},
        {"line along an edge", line(-3, 1, 3, 1), true},
        {"line a hair away, within the tolerance", line(1 + 1e-12, -5, 1 + 1e-12, 5), true},
        {"line just away", line(1 + 1e-6, -5, 1 + 1e-6, 5), false},
        {"line passing a corner diagonally", line(0, 2.1, 2.1, 0), false},
        {"zero-length line inside", line(0.5, 0.5, 0.5, 0.5), true},
        {"arc through", arc(0, -5, 5, 45, 135), true},
        {"arc whose chord crosses but whose curve passes above", arc(0, -5, 6.5, 60, 120), false},
        {"its chord as a line", line(-3.25, 0.629, 3.25, 0.629), true},
        {"arc wholly inside", arc(0, 0, 0.5, 0, 90), true},
        {"arc ending on the outline", arc(2, 0, 1, 90, 180), true},
        {"arc tangent to an edge", arc(0, 3, 2, 180, 360), true},
        {"arc near an edge but its sweep elsewhere", arc(0, 3, 2, 0, 180), false},
        {"arc around the probe, its gap facing it", arc(0, 0, 3, 30, 330), false},
        {"circle around the probe", circle(0, 0, 3), false},
        {"circle through the probe", circle(3, 0, 3), true},
        {"circle inside the probe", circle(0, 0, 0.5), true},
        {"zero-radius arc inside", arc(0.5, 0.5, 0, 0, 90), true},
        {"point inside", point(0.2, 0.3), true},
        {"point on the outline", point(1, 0.3), true},
        {"point outside", point(1.5, 0), false},
        {"text box covering the probe", area(-5, -2, 5, 2), true},
        {"text box inside the probe", area(-0.5, -0.5, 0.5, 0.5), true},
        {"text box overlapping an edge", area(0.5, -3, 4, 3), true},
        {"text box beside", area(1.5, -3, 4, 3), false},
        {"one primitive of several", both(line(5, 5, 6, 6), point(0, 0)), true},
        {"NaN primitive is never found", line(kNaN, 0, 0, 0), false},
        {"empty shape", Shape{}, false},
    };
    // The prepared outline must give the same answer as the free function in every case.
    const SelectionOutline prepared(SelectionOutline::Kind::CrossingPolygon, probe);
    for (const Case& c : cases) {
        EXPECT_EQ(crossesPolygon(c.shape, probe), c.selected) << c.name;
        EXPECT_EQ(prepared.selects(c.shape), c.selected) << c.name << ", prepared";
    }
}

// Inside is decided by the even-odd rule on the exact outline, so the notch of a concave
// polygon is outside even though it lies within the polygon's bounds.
TEST(SelectionTest, CrossingPolygonConcaveAndDegenerate)
{
    // An L: the square 0..10 without its upper right quarter 5..10 x 5..10.
    const std::vector<Vec2> ell{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    // The segment (6, 6) to (9, 9) lies inside the bounds of the L but entirely in the cut-out
    // quarter. Only the even-odd test on the real outline rejects it.
    EXPECT_FALSE(crossesPolygon(line(6, 6, 9, 9), ell)) << "in the notch";
    EXPECT_TRUE(crossesPolygon(line(1, 1, 2, 2), ell)) << "in the foot";
    // This segment passes the inner corner (5, 5) and ends in the foot, so it counts even though
    // it starts in the notch.
    EXPECT_TRUE(crossesPolygon(line(6, 6, 4, 4), ell)) << "from the notch into the foot";
    // The circle spans 5.5..9.5 on both axes, fully inside the notch and touching no side of the
    // L.
    EXPECT_FALSE(crossesPolygon(circle(7.5, 7.5, 2), ell)) << "circle in the notch";
    EXPECT_FALSE(crossesPolygon(area(6, 6, 9, 9), ell)) << "text box in the notch";

    // A vertical segment on x = 0 from y = -5 to 5, against which each degenerate polygon below is
    // tried.
    const Shape across = line(0, -5, 0, 5);
    struct Polygon {
        const char* name;
        std::vector<Vec2> points;
        bool selected;
    };
    // Outlines with fewer than three corners act as the points or polyline they are. The one point
    // (0, 2) lies on the segment; (0.1, 2) misses it. Any non-finite corner makes the outline
    // select nothing.
    const Polygon polygons[] = {
        {"two points act as a fence, crossing", {{-1, 0}, {1, 0}}, true},
        {"two points act as a fence, missing", {{1, -1}, {1, 1}}, false},
        {"one point on the line", {{0, 2}}, true},
        {"one point off the line", {{0.1, 2}}, false},
        {"collinear points act as their outline", {{-1, 0}, {0.5, 0}, {1, 0}}, true},
        {"empty", {}, false},
        {"NaN corner", {{-1, -1}, {1, -1}, {kNaN, 1}}, false},
        {"infinite corner", {{-kInf, -1}, {1, -1}, {1, 1}}, false},
    };
    for (const Polygon& p : polygons) {
        EXPECT_EQ(crossesPolygon(across, p.points), p.selected) << p.name;
        EXPECT_EQ(SelectionOutline(SelectionOutline::Kind::CrossingPolygon, p.points).selects(across), p.selected)
            << p.name << ", prepared";
    }
}

// Fence: a primitive the fence polyline crosses or touches. A fence has no inside, except that
// one running inside a quad (a text box) finds it.
TEST(SelectionTest, Fence)
{
    // An open polyline with two legs. There is no side from (10, 10) back to (0, 0), so shapes in
    // the bend or across that gap are not touched.
    const std::vector<Vec2> fence{{0, 0}, {10, 0}, {10, 10}};
    // Worked chord case: the arc at (10, 4) with radius 6.5 over 65..115 ends near (12.75, 9.89)
    // and (7.25, 9.89). Its chord crosses the x = 10 leg at y ≈ 9.89, but the curve meets x = 10
    // at y = 10.5, past the fence end. The circle at (5, 2) with radius 2 touches y = 0 at (5, 0).
    const Case cases[] = {
        {"line crossed", line(5, -1, 5, 1), true},
        {"line ending on the fence", line(5, 0, 5, 3), true},
        {"line touching a fence corner", line(10, 0, 12, -2), true},
        {"line along the fence", line(2, 0, 4, 0), true},
        {"line beside the fence", line(2, 0.001, 4, 0.001), false},
        {"line inside the fence's bend, untouched", line(2, 2, 8, 8), false},
        {"line across the open side", line(5, 5, 5, 12), false},
        {"arc crossed", arc(5, 0, 1, 0, 180), true},
        {"arc whose chord is crossed but not its curve", arc(10, 4, 6.5, 65, 115), false},
        {"its chord as a line", line(7.25, 9.89, 12.75, 9.89), true},
        {"circle in the bend, untouched", circle(5, 5, 2), false},
        {"circle tangent to the fence", circle(5, 2, 2), true},
        {"point on the fence", point(10, 4), true},
        {"point off the fence", point(9, 4), false},
        {"text box the fence runs inside", area(-1, -1, 11, 11), true},
        {"text box the fence crosses", area(4, -1, 6, 1), true},
        {"text box in the bend", area(2, 2, 8, 8), false},
        {"degenerate arc on the fence", arc(3, 0, 0, 0, 90), true},
        {"empty shape", Shape{}, false},
    };
    const SelectionOutline prepared(SelectionOutline::Kind::Fence, fence);
    for (const Case& c : cases) {
        EXPECT_EQ(crossesFence(c.shape, fence), c.selected) << c.name;
        EXPECT_EQ(prepared.selects(c.shape), c.selected) << c.name << ", prepared";
    }
    // Degenerate fences: an empty one finds nothing, one point acts as a probe on lines and inside
    // quads, and an infinite corner finds nothing.
    EXPECT_FALSE(crossesFence(line(0, 0, 1, 1), {})) << "empty fence";
    EXPECT_TRUE(crossesFence(line(0, 0, 2, 2), {{1, 1}})) << "one-point fence on the line";
    EXPECT_TRUE(crossesFence(area(0, 0, 2, 2), {{1, 1}})) << "one-point fence inside a text box";
    EXPECT_FALSE(crossesFence(line(0, 0, 1, 1), {{0, 0}, {kInf, 5}})) << "infinite fence";
}

// Window, crossing polygon and fence side by side on the same shapes.
TEST(SelectionTest, ModesCompared)
{
    struct Row {
        const char* name;
        Shape shape;
        bool window;
        bool crossing;
        bool fence;
    };
    // The query: the square 0..10, as window, as crossing polygon and as a closed fence.
    const Box window{{0, 0}, {10, 10}};
    // The fence repeats the first corner so that all four sides are present. Shapes wholly inside
    // are then touched by the fence only if they are quads enclosing it, and none here is.
    const std::vector<Vec2> polygon = square(0, 0, 10, 10);
    std::vector<Vec2> fence = polygon;
    fence.push_back(polygon.front());
    // The text box around the square sticks out of the window, but the polygon lies inside its
    // area and the closed fence runs inside it. So both crossing and fence find it.
    const Row rows[] = {
        {"line inside", line(2, 2, 8, 8), true, true, false},
        {"line crossing the border", line(5, 5, 15, 5), false, true, true},
        {"line outside", line(12, 0, 12, 10), false, false, false},
        {"circle inside", circle(5, 5, 3), true, true, false},
        {"circle around the square", circle(5, 5, 8), false, false, false},
        {"circle crossing the border", circle(10, 5, 2), false, true, true},
        {"text box inside", area(2, 2, 4, 3), true, true, false},
        {"text box around the square", area(-1, -1, 11, 11), false, true, true},
        {"point inside", point(5, 5), true, true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(insideWindow(r.shape, window), r.window) << r.name;
        EXPECT_EQ(crossesPolygon(r.shape, polygon), r.crossing) << r.name;
        EXPECT_EQ(crossesFence(r.shape, fence), r.fence) << r.name;
    }
}

// Shapes of block inserts are mapped before the tests: rotated, mirrored, scaled unevenly.
TEST(SelectionTest, TransformedShapes)
{
    Shape block = line(0, 0, 10, 0);
    block.append(arc(0, 0, 2, 0, 60));
    // Small probes on the radius-2 circle: 2(cos 105, sin 105) ≈ (-0.518, 1.932) and 2(cos 165,
    // sin 165) ≈ (-1.932, 0.518).
    const std::vector<Vec2> at105 = square(-0.6, 1.85, -0.45, 2.0); // radius 2 at 105 degrees
    const std::vector<Vec2> at165 = square(-2.0, 0.45, -1.85, 0.6); // radius 2 at 165 degrees

    // A quarter turn counter-clockwise takes the line end (10, 0) to (0, 10) and the 0..60 sweep
    // to 90..150. That sweep holds 105 but not 165.
    const Shape turned = transformed(block, Affine::rotation(kPi / 2));
    EXPECT_TRUE(crossesPolygon(turned, square(-0.1, 9.9, 0.1, 10.1))) << "rotated line end at (0, 10)";
    EXPECT_TRUE(crossesPolygon(turned, at105)) << "rotated arc runs from 90 to 150 degrees";
    EXPECT_FALSE(crossesPolygon(turned, at165));

    // Mirroring in x must map the 0..60 sweep to 120..180, not to the rest of the circle. So the
    // 165 probe is hit and the 105 probe is not.
    const Shape mirrored = transformed(block, Affine::scaling(-1, 1));
    EXPECT_TRUE(crossesPolygon(mirrored, at165)) << "mirrored arc runs from 120 to 180 degrees";
    EXPECT_FALSE(crossesPolygon(mirrored, at105));
    // The mirrored arc peaks at y = 2 sin 60 ≈ 1.732. A window top of 2 contains it; 1.7 cuts it
    // off.
    EXPECT_TRUE(insideWindow(mirrored, Box{{-10, 0}, {0, 2}}));
    EXPECT_FALSE(insideWindow(mirrored, Box{{-10, 0}, {0, 1.7}})) << "the arc reaches 2 sin 60";

    // The unit circle becomes an ellipse centred at (10, 10) with semi-axes 3 and 1. (12, 11)
    // gives (2/3)² + 1² > 1, so it lies outside. The centre is missed because the ellipse is a
    // curve, not an area. The window from x = 7 holds the left end at x = 7; one from 7.5 does
    // not.
    const Shape squashed = transformed(circle(0, 0, 1), Affine::scaling(3, 1).then(Affine::translation(10, 10)));
    EXPECT_TRUE(crossesPolygon(squashed, square(12.9, 9.9, 13.1, 10.1))) << "end of the major axis";
    EXPECT_FALSE(crossesPolygon(squashed, square(11.9, 10.9, 12.1, 11.1))) << "outside the ellipse";
    EXPECT_FALSE(crossesPolygon(squashed, square(9.9, 9.9, 10.1, 10.1))) << "at the centre";
    EXPECT_TRUE(insideWindow(squashed, Box{{7, 9}, {13, 11}}));
    EXPECT_FALSE(insideWindow(squashed, Box{{7.5, 9}, {13, 11}}));
}

TEST(SelectionTest, QueryBoxCoversWhatTheTestsFind)
{
    const Box box = queryBox(square(-1, -1, 1, 1));
    ASSERT_FALSE(box.empty());
    EXPECT_LT(box.min.x, -1.0);
    EXPECT_GT(box.max.y, 1.0);
    // The crossing test accepts a point 1e-10 beyond the edge, so the query box must be padded
    // enough to contain it, or the index would never offer it.
    EXPECT_TRUE(crossesPolygon(point(1 + 1e-10, 0), square(-1, -1, 1, 1)));
    EXPECT_TRUE(box.contains(Box{{1 + 1e-10, 0}, {1 + 1e-10, 0}}));
    // A prepared outline uses the same padded box as queryBox over the same corners.
    EXPECT_EQ(SelectionOutline(SelectionOutline::Kind::Fence, square(-1, -1, 1, 1)).box().max.x, box.max.x);
    // An empty corner list, or one with a NaN coordinate, yields an empty query box.
    EXPECT_TRUE(queryBox({}).empty());
    EXPECT_TRUE(queryBox({{0, 0}, {kNaN, 1}}).empty());
}

} // namespace
} // namespace torvane::geom
