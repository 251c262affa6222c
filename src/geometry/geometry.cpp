/*
 * Builds 2D shapes and decides whether a selection window or outline picks them. A shape is made
 * of lists of segments, points, arcs and quads. The builders turn bulges, wide segments, ellipses,
 * splines and text into those primitives. transformed maps a shape through an affine map and keeps
 * arcs as arcs only under a similarity; otherwise it flattens them into chords. A window selects a
 * shape when every primitive lies in the box grown by a tolerance. An outline is measured by
 * measureOutline, wrapped in a Probe, and found selects a shape when any primitive touches an edge
 * or lies inside a closed polygon. Input that is not finite becomes a NaN point, which fails every
 * window and is skipped by outlines.
 */
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>

#include "geometry/utf8.h"

namespace torvane::geom {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The angle of one chord, so a full turn flattens into kFlatteningSegmentsPerTurn chords.
constexpr double kFlatteningStep = kTwoPi / kFlatteningSegmentsPerTurn;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Vec2 operator+(Vec2 p, Vec2 q)
{
    return {p.x + q.x, p.y + q.y};
}
Vec2 operator-(Vec2 p, Vec2 q)
{
    return {p.x - q.x, p.y - q.y};
}
Vec2 operator*(Vec2 p, double s)
{
    return {p.x * s, p.y * s};
}
double dot(Vec2 p, Vec2 q)
{
    return p.x * q.x + p.y * q.y;
}
// The z of the 3D cross product: positive when q turns counter-clockwise from p; side uses only
// its sign.
double cross(Vec2 p, Vec2 q)
{
    return p.x * q.y - p.y * q.x;
}
double length(Vec2 p)
{
    return std::hypot(p.x, p.y);
}
Vec2 unitAt(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}
bool finite(Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A primitive built from input that is not finite: it keeps the shape from ever being wholly
// inside a window and is itself never found.
void appendPoison(Shape& shape)
{
    // A NaN point fails finite(), so insideWindow rejects the shape and found skips the point;
    // Box::extend ignores it, so bounds stay unchanged.
    shape.points.push_back({kNaN, kNaN});
}

// Number of chords for a sweep (radians, finite, at most a full turn).
int chordCount(double sweep)
{
    // The small margin keeps a sweep of an exact number of steps from getting an extra chord when
    // the division rounds a hair above that number.
    const double count = std::ceil(std::abs(sweep) / kFlatteningStep - 1e-9);
    // A zero sweep still gets one chord.
    return std::clamp(static_cast<int>(count), 1, kFlatteningSegmentsPerTurn);
}

// An arc in the form the tests use: sweep in [0, 2*pi], full when it is a whole turn.
struct ArcGeom {
    Vec2 center;
    double radius = 0.0;
    double start = 0.0;
    double sweep = 0.0;
    bool full = false;
    bool valid = false;

    Vec2 at(double angle) const { return center + unitAt(angle) * radius; }
    Vec2 startPoint() const { return at(start); }
    Vec2 endPoint() const { return at(start + sweep); }
    // A zero radius or a zero sweep leaves a single point.
    bool degenerate() const { return radius == 0.0 || (!full && sweep == 0.0); }
    Vec2 soloPoint() const { return radius == 0.0 ? center : startPoint(); }

    bool inSweep(double angle) const
    {
        if (full) {
            return true;
        }
        // fmod keeps the sign of angle - start, so a negative remainder is lifted by 2*pi.
        // Example: start 3*pi/2, sweep pi, angle 0 gives -3*pi/2, then pi/2, which is within pi
        // and so in the sweep.
        double offset = std::fmod(angle - start, kTwoPi);
        if (offset < 0.0) {
            offset += kTwoPi;
        }
        return offset <= sweep;
    }
    bool inSweep(Vec2 direction) const { return inSweep(std::atan2(direction.y, direction.x)); }
};

// Sweep of a counter-clockwise span from start to end: a whole turn when it is 2*pi or more,
// else taken modulo 2*pi. NaN when not finite.
double normalizedSweep(double start, double end)
{
    const double span = end - start;
    if (!std::isfinite(span) || !std::isfinite(start)) {
        return kNaN;
    }
    // Checked before fmod so that a span of exactly 2*pi stays a whole turn: start 0, end 2*pi is
    // a circle, not a zero sweep, and end 3*pi is a whole turn too.
    if (span >= kTwoPi) {
        return kTwoPi;
    }
    // A negative span wraps: start pi, end 0 gives fmod(-pi) = -pi, then pi, the counter-clockwise
    // half turn from pi back to 0.
    double sweep = std::fmod(span, kTwoPi);
    if (sweep < 0.0) {
        sweep += kTwoPi;
    }
    return std::min(sweep, kTwoPi);
}

ArcGeom geomOf(const Arc& arc)
{
    ArcGeom g;
    g.center = arc.center;
    // A negative radius is treated as its magnitude.
    g.radius = std::abs(arc.radius);
    g.start = arc.startAngle;
    g.sweep = normalizedSweep(arc.startAngle, arc.endAngle);
    g.full = g.sweep >= kTwoPi;
    // Invalid arcs are left out of Shape::bounds, fail insideWindow, are skipped by found, and
    // become poison in appendMappedArc.
    g.valid = finite(arc.center) && std::isfinite(g.radius) && std::isfinite(g.sweep);
    return g;
}

// Exact bounds of a valid arc: its end points and the axis extremes it passes.
Box boundsOf(const ArcGeom& g)
{
    Box box;
    if (g.degenerate()) {
        box.extend(g.soloPoint());
        return box;
    }
    if (g.full) {
        box.extend(Vec2{g.center.x - g.radius, g.center.y - g.radius});
        box.extend(Vec2{g.center.x + g.radius, g.center.y + g.radius});
        return box;
    }
    box.extend(g.startPoint());
    box.extend(g.endPoint());
    // The four axis directions at angles 0, pi/2, pi and -pi/2. Each one the sweep passes pushes
    // the box out to centre plus or minus radius. Example: a unit arc at the origin from 0 to pi/2
    // has ends (1,0) and (0,1), directions 0 and pi/2 add the same points, and the box is [0,1] x
    // [0,1].
    const Vec2 extremes[] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    for (const Vec2 direction : extremes) {
        if (g.inSweep(std::atan2(direction.y, direction.x))) {
            box.extend(g.center + direction * g.radius);
        }
    }
    return box;
}

Box boundsOf(const Segment& s)
{
    Box box;
    box.extend(s.a);
    box.extend(s.b);
    return box;
}

Box boundsOf(const Quad& q)
{
    Box box;
    for (const Vec2 p : q) {
        box.extend(p);
    }
    return box;
}

bool finite(const Segment& s)
{
    return finite(s.a) && finite(s.b);
}
bool finite(const Quad& q)
{
    return std::all_of(q.begin(), q.end(), [](Vec2 p) { return finite(p); });
}

// ---- Exact tests -------------------------------------------------------------------------

double distanceSquared(Vec2 p, Vec2 q)
{
    return dot(p - q, p - q);
}

double distanceSquared(Vec2 p, const Segment& s)
{
    const Vec2 along = s.b - s.a;
    const double lengthSquared = dot(along, along);
    // A segment of no length is a point.
    if (lengthSquared == 0.0) {
        return distanceSquared(p, s.a);
    }
    // t projects p onto the segment and is clamped to its ends. Example: segment (0,0)-(2,0), p =
    // (3,1): t = 3/2 is clamped to 1, the nearest point is (2,0), and the squared distance is 2.
    const double t = std::clamp(dot(p - s.a, along) / lengthSquared, 0.0, 1.0);
    return distanceSquared(p, s.a + along * t);
}

int side(Vec2 a, Vec2 b, Vec2 p)
{
    const double turn = cross(b - a, p - a);
    return (turn > 0.0) - (turn < 0.0);
}

// Segments cross or come within eps of each other. Without a proper crossing, the closest
// approach of two segments is at an end point of one of them.
bool touches(const Segment& s, const Segment& t, double eps)
{
    // Boxes grown by eps that do not overlap cannot touch, and this check needs no products.
    if (std::max(s.a.x, s.b.x) + eps < std::min(t.a.x, t.b.x) ||
        std::max(t.a.x, t.b.x) + eps < std::min(s.a.x, s.b.x) ||
        std::max(s.a.y, s.b.y) + eps < std::min(t.a.y, t.b.y) ||
        std::max(t.a.y, t.b.y) + eps < std::min(s.a.y, s.b.y)) {
        return false;
    }
    const int sa = side(t.a, t.b, s.a);
    const int sb = side(t.a, t.b, s.b);
    const int ta = side(s.a, s.b, t.a);
    const int tb = side(s.a, s.b, t.b);
    // A proper crossing needs strictly opposite sides on both segments; collinear and end-on
    // cases, where some side is 0, fall to the distance checks.
    if (sa * sb < 0 && ta * tb < 0) {
        return true;
    }
    const double limit = eps * eps;
    return distanceSquared(s.a, t) <= limit || distanceSquared(s.b, t) <= limit || distanceSquared(t.a, s) <= limit ||
           distanceSquared(t.b, s) <= limit;
}

double distanceSquared(Vec2 p, const ArcGeom& g)
{
    if (g.degenerate()) {
        return distanceSquared(p, g.soloPoint());
    }
    const Vec2 offset = p - g.center;
    const double fromCenter = length(offset);
    // Within the sweep, the nearest arc point lies along the radius at distance |d - r|; at the
    // centre every arc point is at r, which gives r squared. Outside the sweep, the nearer end
    // point is closest.
    if (fromCenter == 0.0 || g.inSweep(offset)) {
        const double gap = fromCenter - g.radius;
        return gap * gap;
    }
    return std::min(distanceSquared(p, g.startPoint()), distanceSquared(p, g.endPoint()));
}

// The segment meets the arc or comes within eps of it. The closest approach is a crossing, an
// end point of either, or the point of the segment nearest the centre.
bool touches(const Segment& s, const ArcGeom& g, double eps)
{
    const double limit = eps * eps;
    if (g.degenerate()) {
        return distanceSquared(g.soloPoint(), s) <= limit;
    }
    const Vec2 along = s.b - s.a;
    const Vec2 fromCenter = s.a - g.center;
    const double a = dot(along, along);
    if (a == 0.0) {
        return distanceSquared(s.a, g) <= limit;
    }
    // Solving |s.a + t*along - centre|^2 = r^2 gives a*t^2 + b*t + c = 0. A root in [0,1] whose
    // point lies in the sweep is a real crossing.
    const double b = 2.0 * dot(fromCenter, along);
    const double c = dot(fromCenter, fromCenter) - g.radius * g.radius;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant >= 0.0) {
        const double root = std::sqrt(discriminant);
        for (const double t : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
            if (t >= 0.0 && t <= 1.0 && g.inSweep(s.a + along * t - g.center)) {
                return true;
            }
        }
    }
    // Only a partial arc has end points that could come near the segment.
    if (!g.full && (distanceSquared(g.startPoint(), s) <= limit || distanceSquared(g.endPoint(), s) <= limit)) {
        return true;
    }
    // The ends of the segment near the arc.
    if (distanceSquared(s.a, g) <= limit || distanceSquared(s.b, g) <= limit) {
        return true;
    }
    // Left to test is a graze: the segment's point nearest the centre, when it lies in the sweep
    // and within eps of the circle, inside or out. The discriminant misses this when the segment
    // passes just outside.
    const double t = std::clamp(-dot(fromCenter, along) / a, 0.0, 1.0);
    const Vec2 nearest = s.a + along * t - g.center;
    const double distance = length(nearest);
    // A distance of 0 (the centre on the segment) gives no direction, so it is not taken as a
    // graze.
    return distance > 0.0 && g.inSweep(nearest) && std::abs(distance - g.radius) <= eps;
}

// Even-odd rule; points on the outline may land either way (callers test the outline apart).
template <typename Points> bool insideOutline(Vec2 p, const Points& outline)
{
    bool inside = false;
    const std::size_t n = outline.size();
    // j trails i, so the pairs cover every edge, including the closing edge from the last point
    // back to the first; each edge crossed by a ray to the right of p flips the result.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 pi = outline[i];
        const Vec2 pj = outline[j];
        // The half-open test counts a vertex on p's horizontal line for only one of its two edges.
        if ((pi.y > p.y) != (pj.y > p.y)) {
            // Where the edge meets p's horizontal line; the test above guarantees pi.y != pj.y, so
            // the division is defined.
            const double x = pj.x + (p.y - pj.y) * (pi.x - pj.x) / (pi.y - pj.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

std::array<Segment, 4> edgesOf(const Quad& q)
{
    return {Segment{q[0], q[1]}, Segment{q[1], q[2]}, Segment{q[2], q[3]}, Segment{q[3], q[0]}};
}

double placeScale(const Box& box)
{
    // The tolerance grows with the coordinates: a box reaching x = 1e6 gets kTouchTolerance times
    // 1e6, and one near the origin gets kTouchTolerance itself.
    return std::max({1.0, std::abs(box.min.x), std::abs(box.min.y), std::abs(box.max.x), std::abs(box.max.y)});
}

Box grown(Box box, double by)
{
    box.min = {box.min.x - by, box.min.y - by};
    box.max = {box.max.x + by, box.max.y + by};
    return box;
}

// The touch tolerance of an outline and its bounds grown by it; false when the outline is empty
// or not finite.
bool measureOutline(std::span<const Vec2> outline, Box& box, double& eps)
{
    if (outline.empty()) {
        return false;
    }
    // Seeded from the first point rather than an empty Box, because any point that is not finite
    // rejects the whole outline below.
    Box bounds{outline.front(), outline.front()};
    for (const Vec2 p : outline) {
        // One point that is not finite makes the outline select nothing: queryBox then returns an
        // empty box and selects() is false.
        if (!finite(p)) {
            return false;
        }
        bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y)};
        bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y)};
    }
    eps = kTouchTolerance * placeScale(bounds);
    box = grown(bounds, eps);
    return true;
}

