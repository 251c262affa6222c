// Building shapes: bounds, maps, the curved builders and the text boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geometry/geometry.h"

namespace torvane::geom {
namespace {

constexpr double kPi = std::numbers::pi;

// Turns degrees into radians so the tables can give arc angles readably; degrees(90) is pi/2 and
// degrees(-45) is -pi/4.
double degrees(double d)
{
    return d * kPi / 180.0;
}

// Gives the point on the arc's full circle at any angle in radians, whether or not that angle lies
// between the arc's start and end; with centre (1, 2), radius 2 and angle 0 it returns (3, 2).
Vec2 onArc(const Arc& arc, double angle)
{
    return {arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}

// Both coordinates are checked with non-fatal expectations, so a wrong x still lets the y be
// reported; the label names the failing case in the output.
void expectNear(Vec2 actual, Vec2 expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The ASSERT returns only from this helper, so an empty box is reported once and its corners are
// not compared, while the caller's loop goes on to the next case.
void expectBox(const Box& box, Vec2 min, Vec2 max, double tolerance, const std::string& what)
{
    ASSERT_FALSE(box.empty()) << what;
    expectNear(box.min, min, tolerance, what + " min");
    expectNear(box.max, max, tolerance, what + " max");
}

TEST(BoxTest, ExtendIntersectContain)
{
    Box box;
    EXPECT_TRUE(box.empty());
    // A point with a NaN coordinate must leave the box empty, so a single bad vertex cannot turn
    // an empty box into one at NaN.
    box.extend(Vec2{std::nan(""), 1.0});
    EXPECT_TRUE(box.empty()) << "points that are not finite are not added";
    box.extend(Vec2{1.0, 2.0});
    box.extend(Vec2{-1.0, 5.0});
    // Tolerance 0 because extending only takes minima and maxima: x from -1 and 1, y from 2 and 5.
    expectBox(box, {-1.0, 2.0}, {1.0, 5.0}, 0.0, "extended");

    // Its min corner (1, 5) is exactly the box's max corner, so the boxes meet at one point only.
    const Box touching{{1.0, 5.0}, {3.0, 6.0}};
    // Overlaps in x (1.5 lies past the box's max x of 1 only barely, but y 0..1 stays below the
    // box's min y of 2), so it must not intersect.
    const Box apart{{1.5, 0.0}, {3.0, 1.0}};
    EXPECT_TRUE(box.intersects(touching)) << "closed boxes touching at a corner intersect";
    EXPECT_FALSE(box.intersects(apart));
    // An empty box neither intersects nor is contained, even though its default bounds might
    // compare oddly.
    EXPECT_FALSE(box.intersects(Box{}));
    EXPECT_TRUE(box.contains(Box{{-1.0, 2.0}, {0.0, 5.0}})) << "a box sharing edges is contained";
    EXPECT_FALSE(box.contains(touching));
    EXPECT_FALSE(box.contains(Box{}));
}

// Bounds of arcs come from their true extremes, not from their end points or whole circle.
TEST(ShapeTest, BoundsOfArcs)
{
    struct Case {
        const char* name;
        Arc arc;
        Vec2 min;
        Vec2 max;
    };
    // r is cos 45° = sin 45°, the coordinate of the 45° and 135° end points.
    const double r = std::sqrt(0.5);
    // Each case names where the extremes come from: "crossing angle zero" runs 315..45, so it
    // passes angle 0 and reaches x = 1 while y stays within ±r; "more than a turn" sweeps 7
    // radians, over 2·pi, and becomes the whole unit circle.
    const Case cases[] = {
        {"quarter in first quadrant", {{0, 0}, 1, 0, degrees(90)}, {0, 0}, {1, 1}},
        {"upper half passes the top", {{0, 0}, 1, 0, degrees(180)}, {-1, 0}, {1, 1}},
        {"45..135 only the top extreme", {{0, 0}, 1, degrees(45), degrees(135)}, {-r, r}, {r, 1}},
        {"crossing angle zero", {{0, 0}, 1, degrees(315), degrees(45)}, {r, -r}, {1, r}},
        {"negative start angle", {{0, 0}, 1, degrees(-45), degrees(45)}, {r, -r}, {1, r}},
        {"full circle", {{2, 3}, 2, 0, 2 * kPi}, {0, 1}, {4, 5}},
        {"more than a turn is a circle", {{0, 0}, 1, 1.0, 1.0 + 7.0}, {-1, -1}, {1, 1}},
        {"zero radius is the centre", {{5, 6}, 0, 0, 1}, {5, 6}, {5, 6}},
        {"zero sweep is the start point", {{0, 0}, 2, degrees(90), degrees(90)}, {0, 2}, {0, 2}},
    };
    for (const Case& c : cases) {
        Shape shape;
        shape.arcs.push_back(c.arc);
        expectBox(shape.bounds(), c.min, c.max, 1e-12, c.name);
    }
}

// Append must add each of the other shape's lists to the matching list here, keeping one of each
// primitive kind.
TEST(ShapeTest, BoundsGatherEveryPrimitiveAndAppendKeepsThem)
{
    Shape shape;
    shape.segments.push_back({{0, 0}, {1, 1}});
    Shape more;
    more.points.push_back({-2, 0.5});
    more.quads.push_back({Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 4}, Vec2{0, 4}});
    more.arcs.push_back({{5, 0}, 1, 0, kPi});
    shape.append(more);
    EXPECT_EQ(shape.segments.size(), 1u);
    EXPECT_EQ(shape.points.size(), 1u);
    EXPECT_EQ(shape.quads.size(), 1u);
    EXPECT_EQ(shape.arcs.size(), 1u);
    // Min x -2 comes from the point, min y 0 from the segment, quad and arc, max x 6 from the
    // arc's centre 5 plus radius 1, and max y 4 from the quad.
    expectBox(shape.bounds(), {-2, 0}, {6, 4}, 1e-12, "all primitives");
    EXPECT_TRUE(Shape{}.bounds().empty());
}

// a.then(b) applies a first: moving (1, 0) gives (11, 0) and turning that a quarter gives (0, 11);
// turning first gives (0, 1), then moving gives (10, 1); scaling (1, 1) by (2, 3) gives (2, 3),
// then (12, 3).
TEST(AffineTest, ThenAppliesThisFirst)
{
    const Affine move = Affine::translation(10, 0);
    const Affine turn = Affine::rotation(kPi / 2);
    expectNear(move.then(turn).apply({1, 0}), {0, 11}, 1e-12, "move then turn");
    expectNear(turn.then(move).apply({1, 0}), {10, 1}, 1e-12, "turn then move");
    expectNear(Affine::scaling(2, 3).then(move).apply({1, 1}), {12, 3}, 1e-12, "scale then move");
}

// Under a similarity an arc stays an arc that runs through the mapped points of the original;
// a mirror turns it round, so its ends swap.
TEST(TransformTest, ArcsStayArcsUnderSimilarities)
{
    struct Case {
        const char* name;
        Affine map;
    };
    const Case cases[] = {
        {"translation", Affine::translation(3, -4)},
        {"rotation and scale", Affine::rotation(0.7).then(Affine::scaling(2.5, 2.5))},
        {"mirror in y axis", Affine::scaling(-1, 1)},
        {"mirror in x axis, rotated, moved",
         Affine::scaling(1, -1).then(Affine::rotation(degrees(30))).then(Affine::translation(5, 5))},
        {"mirror, scaled", Affine::scaling(-3, 3).then(Affine::rotation(2.0))},
    };
    // Angles 10° to 100° keep the sweep from crossing angle zero, so the middle angle below is a
    // plain average of 55°.
    const Arc original{{1, 2}, 2, degrees(10), degrees(100)};
    for (const Case& c : cases) {
        Shape shape;
        shape.arcs.push_back(original);
        const Shape mapped = transformed(shape, c.map);
        ASSERT_EQ(mapped.arcs.size(), 1u) << c.name;
        ASSERT_TRUE(mapped.segments.empty()) << c.name;
        const Arc& arc = mapped.arcs.front();
        // A negative determinant of the linear part means the map reverses orientation, which is
        // what swaps the arc's ends.
        const bool mirrored = c.map.a * c.map.d - c.map.b * c.map.c < 0;
        const double mid = (original.startAngle + original.endAngle) / 2;
        expectNear(onArc(arc, arc.startAngle),
                   c.map.apply(onArc(original, mirrored ? original.endAngle : original.startAngle)), 1e-9,
                   std::string(c.name) + " start");
        expectNear(onArc(arc, arc.endAngle),
                   c.map.apply(onArc(original, mirrored ? original.startAngle : original.endAngle)), 1e-9,
                   std::string(c.name) + " end");
        // Checking the mapped middle catches an arc whose ends are right but which runs round the
        // other, complementary way.
        expectNear(onArc(arc, (arc.startAngle + arc.endAngle) / 2), c.map.apply(onArc(original, mid)), 1e-9,
                   std::string(c.name) + " middle");
    }
}

// Scaling x by 4 and y by 1 makes the unit circle an ellipse, which cannot be an arc, so the
// circle must come out as chords.
TEST(TransformTest, NonUniformScalingFlattensArcsCloseToTheCurve)
{
    Shape circle;
    circle.arcs.push_back({{0, 0}, 1, 0, 2 * kPi});
    // The plain segment checks that non-arc primitives are mapped too: (1, 0) scaled gives (4, 0),
    // moved gives (5, 1).
    circle.segments.push_back({{0, 0}, {1, 0}});
    const Shape ellipse = transformed(circle, Affine::scaling(4, 1).then(Affine::translation(1, 1)));
    EXPECT_TRUE(ellipse.arcs.empty());
    // One whole turn becomes exactly kFlatteningSegmentsPerTurn chords, after the one plain
    // segment.
    ASSERT_EQ(ellipse.segments.size(), 1u + kFlatteningSegmentsPerTurn);
    expectNear(ellipse.segments.front().b, {5, 1}, 1e-12, "plain segment mapped");
    // Every chord end lies on the ellipse, every chord middle within 0.001 of its major radius.
    for (std::size_t i = 1; i < ellipse.segments.size(); ++i) {
        const Segment& s = ellipse.segments[i];
        // Undoes the move by (1, 1) and the x scaling by 4, so a point on the ellipse gives 1.
        const auto onEllipse = [](Vec2 p) { return std::hypot((p.x - 1) / 4, p.y - 1); };
        EXPECT_NEAR(onEllipse(s.a), 1.0, 1e-12);
        EXPECT_NEAR(onEllipse(Vec2{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2}), 1.0, 1e-3);
    }
    // The ellipse spans x 1 ± 4 = -3..5 and y 1 ± 1 = 0..2; chords may fall short of the extremes,
    // hence 1e-3.
    expectBox(ellipse.bounds(), {-3, 0}, {5, 2}, 1e-3, "flattened bounds");
}

TEST(TransformTest, DegenerateArcsBecomePointsWhenFlattened)
{
    Shape shape;
    shape.arcs.push_back({{1, 1}, 0, 0, 1});
    // A zero-radius arc under a non-uniform map becomes a single point, its centre mapped: (1, 1)
    // scaled by (2, 1) is (2, 1), exactly.
    const Shape mapped = transformed(shape, Affine::scaling(2, 1));
    ASSERT_EQ(mapped.points.size(), 1u);
    expectNear(mapped.points.front(), {2, 1}, 0, "zero radius");
}

// Bulge = tan(included angle / 4); positive runs counter-clockwise from the first point.
TEST(BuilderTest, BulgeSegments)
{
    struct Case {
        const char* name;
        Vec2 a;
        Vec2 b;
        double bulge;
        Vec2 throughPoint; // a point the arc must pass
        double radius;
    };
    // Bulge 1 = tan(pi/4) gives a 180° arc, tan(pi/8) a 90° arc, and tan(3·pi/8) a 270° arc from
    // (1, 0) round through (-1, 0) to (0, -1).
    const Case cases[] = {
        {"semicircle counter-clockwise", {1, 0}, {-1, 0}, 1.0, {0, 1}, 1.0},
        {"semicircle clockwise", {1, 0}, {-1, 0}, -1.0, {0, -1}, 1.0},
        {"quarter counter-clockwise", {1, 0}, {0, 1}, std::tan(kPi / 8), {std::sqrt(0.5), std::sqrt(0.5)}, 1.0},
        {"three quarters", {1, 0}, {0, -1}, std::tan(3 * kPi / 8), {-1, 0}, 1.0},
    };
    for (const Case& c : cases) {
        Shape shape;
        appendBulgeSegment(shape, c.a, c.b, c.bulge);
        ASSERT_EQ(shape.arcs.size(), 1u) << c.name;
        const Arc& arc = shape.arcs.front();
        EXPECT_NEAR(arc.radius, c.radius, 1e-12) << c.name;
        const Vec2 start = onArc(arc, arc.startAngle);
        const Vec2 end = onArc(arc, arc.endAngle);
        // Arcs are compared from start angle to end angle counter-clockwise, so a negative bulge
        // must put a at the arc's end and b at its start.
        expectNear(c.bulge > 0 ? start : end, c.a, 1e-12, std::string(c.name) + " from a");
        expectNear(c.bulge > 0 ? end : start, c.b, 1e-12, std::string(c.name) + " to b");
        // The through point is a one-point fence, expected to be found on the arc; this tells
        // apart the two arcs on either side of the chord.
        EXPECT_TRUE(crossesFence(shape, {c.throughPoint})) << c.name;
    }
    Shape straight;
    appendBulgeSegment(straight, {0, 0}, {3, 0}, 0.0);
    appendBulgeSegment(straight, {0, 0}, {3, 0}, std::nan(""));
    appendBulgeSegment(straight, {2, 2}, {2, 2}, 0.5);
    // A zero bulge, a NaN bulge and a zero-length chord each give one segment, three in all, and
    // no arc.
    EXPECT_EQ(straight.segments.size(), 3u) << "bulge 0, NaN bulge and a zero chord are straight";
    EXPECT_TRUE(straight.arcs.empty());
}

TEST(BuilderTest, WideSegments)
{
    Shape shape;
    // Widths 2 and 4 give half-widths 1 at x = 0 and 2 at x = 10, so the bounds run y -2..2.
    appendWideSegment(shape, {0, 0}, {10, 0}, 2.0, 4.0);
    ASSERT_EQ(shape.quads.size(), 1u);
    expectBox(shape.bounds(), {0, -2}, {10, 2}, 1e-12, "tapered");
    // Between x = 9 and 9.5 the half-width is about 1.9, so y ±1.5 lies inside the band.
    EXPECT_TRUE(crossesPolygon(shape, {{9, -1.5}, {9.5, -1.5}, {9.5, 1.5}, {9, 1.5}})) << "inside the band";
    // Near x = 0.2..1 the half-width is only about 1.1, so y from 1.2 lies outside the quad though
    // inside its bounding box; this tests the quad, not its bounds.
    EXPECT_FALSE(crossesPolygon(shape, {{0.2, 1.2}, {1, 1.2}, {1, 1.8}, {0.2, 1.8}})) << "beside the narrow end";

    Shape thin;
    appendWideSegment(thin, {0, 0}, {10, 0}, 0.0, 0.0);
    appendWideSegment(thin, {3, 3}, {3, 3}, 1.0, 1.0);
    // Zero widths, or a zero-length segment, give plain segments and no quad.
    EXPECT_EQ(thin.segments.size(), 2u);
    EXPECT_TRUE(thin.quads.empty());
}

TEST(BuilderTest, WideBulgeSegmentsAreBandsAlongTheArc)
{
    Shape shape;
    // Bulge 1 from (10, 0) to (-10, 0) is the upper half of the circle of radius 10 about the
    // origin; width 2 makes a band from radius 9 to 11, flattened into half a turn's worth of
    // quads.
    appendWideBulgeSegment(shape, {10, 0}, {-10, 0}, 1.0, 2.0, 2.0);
    EXPECT_EQ(shape.quads.size(), static_cast<std::size_t>(kFlatteningSegmentsPerTurn / 2));
    expectBox(shape.bounds(), {-11, -0}, {11, 11}, 0.01, "half ring of width 2");
    EXPECT_TRUE(crossesPolygon(shape, {{-0.1, 9.6}, {0.1, 9.6}, {0.1, 9.8}, {-0.1, 9.8}})) << "inside the band";
    // This square lies within radius about 1 to 3 of the centre, well inside the band's inner
    // radius 9.
    EXPECT_FALSE(crossesPolygon(shape, {{-1, 1}, {1, 1}, {1, 3}, {-1, 3}})) << "inside the ring's hole";

    Shape plain;
    appendWideBulgeSegment(plain, {10, 0}, {-10, 0}, 1.0, 0.0, 0.0);
    appendWideBulgeSegment(plain, {10, 0}, {-10, 0}, 0.0, 1.0, 1.0);
    // Zero widths leave a plain arc; a zero bulge with widths gives one straight quad.
    EXPECT_EQ(plain.arcs.size(), 1u);
    EXPECT_EQ(plain.quads.size(), 1u);
}

TEST(BuilderTest, EllipsesAndSplines)
{
    Shape ellipse;
    // Centre (1, 1) with major axis (0, 3) gives y 1 ± 3 = -2..4; ratio 0.5 gives a minor radius
    // of 1.5, so x runs -0.5..2.5.
    appendEllipse(ellipse, {1, 1}, {0, 3}, 0.5, 0, 2 * kPi);
    EXPECT_EQ(ellipse.segments.size(), static_cast<std::size_t>(kFlatteningSegmentsPerTurn));
    expectBox(ellipse.bounds(), {-0.5, -2}, {2.5, 4}, 1e-9, "major axis along y");

    Shape half;
    appendEllipse(half, {0, 0}, {2, 0}, 0.5, 0, kPi);
    // Major axis (2, 0) with ratio 0.5 makes the minor radius 1; parameters 0..pi give the half
    // with y from 0 up to 1.
    expectBox(half.bounds(), {-2, 0}, {2, 1}, 1e-9, "upper half, minor axis to the left of the major");

    Shape whole;
    appendEllipse(whole, {0, 0}, {2, 0}, 0.5, 1.0, 1.0);
    // Chords start at parameter 1, so they miss the extremes by up to 0.001 of the major radius.
    expectBox(whole.bounds(), {-2, -1}, {2, 1}, 2e-3, "equal parameters give the whole ellipse");

    Shape spline;
    // With four fit points the curve follows them, giving three segments; three control points
    // alone add two more, making five; a single control point gives a point.
    appendSpline(spline, {{0, 0}, {5, 5}, {10, 0}}, {{0, 0}, {5, 2}, {8, 1}, {10, 0}});
    EXPECT_EQ(spline.segments.size(), 3u) << "fit points win";
    appendSpline(spline, {{0, 0}, {5, 5}, {10, 0}}, {});
    EXPECT_EQ(spline.segments.size(), 5u) << "control polygon without fit points";
    appendSpline(spline, {{7, 7}}, {});
    EXPECT_EQ(spline.points.size(), 1u);
}

TEST(BuilderTest, InputThatIsNotFiniteKeepsShapesOutOfWindows)
{
    Shape shape;
    // A NaN in the major axis must keep the shape out of even a window 2e9 wide.
    appendEllipse(shape, {0, 0}, {std::nan(""), 0}, 0.5, 0, 1);
    EXPECT_FALSE(insideWindow(shape, {{-1e9, -1e9}, {1e9, 1e9}}));
}

TEST(TextTest, WidthFromThePerCharacterAdvance)
{
    struct Case {
        const char* name;
        std::string text;
        double ems;
    };
    const Case cases[] = {
        {"empty", "", 0.0},
        {"half-width", "AB1", 3 * kHalfWidthAdvance},
        {"full-width kanji and kana", "端子カ", 3 * kFullWidthAdvance},
        {"mixed", "X1-端", 3 * kHalfWidthAdvance + kFullWidthAdvance},
        {"ideographic space and full-width letter", "\u3000\uFF21", 2 * kFullWidthAdvance},
        {"half-width katakana", "\uFF76", kHalfWidthAdvance},
        {"combining mark advances nothing", "e\u0301", kHalfWidthAdvance},
        {"invalid byte is one character", "\xFF", kHalfWidthAdvance},
    };
    for (const Case& c : cases) {
        // Width is the sum of the character advances times the height and width factor; "AB1"
        // gives 3 half-width advances × 2.5 × 0.8.
        EXPECT_NEAR(textWidth(c.text, 2.5, 0.8), c.ems * 2.5 * 0.8, 1e-12) << c.name;
    }
}

// The text box runs from the baseline to the height; the alignment point places it.
TEST(TextTest, BoxesForEveryAlignment)
{
    struct Case {
        const char* name;
        int horizontal;
        int vertical;
        Vec2 insertion;
        Vec2 alignment;
        double rotation;
        Quad expected;
    };
    // "AB" at height 3: width 4.
    const Vec2 p{10, 20};
    // Cases that use the alignment point put it at p and the insertion far off at q, and left
    // cases do the reverse, so using the wrong point moves the box far from the expected corners.
    const Vec2 q{100, 200};
    // With width 4 and height 3: centre on (10, 20) spans x 8..12; middle centres both ways, y
    // 18.5..21.5; top hangs below, y 17..20; bottom puts the baseline 1 above the point, y 21..24;
    // "aligned" takes its direction and width 10 from the points and ignores rotation 1.0; fit
    // ignores the vertical code.
    const Case cases[] = {
        {"left baseline at the insertion", 0, 0, p, q, 0, {Vec2{10, 20}, {14, 20}, {14, 23}, {10, 23}}},
        {"centre", 1, 0, q, p, 0, {Vec2{8, 20}, {12, 20}, {12, 23}, {8, 23}}},
        {"right", 2, 0, q, p, 0, {Vec2{6, 20}, {10, 20}, {10, 23}, {6, 23}}},
        {"middle", 4, 0, q, p, 0, {Vec2{8, 18.5}, {12, 18.5}, {12, 21.5}, {8, 21.5}}},
        {"middle ignores the vertical", 4, 3, q, p, 0, {Vec2{8, 18.5}, {12, 18.5}, {12, 21.5}, {8, 21.5}}},
        {"top left", 0, 3, q, p, 0, {Vec2{10, 17}, {14, 17}, {14, 20}, {10, 20}}},
        {"middle right", 2, 2, q, p, 0, {Vec2{6, 18.5}, {10, 18.5}, {10, 21.5}, {6, 21.5}}},
        {"bottom centre sits above the descenders", 1, 1, q, p, 0, {Vec2{8, 21}, {12, 21}, {12, 24}, {8, 24}}},
        {"left baseline turned about the insertion", 0, 0, p, q, kPi / 2, {Vec2{10, 20}, {10, 24}, {7, 24}, {7, 20}}},
        {"right turned about the alignment point", 2, 0, q, p, kPi, {Vec2{14, 20}, {10, 20}, {10, 17}, {14, 17}}},
        {"aligned between the points, direction from them",
         3,
         0,
         {0, 0},
         {0, 10},
         1.0,
         {Vec2{0, 0}, {0, 10}, {-3, 10}, {-3, 0}}},
        {"fit between the points", 5, 2, {0, 0}, {8, 0}, 0, {Vec2{0, 0}, {8, 0}, {8, 3}, {0, 3}}},
        {"fit with coinciding points is left", 5, 0, p, p, 0, {Vec2{10, 20}, {14, 20}, {14, 23}, {10, 23}}},
        {"unknown alignment numbers are left", 9, 7, p, q, 0, {Vec2{10, 20}, {14, 20}, {14, 23}, {10, 23}}},
    };
    for (const Case& c : cases) {
        TextBoxInput input;
        input.text = "AB";
        input.height = 3.0;
        input.widthFactor = 1.5;
        input.insertion = c.insertion;
        input.alignment = c.alignment;
        input.rotation = c.rotation;
        input.horizontal = c.horizontal;
        input.vertical = c.vertical;
        const Quad box = textBox(input);
        // Width 2 * 2/3 * 3 * 1.5 = 6 with the width factor; the table is written for width 4.
        input.widthFactor = 1.0;
        const Quad plain = textBox(input);
        for (int i = 0; i < 4; ++i) {
            expectNear(plain[i], c.expected[i], 1e-9, std::string(c.name) + " corner " + std::to_string(i));
        }
        // Measures the width along the baseline edge, from corner 0 to corner 1, so it holds at
        // any rotation.
        const double width = std::hypot(box[1].x - box[0].x, box[1].y - box[0].y);
        // Aligned and fit text stretch to the distance between the points whatever the width
        // factor; fit with coinciding points falls back to left and keeps width 6.
        const bool stretched = c.horizontal == 3 || (c.horizontal == 5 && c.insertion != c.alignment);
        EXPECT_NEAR(width, stretched ? std::hypot(c.alignment.x - c.insertion.x, c.alignment.y - c.insertion.y) : 6.0,
                    1e-9)
            << c.name;
    }
}

} // namespace
} // namespace torvane::geom
