// Plane geometry of drawn entities in world XY: the primitives an entity is drawn with, the
// transforms of block inserts, and the exact tests behind window, crossing-polygon and fence
// selection. The spatial index only narrows the candidates; these tests decide.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvane::geom {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Axis-parallel box, closed; empty() until something is added. Points with a NaN or infinite
// coordinate are not added.
struct Box {
    Vec2 min{1.0, 1.0};
    Vec2 max{-1.0, -1.0};

    bool empty() const noexcept { return min.x > max.x || min.y > max.y; }
    void extend(Vec2 p) noexcept;
    void extend(const Box& other) noexcept;
    bool intersects(const Box& other) const noexcept;
    bool contains(const Box& other) const noexcept;
    // Not empty, and every corner finite: the boxes the spatial indexes store and answer for.
    bool indexable() const noexcept;
};

struct Segment {
    Vec2 a;
    Vec2 b;
};

// Circular arc, counter-clockwise from startAngle to endAngle (radians). A sweep of 2*pi or more
// is a full circle; a smaller one is taken modulo 2*pi, so a sweep of 0 (or a whole number of
// turns short of 2*pi) is the single point at startAngle. A radius of 0 is the centre point.
struct Arc {
    Vec2 center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// A closed quadrilateral whose interior counts as drawn: text boxes, filled solids. Corners in
// outline order (a SOLID's third and fourth DXF points swap to get there); either direction.
using Quad = std::array<Vec2, 4>;

// Everything one entity draws, in world coordinates.
struct Shape {
    std::vector<Segment> segments;
    std::vector<Arc> arcs;
    std::vector<Vec2> points;
    std::vector<Quad> quads;

    bool empty() const noexcept { return segments.empty() && arcs.empty() && points.empty() && quads.empty(); }
    void append(const Shape& other);
    // Exact bounds (arcs by their true extremes).
    Box bounds() const;
};

// 2D affine map: p' = (a*x + c*y + e, b*x + d*y + f).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    Vec2 apply(Vec2 p) const noexcept;
    // First this, then next.
    Affine then(const Affine& next) const noexcept;
    static Affine translation(double dx, double dy) noexcept;
    static Affine rotation(double radians) noexcept;
    static Affine scaling(double sx, double sy) noexcept;
};

// The shape under the map. Arcs stay arcs under similarity maps (mirror included: a mirrored
// counter-clockwise arc is again stored counter-clockwise); under any other map they become
// segments, kFlatteningSegmentsPerTurn to a full turn.
Shape transformed(const Shape& shape, const Affine& map);

// Curves that become segments (ellipses, arcs under non-uniform scaling, wide arcs) get this many
// chords to a full turn: 5 degrees each, a chord error below 0.001 of the radius.
inline constexpr int kFlatteningSegmentsPerTurn = 72;

// Builders for the curved primitives of DXF entities.
// A polyline segment from a to b with a bulge (tan of a quarter of the included angle; positive
// runs counter-clockwise from a to b). A bulge of 0 (or one too small to bend the segment
// measurably, or not finite) gives a straight segment; a == b gives that point as a segment.
void appendBulgeSegment(Shape& shape, Vec2 a, Vec2 b, double bulge);
// A wide segment (start and end widths, signs ignored) drawn as its outline quad; zero widths
// or a == b give a plain segment.
void appendWideSegment(Shape& shape, Vec2 a, Vec2 b, double startWidth, double endWidth);
// A wide polyline segment with a bulge: the band along the arc as quads (one per chord, widths
// varying linearly along the arc). Bulge 0 is appendWideSegment, zero widths appendBulgeSegment.
void appendWideBulgeSegment(Shape& shape, Vec2 a, Vec2 b, double bulge, double startWidth, double endWidth);
// Elliptical arc: centre, major-axis end point relative to the centre, minor/major ratio,
// start and end parameters (radians, counter-clockwise); flattened into segments. Equal
// parameters, or a span of 2*pi or more, give the whole ellipse.
void appendEllipse(Shape& shape, Vec2 center, Vec2 majorAxis, double ratio, double startParam, double endParam);
// A spline by its fit points when it has two or more, else by its control polygon, as segments.
// A single point gives a point.
void appendSpline(Shape& shape, const std::vector<Vec2>& controlPoints, const std::vector<Vec2>& fitPoints);