// A crossing polygon's outline or a fence, prepared for the tests: its edges (a fence of one
// point is one edge of no length), the box outside which nothing can touch it, the tolerance.
class Probe {
public:
    // The outline must be measured (measureOutline) and outlive the probe.
    Probe(std::span<const Vec2> outline, bool closed, const Box& box, double eps)
        : outline_(outline), edgeCount_(outline.size() == 1 ? 1 : (closed ? outline.size() : outline.size() - 1)),
          closed_(closed), box_(box), eps_(eps)
    {
    }

    // The box was grown by eps, so a primitive whose bounds miss it cannot be within eps of an
    // edge.
    bool nearBox(const Box& b) const { return box_.intersects(b); }

    // Edge i runs from point i to point i+1, wrapping to 0 only for the closing edge of a closed
    // outline. A three-point fence has edges 0-1 and 1-2, and a closed triangle adds 2-0. A single
    // point gives edge 0-0, because i+1 equals n and wraps.
    template <typename Primitive> bool touchesEdges(const Primitive& primitive) const
    {
        const std::span<const Vec2> points = outline_;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < edgeCount_; ++i) {
            if (touches(Segment{points[i], points[i + 1 < n ? i + 1 : 0]}, primitive, eps_)) {
                return true;
            }
        }
        return false;
    }
    // Inside the polygon's area; a fence has none.
    bool inside(Vec2 p) const { return closed_ && insideOutline(p, outline_); }
    Vec2 firstPoint() const { return outline_.front(); }

