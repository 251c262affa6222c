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

// Axis-parallel box; empty() until something is added.
struct Box {
    Vec2 min{1.0, 1.0};
    Vec2 max{-1.0, -1.0};

    bool empty() const noexcept { return min.x > max.x || min.y > max.y; }
    void extend(Vec2 p) noexcept;
    void extend(const Box& other) noexcept;
    bool intersects(const Box& other) const noexcept;
    bool contains(const Box& other) const noexcept;
};

struct Segment {
    Vec2 a;
    Vec2 b;
};

// Circular arc, counter-clockwise from startAngle to endAngle (radians). A sweep of 2*pi or more
// is a full circle.
struct Arc {
    Vec2 center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// A closed quadrilateral whose interior counts as drawn: text boxes, filled solids.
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

// The shape under the map. Arcs stay arcs under similarity maps (mirror included); under any
// other map they become flattened segments.
Shape transformed(const Shape& shape, const Affine& map);

// Builders for the curved primitives of DXF entities.
// A polyline segment from a to b with a bulge (tan of a quarter of the included angle).
void appendBulgeSegment(Shape& shape, Vec2 a, Vec2 b, double bulge);
// A wide segment (start and end widths) drawn as its outline quad; zero widths give a segment.
void appendWideSegment(Shape& shape, Vec2 a, Vec2 b, double startWidth, double endWidth);
// Elliptical arc: centre, major-axis end point relative to the centre, minor/major ratio,
// start and end parameters (radians); flattened into segments.
void appendEllipse(Shape& shape, Vec2 center, Vec2 majorAxis, double ratio, double startParam, double endParam);
// A spline by its fit points when it has them, else by its control polygon.
void appendSpline(Shape& shape, const std::vector<Vec2>& controlPoints, const std::vector<Vec2>& fitPoints);

// Single-line text box. Alignment numbers as DXF group codes 72 (horizontal: 0 left, 1 centre,
// 2 right, 3 aligned, 4 middle, 5 fit) and 73 (vertical: 0 baseline, 1 bottom, 2 middle, 3 top).
struct TextBoxInput {
    std::string_view text;          // UTF-8, as displayed (control codes already resolved)
    Vec2 insertion;                 // group 10
    Vec2 alignment;                 // group 11 (used when either alignment number is not 0)
    double height = 1.0;
    double widthFactor = 1.0;
    double rotation = 0.0;          // radians
    int horizontal = 0;
    int vertical = 0;
};
Quad textBox(const TextBoxInput& input);
// Width of a text of the given height and width factor, from the documented per-character advance.
double textWidth(std::string_view text, double height, double widthFactor);

// Selection tests. A window selects a shape lying wholly inside it; a crossing polygon selects a
// shape any primitive of which crosses the polygon's outline or lies inside it (or that covers
// the polygon with a quad's interior); a fence selects a shape any primitive of which the fence
// polyline crosses or touches (a fence running inside a quad counts).
bool insideWindow(const Shape& shape, const Box& window);
bool crossesPolygon(const Shape& shape, const std::vector<Vec2>& polygon);
bool crossesFence(const Shape& shape, const std::vector<Vec2>& fence);

}  // namespace torvane::geom