// Single-line text box. Alignment numbers as DXF group codes 72 (horizontal: 0 left, 1 centre,
// 2 right, 3 aligned, 4 middle, 5 fit) and 73 (vertical: 0 baseline, 1 bottom, 2 middle, 3 top).
//
// The box runs along the baseline for the text's width (textWidth) and from the baseline up to
// the height; descenders are not part of it. Placement, in the text's own direction:
//   72 = 0 with 73 = 0: the box starts at the insertion point (left, baseline);
//   otherwise the alignment point is the reference: 72 = 0/1/2 put it at the box's left end,
//   centre or right end, 73 = 0/1/2/3 on the baseline, at the bottom of the descenders
//   (kTextDescent below the baseline), half the height above the baseline, or at the top;
//   72 = 4 (middle) centres the box on the alignment point both ways, whatever 73 says;
//   72 = 3 and 5 (aligned, fit) stretch the box on the baseline from the insertion point to the
//   alignment point, its direction taken from those two points instead of the rotation (the
//   height is the stored one; when the two points coincide the text is placed as left-aligned).
// Then the box turns by the rotation about the reference point. Other alignment numbers count
// as 0.
struct TextBoxInput {
    std::string_view text; // UTF-8, as displayed (control codes already resolved)
    Vec2 insertion;        // group 10
    Vec2 alignment;        // group 11 (used when either alignment number is not 0)
    double height = 1.0;
    double widthFactor = 1.0;
    double rotation = 0.0; // radians
    int horizontal = 0;
    int vertical = 0;
};
Quad textBox(const TextBoxInput& input);

// Per-character advance, in text heights before the width factor: two thirds of the height for
// half-width characters, near what the plain CAD fonts (txt.shx, simplex.shx) advance on
// average, and a square em for the East Asian characters that the big fonts draw.
inline constexpr double kHalfWidthAdvance = 6.0 / 9.0;
// East Asian Wide and Fullwidth characters: CJK ideographs, kana, Hangul, full-width forms,
// the ideographic space U+3000.
inline constexpr double kFullWidthAdvance = 1.0;
// Depth of the descenders below the baseline, in text heights ("bottom" vertical alignment).
inline constexpr double kTextDescent = 1.0 / 3.0;

// Width of a text of the given height and width factor: the sum of its characters' advances
// (combining marks, variation selectors and zero-width characters advance nothing; a byte that
// is not valid UTF-8 counts as one half-width character) times height times width factor.
double textWidth(std::string_view text, double height, double widthFactor);

// Selection tests. A window selects a shape lying wholly inside it; a crossing polygon selects a
// shape any primitive of which crosses the polygon's outline or lies inside it (or that covers
// the polygon with a quad's interior); a fence selects a shape any primitive of which the fence
// polyline crosses or touches (a fence running inside a quad counts).
//
// Segments, arcs and points are drawn lines: only their curves count, so a circle is not found
// by a crossing polygon lying wholly within it. Quads are areas. The polygon is closed by an
// edge from its last point back to its first; inside is decided by the even-odd rule, so any
// polygon works, convex or not. A polygon of two points acts as a fence of one segment, one
// point as a fence of that point; an empty polygon or fence selects nothing, and so does an
// empty shape.
//
// Touching counts: a primitive within kTouchTolerance times the size of the query's place
// (the largest absolute coordinate of the window, polygon or fence, at least 1) of the window's
// outside, the polygon's outline or the fence is on it. A query with a NaN or infinite
// coordinate selects nothing; a primitive with one is never found, and a shape holding one is
// never wholly inside a window.
inline constexpr double kTouchTolerance = 1e-9;

// Ask the spatial index with queryBox({window.min, window.max}): the window grown by the same
// tolerance.
bool insideWindow(const Shape& shape, const Box& window);
bool crossesPolygon(const Shape& shape, const std::vector<Vec2>& polygon);
bool crossesFence(const Shape& shape, const std::vector<Vec2>& fence);

// The box to ask the spatial index with for a crossing polygon or fence: the outline's bounds
// grown by the touch tolerance, so that no shape the exact test would find is left out. Empty
// for an empty outline or one with a NaN or infinite coordinate.
Box queryBox(const std::vector<Vec2>& outline);

// The probe square: the axis-parallel square of half-size halfSize around a point, asked as a
// crossing polygon of these corners (top-left, top-right, bottom-right, bottom-left).
std::array<Vec2, 4> squareCorners(Vec2 center, double halfSize);
// Whether a crossing polygon of squareCorners(center, halfSize) selects the segment. The very
// test crossesPolygon makes of a segment, touch tolerance included, so that whatever judges
// what a probe square finds without asking a drawing agrees with the drawing's answer.
bool crossingSquareSelects(Vec2 center, double halfSize, const Segment& segment);

// A crossing polygon or fence made ready once for testing many shapes (the candidates the
// spatial index gives): the same answers as crossesPolygon and crossesFence, without measuring
// the outline again for every shape.
class SelectionOutline {
public:
    enum class Kind { CrossingPolygon, Fence };

    SelectionOutline(Kind kind, std::vector<Vec2> points);
    // Makes the outline anew from other points in the storage it has (a probe then allocates
    // nothing once the first outline of its size has been made).
    void assign(Kind kind, const std::vector<Vec2>& points);
    bool selects(const Shape& shape) const;
    // queryBox of the points.
    const Box& box() const noexcept { return box_; }

private:
    std::vector<Vec2> points_;
    bool closed_ = false;
    bool valid_ = false;
    Box box_;
    double eps_ = 0.0;
};

} // namespace torvane::geom