private:
    std::span<const Vec2> outline_;
    std::size_t edgeCount_;
    bool closed_;
    Box box_;
    double eps_;
};

// A primitive that neither touches the outline nor is cut by it lies wholly inside or wholly
// outside the polygon, so one of its points decides. For a segment, an end inside the polygon
// decides at once (a line ending in a probe square, the usual case); else the segment is found
// when it touches the outline.
bool found(const Segment& s, const Probe& probe)
{
    // A segment that is not finite is never found, and the box test rejects far segments before
    // any edge work.
    return finite(s) && probe.nearBox(boundsOf(s)) && (probe.inside(s.a) || probe.inside(s.b) || probe.touchesEdges(s));
}

bool found(const Shape& shape, const Probe& probe)
{
    for (const Segment& s : shape.segments) {
        if (found(s, probe)) {
            return true;
        }
    }
    // A point is tested as a segment of no length, which touches uses like any other.
    for (const Vec2 p : shape.points) {
        if (finite(p) && probe.nearBox(boundsOf(Segment{p, p})) &&
            (probe.touchesEdges(Segment{p, p}) || probe.inside(p))) {
            return true;
        }
    }
    for (const Arc& arc : shape.arcs) {
        const ArcGeom g = geomOf(arc);
        if (g.valid && probe.nearBox(boundsOf(g)) &&
            (probe.touchesEdges(g) || probe.inside(g.degenerate() ? g.soloPoint() : g.startPoint()))) {
            return true;
        }
    }
    for (const Quad& q : shape.quads) {
        if (!finite(q) || !probe.nearBox(boundsOf(q))) {
            continue;
        }
        const auto edges = edgesOf(q);
        // A quad is found when one of its edges touches the outline, when it lies inside the
        // polygon, or when the outline lies inside it; the last case catches a small fence or
        // polygon wholly within a wide segment, since a fence has no inside.
        if (std::any_of(edges.begin(), edges.end(), [&](const Segment& e) { return probe.touchesEdges(e); }) ||
            probe.inside(q[0]) || insideOutline(probe.firstPoint(), q)) {
            return true;
        }
    }
    return false;
}

bool crossesOutline(const Shape& shape, const std::vector<Vec2>& outline, bool closed)
{
    Box box;
    double eps = 0.0;
    // An outline that measureOutline rejects selects nothing.
    return measureOutline(outline, box, eps) && found(shape, Probe(outline, closed, box, eps));
}

// ---- Builders ----------------------------------------------------------------------------

// The circle through a and b for a bulge: centre, radius, the angle of a seen from the centre
// and the signed included angle (positive counter-clockwise).
struct BulgeArc {
    Vec2 center;
    double radius = 0.0;
    double angleOfA = 0.0;
    double included = 0.0;
};

// False when the bulge gives a straight segment.
bool bulgeArc(Vec2 a, Vec2 b, double bulge, BulgeArc& out)
{
    const Vec2 chord = b - a;
    const double chordLength = length(chord);
    // A bulge near zero, or a chord of no length or not finite, gives a straight segment.
    if (!std::isfinite(bulge) || std::abs(bulge) < 1e-10 || !(chordLength > 0.0) || !std::isfinite(chordLength)) {
        return false;
    }
    const Vec2 left{-chord.y / chordLength, chord.x / chordLength};
    const double half = chordLength / 2.0;
    // Bulge b is tan(included/4). The centre sits off the chord's midpoint along its left normal
    // by half*(1-b^2)/(2b), and the radius is half*(1+b^2)/(2|b|). Example: b = 1 on (0,0)-(2,0)
    // gives offset 0, centre (1,0), radius 1, and included 4*atan(1) = pi, a half circle.
    out.center = (a + b) * 0.5 + left * (half * (1.0 - bulge * bulge) / (2.0 * bulge));
    out.radius = half * (1.0 + bulge * bulge) / (2.0 * std::abs(bulge));
    out.angleOfA = std::atan2(a.y - out.center.y, a.x - out.center.x);
    out.included = 4.0 * std::atan(bulge);
    return finite(out.center) && std::isfinite(out.radius);
}

void appendChords(Shape& shape, int count, const auto& pointAt)
{
    // pointAt is called at count+1 evenly spaced values from 0 to 1, and consecutive points are
    // joined.
    Vec2 previous = pointAt(0.0);
    for (int i = 1; i <= count; ++i) {
        const Vec2 next = pointAt(static_cast<double>(i) / count);
        shape.segments.push_back({previous, next});
        previous = next;
    }
}

void appendMappedArc(Shape& out, const Arc& arc, const Affine& map)
{
    const ArcGeom g = geomOf(arc);
    if (!g.valid) {
        appendPoison(out);
        return;
    }
    // A degenerate arc becomes a single mapped point.
    if (g.degenerate()) {
        out.points.push_back(map.apply(g.soloPoint()));
        return;
    }
    // A map that is not a similarity does not send circles to circles, so the arc is stored as its
    // mapped chords.
    appendChords(out, chordCount(g.sweep), [&](double t) { return map.apply(g.at(g.start + g.sweep * t)); });
}

} // namespace

// ---- Box, Shape, Affine --------------------------------------------------------------------

void Box::extend(Vec2 p) noexcept
{
    // Points that are not finite are skipped, so poison points never spread NaN into bounds.
    if (!finite(p)) {
        return;
    }
    if (empty()) {
        min = p;
        max = p;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void Box::extend(const Box& other) noexcept
{
    if (!other.empty()) {
        extend(other.min);
        extend(other.max);
    }
}

bool Box::intersects(const Box& other) const noexcept
{
    // An empty box meets nothing, and boxes that only share an edge do intersect.
    return !empty() && !other.empty() && min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
           other.min.y <= max.y;
}

bool Box::indexable() const noexcept
{
    return !empty() && std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y);
}

bool Box::contains(const Box& other) const noexcept
{
    // Shared edges count as contained, so a box contains itself.
    return !empty() && !other.empty() && min.x <= other.min.x && other.max.x <= max.x && min.y <= other.min.y &&
           other.max.y <= max.y;
}

void Shape::append(const Shape& other)
{
    segments.insert(segments.end(), other.segments.begin(), other.segments.end());
    arcs.insert(arcs.end(), other.arcs.begin(), other.arcs.end());
    points.insert(points.end(), other.points.begin(), other.points.end());
    quads.insert(quads.end(), other.quads.begin(), other.quads.end());
}

Box Shape::bounds() const
{
    Box box;
    for (const Segment& s : segments) {
        box.extend(s.a);
        box.extend(s.b);
    }
    for (const Vec2 p : points) {
        box.extend(p);
    }
    for (const Quad& q : quads) {
        box.extend(boundsOf(q));
    }
    for (const Arc& arc : arcs) {
        const ArcGeom g = geomOf(arc);
        if (g.valid) {
            box.extend(boundsOf(g));
        }
    }
    return box;
}

Vec2 Affine::apply(Vec2 p) const noexcept
{
    // (a, b) is the image of the x axis, (c, d) that of the y axis, and (e, f) the translation.
    return {a * p.x + c * p.y + e, b * p.x + d * p.y + f};
}

Affine Affine::then(const Affine& next) const noexcept
{
    // The result applies this map first and next second. Example:
    // translation(1,0).then(scaling(2,2)) sends (0,0) to (1,0) and then to (2,0): e = 2*1 + 0 + 0.
    return {next.a * a + next.c * b, next.b * a + next.d * b,          next.a * c + next.c * d,
            next.b * c + next.d * d, next.a * e + next.c * f + next.e, next.b * e + next.d * f + next.f};
}

Affine Affine::translation(double dx, double dy) noexcept
{
    return {1.0, 0.0, 0.0, 1.0, dx, dy};
}

Affine Affine::rotation(double radians) noexcept
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // Counter-clockwise for positive angles: the x axis goes to (cos, sin).
    return {cosine, sine, -sine, cosine, 0.0, 0.0};
}

Affine Affine::scaling(double sx, double sy) noexcept
{
    return {sx, 0.0, 0.0, sy, 0.0, 0.0};
}

Shape transformed(const Shape& shape, const Affine& map)
{
    Shape out;
    out.segments.reserve(shape.segments.size());
    for (const Segment& s : shape.segments) {
        out.segments.push_back({map.apply(s.a), map.apply(s.b)});
    }
    out.points.reserve(shape.points.size());
    for (const Vec2 p : shape.points) {
        out.points.push_back(map.apply(p));
    }
    out.quads.reserve(shape.quads.size());
    for (const Quad& q : shape.quads) {
        out.quads.push_back({map.apply(q[0]), map.apply(q[1]), map.apply(q[2]), map.apply(q[3])});
    }
    if (shape.arcs.empty()) {
        return out;
    }

    // A similarity has orthogonal columns of equal length: it maps circles to circles.
    const double xx = map.a * map.a + map.b * map.b;
    const double yy = map.c * map.c + map.d * map.d;
    const double xy = map.a * map.c + map.b * map.d;
    // The tolerance is relative to the squared column lengths, so the test does not depend on the
    // map's scale.
    const double tolerance = 1e-9 * std::max(xx, yy);
    // xx > 0 rules out a map that collapses the x axis.
    const bool similarity = xx > 0.0 && std::abs(xx - yy) <= tolerance && std::abs(xy) <= tolerance;
    if (!similarity) {
        for (const Arc& arc : shape.arcs) {
            appendMappedArc(out, arc, map);
        }
        return out;
    }
    const double scale = std::sqrt(xx);
    // turn is the angle the x axis is rotated to, and it is added to every arc angle.
    const double turn = std::atan2(map.b, map.a);
    // A negative determinant means a mirror. Example: scaling(1,-1) is a similarity with turn 0,
    // and the arc from 0 to pi/2 becomes -pi/2 to 0, the quarter below the x axis.
    const bool mirrored = map.a * map.d - map.b * map.c < 0.0;
    out.arcs.reserve(shape.arcs.size());
    for (const Arc& arc : shape.arcs) {
        // The sign of arc.radius is kept; geomOf reads its magnitude.
        Arc mapped{map.apply(arc.center), arc.radius * scale, arc.startAngle + turn, arc.endAngle + turn};
        if (mirrored) {
            // A mirror sends angle t to turn - t: the arc runs the other way, so its ends swap.
            mapped.startAngle = turn - arc.endAngle;
            mapped.endAngle = turn - arc.startAngle;
        }
        out.arcs.push_back(mapped);
    }
    return out;
}

// ---- Builders ----------------------------------------------------------------------------

void appendBulgeSegment(Shape& shape, Vec2 a, Vec2 b, double bulge)
{
    BulgeArc arc;
    if (!bulgeArc(a, b, bulge, arc)) {
        shape.segments.push_back({a, b});
        return;
    }
    // A clockwise bulge (negative included) is stored counter-clockwise from the far end. Example:
    // bulge -1 on (0,0)-(2,0) has centre (1,0), angleOfA = pi and included = -pi, so the arc runs
    // from 0 to pi over the top.
    const double start = arc.included > 0.0 ? arc.angleOfA : arc.angleOfA + arc.included;
    shape.arcs.push_back({arc.center, arc.radius, start, start + std::abs(arc.included)});
}

void appendWideSegment(Shape& shape, Vec2 a, Vec2 b, double startWidth, double endWidth)
{
    const double halfStart = std::abs(startWidth) / 2.0;
    const double halfEnd = std::abs(endWidth) / 2.0;
    const Vec2 along = b - a;
    const double segmentLength = length(along);
    // Zero widths, a segment of no length, or values that are not finite give a plain segment.
    if (!(halfStart > 0.0 || halfEnd > 0.0) || !(segmentLength > 0.0) || !std::isfinite(halfStart) ||
        !std::isfinite(halfEnd) || !std::isfinite(segmentLength)) {
        shape.segments.push_back({a, b});
        return;
    }
    const Vec2 left{-along.y / segmentLength, along.x / segmentLength};
    // The corners go around the quad: the left offsets at a then b, then the right offsets at b
    // then a.
    shape.quads.push_back({a + left * halfStart, b + left * halfEnd, b - left * halfEnd, a - left * halfStart});
}

void appendWideBulgeSegment(Shape& shape, Vec2 a, Vec2 b, double bulge, double startWidth, double endWidth)
{
    const double halfStart = std::abs(startWidth) / 2.0;
    const double halfEnd = std::abs(endWidth) / 2.0;
    BulgeArc arc;
    if (!bulgeArc(a, b, bulge, arc)) {
        appendWideSegment(shape, a, b, startWidth, endWidth);
        return;
    }
    // A bulge with zero widths is a thin arc.
    if (!(halfStart > 0.0 || halfEnd > 0.0) || !std::isfinite(halfStart) || !std::isfinite(halfEnd)) {
        appendBulgeSegment(shape, a, b, bulge);
        return;
    }
    const int count = chordCount(arc.included);
    const auto edgeAt = [&](int i, double side) {
        const double t = static_cast<double>(i) / count;
        const Vec2 radial = unitAt(arc.angleOfA + arc.included * t);
        const double half = halfStart + (halfEnd - halfStart) * t;
        // side +1 is the outer edge at radius + half, and -1 the inner edge. The half width is
        // interpolated along the sweep: half widths 1 and 3 give 2 at t = 0.5.
        return arc.center + radial * (arc.radius + side * half);
    };
    for (int i = 0; i < count; ++i) {
        shape.quads.push_back({edgeAt(i, 1.0), edgeAt(i + 1, 1.0), edgeAt(i + 1, -1.0), edgeAt(i, -1.0)});
    }
}

void appendEllipse(Shape& shape, Vec2 center, Vec2 majorAxis, double ratio, double startParam, double endParam)
{
    double sweep = normalizedSweep(startParam, endParam);
    if (!std::isfinite(sweep) || !finite(center) || !finite(majorAxis) || !std::isfinite(ratio)) {
        appendPoison(shape);
        return;
    }
    // Unlike an arc, equal start and end parameters give a full ellipse, not a point.
    if (sweep == 0.0) {
        sweep = kTwoPi;
    }
    // A zero major axis leaves only the centre.
    if (majorAxis.x == 0.0 && majorAxis.y == 0.0) {
        shape.points.push_back(center);
        return;
    }
    // The minor axis is the major axis turned a quarter counter-clockwise and scaled by ratio.
    const Vec2 minorAxis = Vec2{-majorAxis.y, majorAxis.x} * ratio;
    appendChords(shape, chordCount(sweep), [&](double t) {
        const double param = startParam + sweep * t;
        return center + majorAxis * std::cos(param) + minorAxis * std::sin(param);
    });
}

void appendSpline(Shape& shape, const std::vector<Vec2>& controlPoints, const std::vector<Vec2>& fitPoints)
{
    // Fit points are used when there are at least two or when there are no control points. The
    // chosen points are joined by straight segments, and an empty list adds nothing.
    const std::vector<Vec2>& points = fitPoints.size() >= 2 || controlPoints.empty() ? fitPoints : controlPoints;
    if (points.size() == 1) {
        shape.points.push_back(points.front());
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        shape.segments.push_back({points[i], points[i + 1]});
    }
}

// ---- Text --------------------------------------------------------------------------------

double textWidth(std::string_view text, double height, double widthFactor)
{
    double ems = 0.0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8::next(text, pos);
        if (utf8::isZeroWidth(c)) {
            continue;
        }
        ems += utf8::isFullWidth(c) ? kFullWidthAdvance : kHalfWidthAdvance;
    }
    // Height and width factor are taken as magnitudes, so negative values give the same width.
    return ems * std::abs(height) * std::abs(widthFactor);
}

Quad textBox(const TextBoxInput& input)
{
    const double height = std::abs(input.height);
    const double width = textWidth(input.text, input.height, input.widthFactor);
    // Codes outside the known ranges fall back to 0.
    int horizontal = input.horizontal >= 0 && input.horizontal <= 5 ? input.horizontal : 0;
    const int vertical = input.vertical >= 0 && input.vertical <= 3 ? input.vertical : 0;

    Vec2 reference = input.alignment;
    double rotation = input.rotation;
    double left = 0.0;
    double right = width;
    double bottom = 0.0;
    // Codes 3 and 5 stretch the text from the insertion point to the alignment point, which sets
    // its rotation and width while the bottom stays at 0. When the two points coincide, the text
    // is treated as code 0.
    if (horizontal == 3 || horizontal == 5) {
        const Vec2 span = input.alignment - input.insertion;
        const double spanLength = length(span);
        if (spanLength > 0.0 && std::isfinite(spanLength)) {
            reference = input.insertion;
            rotation = std::atan2(span.y, span.x);
            right = spanLength;
        } else {
            horizontal = 0;
        }
    }
    // Only the 0/0 case places the text at the insertion point; every other case uses the
    // alignment point.
    if (horizontal == 0 && vertical == 0) {
        reference = input.insertion;
    } else if (horizontal == 4) {
        left = -width / 2.0;
        right = width / 2.0;
        bottom = -height / 2.0;
    } else if (horizontal != 3 && horizontal != 5) {
        // Example: horizontal 2 and vertical 3, width 10, height 2 give left -10, right 0, bottom
        // -2 and top 0, so the box lies left of and below the reference.
        left = horizontal == 1 ? -width / 2.0 : (horizontal == 2 ? -width : 0.0);
        right = left + width;
        const double bottoms[] = {0.0, kTextDescent * height, -height / 2.0, -height};
        bottom = bottoms[vertical];
    }
    const double cosine = std::cos(rotation);
    const double sine = std::sin(rotation);
    const auto place = [&](double x, double y) {
        return Vec2{reference.x + x * cosine - y * sine, reference.y + x * sine + y * cosine};
    };
    const double top = bottom + height;
    // The corners run bottom-left, bottom-right, top-right, top-left in the text's own frame.
    return {place(left, bottom), place(right, bottom), place(right, top), place(left, top)};
}

// ---- Selection ---------------------------------------------------------------------------

Box queryBox(const std::vector<Vec2>& outline)
{
    Box box;
    double eps = 0.0;
    // A rejected outline gives an empty box, which answerAnew treats as nothing to find.
    return measureOutline(outline, box, eps) ? box : Box{};
}

bool insideWindow(const Shape& shape, const Box& window)
{
    // An empty shape or window selects nothing.
    if (shape.empty() || window.empty() || !finite(window.min) || !finite(window.max)) {
        return false;
    }
    // The window grows by the same scaled tolerance as an outline, so a shape lying on its edge
    // still counts as inside.
    const Box limits = grown(window, kTouchTolerance * placeScale(window));
    // Points that are not finite, poison points included, always fail.
    const auto inside = [&](Vec2 p) { return finite(p) && limits.contains(Box{p, p}); };
    for (const Segment& s : shape.segments) {
        if (!inside(s.a) || !inside(s.b)) {
            return false;
        }
    }
    for (const Vec2 p : shape.points) {
        if (!inside(p)) {
            return false;
        }
    }
    for (const Quad& q : shape.quads) {
        if (!std::all_of(q.begin(), q.end(), inside)) {
            return false;
        }
    }
    for (const Arc& arc : shape.arcs) {
        const ArcGeom g = geomOf(arc);
        // Arcs are tested by their exact bounds, and an invalid arc fails the whole shape.
        if (!g.valid || !limits.contains(boundsOf(g))) {
            return false;
        }
    }
    return true;
}

bool crossesPolygon(const Shape& shape, const std::vector<Vec2>& polygon)
{
    // With fewer than three points the polygon has no area and is tested as a fence.
    return crossesOutline(shape, polygon, polygon.size() >= 3);
}

bool crossesFence(const Shape& shape, const std::vector<Vec2>& fence)
{
    return crossesOutline(shape, fence, false);
}

std::array<Vec2, 4> squareCorners(Vec2 center, double halfSize)
{
    const double h = halfSize;
    // The corners run top-left, top-right, bottom-right, bottom-left.
    return {Vec2{center.x - h, center.y + h}, Vec2{center.x + h, center.y + h}, Vec2{center.x + h, center.y - h},
            Vec2{center.x - h, center.y - h}};
}

bool crossingSquareSelects(Vec2 center, double halfSize, const Segment& segment)
{
    const std::array<Vec2, 4> corners = squareCorners(center, halfSize);
    Box box;
    double eps = 0.0;
    // The square is a closed outline, so a segment with an end inside it is found without any edge
    // test.
    return measureOutline(corners, box, eps) && found(segment, Probe(corners, true, box, eps));
}

SelectionOutline::SelectionOutline(Kind kind, std::vector<Vec2> points)
    : points_(std::move(points)), closed_(kind == Kind::CrossingPolygon && points_.size() >= 3)
{
    valid_ = measureOutline(points_, box_, eps_);
}

void SelectionOutline::assign(Kind kind, const std::vector<Vec2>& points)
{
    points_.assign(points.begin(), points.end());
    closed_ = kind == Kind::CrossingPolygon && points_.size() >= 3;
    // The box and tolerance are reset, so an outline that fails to measure keeps no values from
    // the previous one.
    box_ = Box{};
    eps_ = 0.0;
    valid_ = measureOutline(points_, box_, eps_);
}

bool SelectionOutline::selects(const Shape& shape) const
{
    // An outline that failed to measure selects nothing.
    return valid_ && found(shape, Probe(points_, closed_, box_, eps_));
}

} // namespace torvane::geom
