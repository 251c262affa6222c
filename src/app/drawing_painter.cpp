/*
 * Paints a parsed DXF drawing onto a QPainter through ViewTransform, which maps world coordinates
 * to pixels with the y axis flipped. DrawingPainter keeps a spatial index of entity bounds and the
 * drawing's extents; update() rebuilds them when the drawing's revision or entity count changes,
 * so it must run before painting. Painting either goes straight through every shown entity, or
 * runs as a PaintJob made by startPaint or startHighlightPaint and advanced by paintSome. A job is
 * a list of passes whose entities' shapes are painted in slices sized by a FrameBudget, resuming
 * where the last slice stopped. Texts, MTEXT and insert attributes are fitted to their boxes, or
 * reduced to baselines when too small to read.
 */
#include "app/drawing_painter.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dxf/drawing.h"

namespace torvane::app {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
// Texts lower than this many pixels are drawn as their baseline.
constexpr double SmallestTextPixels = 4.0;
// Block inserts smaller than this many pixels are drawn as their bounds.
constexpr double SmallestBlockPixels = 4.0;
// How many primitives a frame paints between two looks at the clock.
constexpr std::int64_t PrimitivesBetweenClockChecks = 16'384;

double length(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// The lines an MTEXT shows: paragraph breaks split them, formatting codes are dropped.
QStringList mtextLines(const std::string& text)
{
    // Walks the string once. Braces vanish, a backslash before \, { or } yields that character, \P
    // starts a new line, and the listed codes that take an argument skip up to their ';'. For
    // example "{\fx;AB}\PC" gives "AB" and "C".
    const QString s = QString::fromStdString(text);
    QStringList lines{QString()};
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'{' || c == u'}')
            continue;
        // A lone backslash at the very end is kept as text.
        if (c != u'\\' || i + 1 >= s.size()) {
            lines.back() += c;
            continue;
        }
        const QChar code = s[++i];
        if (code == u'\\' || code == u'{' || code == u'}') {
            lines.back() += code;
        } else if (code == u'P') {
            lines << QString();
        } else if (QStringLiteral("fFHWQTACcpS").contains(code)) {
            const qsizetype end = s.indexOf(u';', i);
            // A code with no closing ';' drops the rest of the string.
            i = end < 0 ? s.size() : end;
        }
        // Other one-letter switches (\L \l \O \o \K \k ...) change only the look.
    }
    return lines;
}

// A text fitted into its box: baseline from corner 0 to corner 1, height up to corner 3.
void drawFittedText(QPainter& painter, const ViewTransform& view, const geom::Quad& box, const QString& text)
{
    const QPointF p0 = view.toScreen(box[0]);
    const QPointF p1 = view.toScreen(box[1]);
    const QPointF p3 = view.toScreen(box[3]);
    // The height is the on-screen distance from corner 0 to corner 3; an empty text or one lower
    // than SmallestTextPixels becomes its baseline.
    const double height = length(p0, p3);
    if (height < SmallestTextPixels || text.isEmpty()) {
        painter.drawLine(p0, p1);
        return;
    }
    QFont font = painter.font();
    // The pixel size is 1.15 times the box height, at least 1. The x scale below then stretches
    // the text's advance to the baseline: an advance of 80 px on a 40 px baseline scales x by 0.5.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 1.15))));
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    painter.save();
    painter.setFont(font);
    painter.translate(p0);
    // The angle is taken from screen points, so the view's y flip is already in the rotation.
    painter.rotate(std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180.0 / std::numbers::pi);
    const double width = length(p0, p1);
    // With a zero advance or baseline the text is drawn unscaled rather than divided by zero.
    if (advance > 0 && width > 0)
        painter.scale(width / advance, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// An MTEXT: its lines from the top-left corner of its box down, each as wide as the font makes it.
void drawMText(QPainter& painter, const ViewTransform& view, const geom::Quad& box, double height,
               const QStringList& lines)
{
    const QPointF p0 = view.toScreen(box[0]);
    const QPointF p1 = view.toScreen(box[1]);
    const QPointF top = view.toScreen(box[3]);
    // An MTEXT's size comes from the entity's own height times the view scale, not from its box.
    const double pixels = height * view.scale;
    if (pixels < SmallestTextPixels) {
        painter.drawLine(p0, p1);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * 1.15))));
    painter.save();
    painter.setFont(font);
    painter.translate(top);
    painter.rotate(std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180.0 / std::numbers::pi);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, pixels * (1.0 + 5.0 / 3.0 * static_cast<double>(i))), lines[i]);
    painter.restore();
}

void paintArc(QPainter& painter, const ViewTransform& view, const geom::Arc& arc)
{
    const QPointF c = view.toScreen(arc.center);
    const double r = arc.radius * view.scale;
    // A radius under half a pixel is drawn as a single point.
    if (r < 0.5) {
        painter.drawPoint(c);
        return;
    }
    const QRectF rect(c.x() - r, c.y() - r, 2 * r, 2 * r);
    double sweep = arc.endAngle - arc.startAngle;
    // A sweep of a full turn or more is a whole circle. Any other sweep is brought into [0, 2π),
    // so from 350° to 10° (a sweep of −340°) becomes 20°.
    if (sweep >= TwoPi) {
        painter.drawEllipse(rect);
        return;
    }
    sweep = std::fmod(sweep, TwoPi);
    if (sweep < 0)
        sweep += TwoPi;
    // QPainter takes angles in sixteenths of a degree counter-clockwise on screen, which matches
    // world angles under the flipped y axis.
    painter.drawArc(rect, static_cast<int>(std::lround(arc.startAngle * 180.0 / std::numbers::pi * 16)),
                    static_cast<int>(std::lround(sweep * 180.0 / std::numbers::pi * 16)));
}

QPolygonF screenPolygon(const ViewTransform& view, const geom::Quad& quad)
{
    QPolygonF polygon;
    for (const geom::Vec2& corner : quad)
        polygon << view.toScreen(corner);
    return polygon;
}

} // namespace

// Indices 0–9 come from the fixed table, and anything past 255 is entry 7. 250–255 are six greys,
// and 10–249 are built from a hue and a shade. For example, 21 gives hue 15°, shade (21%10)/2 = 0
// so value 255, and saturation 127 because it is odd.
QColor aciColour(int index)
{
    static const QColor fixed[10] = {QColor(255, 255, 255), QColor(255, 0, 0),     QColor(255, 255, 0),
                                     QColor(0, 255, 0),     QColor(0, 255, 255),   QColor(0, 0, 255),
                                     QColor(255, 0, 255),   QColor(255, 255, 255), QColor(128, 128, 128),
                                     QColor(192, 192, 192)};
    // A negative index gives the same colour as its absolute value, so −3 gives the colour of 3.
    index = std::abs(index);
    if (index < 10 || index > 255)
        return fixed[index < 10 ? index : 7];
    if (index >= 250) {
        const int grey[6] = {51, 91, 132, 173, 214, 255};
        // For example, 252 gives the grey (132,132,132).
        return QColor(grey[index - 250], grey[index - 250], grey[index - 250]);
    }
    // Hues in steps of 15 degrees from red; within a hue five shades, each full and half saturated.
    const int hue = ((index - 10) / 10) * 15;
    const int shade = (index % 10) / 2;
    const int values[5] = {255, 165, 127, 76, 38};
    const int saturation = (index % 2) ? 127 : 255;
    return QColor::fromHsv(hue % 360, saturation, values[shade]);
}

QPointF ViewTransform::toScreen(geom::Vec2 p) const
{
    // World y is subtracted because screen y grows downward. With a size of 800×600, centre (0,0)
    // and scale 2, the world point (10,5) lands at (420,290).
    return {size.width() / 2.0 + (p.x - center.x) * scale, size.height() / 2.0 - (p.y - center.y) * scale};
}

geom::Vec2 ViewTransform::toWorld(QPointF p) const
{
    return {center.x + (p.x() - size.width() / 2.0) / scale, center.y - (p.y() - size.height() / 2.0) / scale};
}

geom::Box ViewTransform::visibleWorld() const
{
    // The transform has no rotation, so two opposite screen corners span the whole visible world.
    geom::Box box;
    box.extend(toWorld(QPointF(0, 0)));
    box.extend(toWorld(QPointF(size.width(), size.height())));
    return box;
}

ViewTransform ViewTransform::fitting(const geom::Box& box, QSize size)
{
    ViewTransform view;
    view.size = size;
    // An empty or non-indexable box gives a view at the origin at scale 1.
    if (box.empty() || !box.indexable()) {
        view.center = {0, 0};
        view.scale = 1.0;
        return view;
    }
    view.center = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    // The 1e-9 floor keeps a box that is a point or an axis-parallel line from dividing by zero.
    const double w = std::max(box.max.x - box.min.x, 1e-9);
    const double h = std::max(box.max.y - box.min.y, 1e-9);
    // The tighter axis decides, with a 5% margin: a 200×100 box in 800×600 gives 0.95·min(4, 6) =
    // 3.8.
    view.scale = 0.95 * std::min(size.width() / w, size.height() / h);
    return view;
}

DrawingPainter::DrawingPainter(const dxf::Drawing& drawing) : drawing_(drawing) {}

void DrawingPainter::update()
{
    // Rebuilds when never built, or when either the revision or the entity count differs from the
    // values recorded at the last build.
    if (!built_ || drawing_.revision() != indexedRevision_ || drawing_.entityCount() != indexedEntities_)
        rebuild();
}

void DrawingPainter::rebuild()
{
    const std::size_t count = drawing_.entityCount();
    // The index covers every entity, but extents_ takes only indexable bounds, so those entities
    // stay out of fitting.
    index_.build(count, [this](std::uint32_t e) -> const geom::Box& { return drawing_.entityBounds(e); });
    extents_ = {};
    for (std::size_t e = 0; e < count; ++e) {
        if (drawing_.entityBounds(e).indexable())
            extents_.extend(drawing_.entityBounds(e));
    }
    indexedEntities_ = count;
    indexedRevision_ = drawing_.revision();
    built_ = true;
}

std::vector<std::size_t> DrawingPainter::entitiesMeeting(const geom::Box& box) const
{
    std::vector<std::uint32_t> found;
    index_.query(box, found);
    // Sorted so that entities paint in drawing order, later ones over earlier ones, whatever order
    // the index returns them in.
    std::sort(found.begin(), found.end());
    return {found.begin(), found.end()};
}

bool DrawingPainter::layerShown(std::size_t entity) const
{
    const std::optional<std::size_t> layer = drawing_.entityLayerIndex(entity);
    // An entity with no layer is always shown; otherwise its layer must be on and not frozen.
    return !layer || (drawing_.layer(*layer).on() && !drawing_.layer(*layer).frozen());
}

QColor DrawingPainter::colourOf(std::size_t entity) const
{
    int colour = drawing_.entityColour(entity);
    // 256 takes the layer's colour, or 7 when there is no layer; 0 is drawn as 7.
    if (colour == 256) {
        const std::optional<std::size_t> layer = drawing_.entityLayerIndex(entity);
        colour = layer ? drawing_.layer(*layer).colour : 7;
    }
    return aciColour(colour == 0 ? 7 : colour);
}

void DrawingPainter::paint(QPainter& painter, const ViewTransform& view, bool cull) const
{
    // Culling paints only the visible entities through a job with an unlimited budget; without it,
    // every entity on a shown layer is painted in one go.
    if (cull) {
        PaintJob job = startPaint(view);
        paintSome(painter, job, FrameBudget::unlimited());
        return;
    }
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK JP")));
    geom::Shape shape;
    for (std::size_t e = 0; e < drawing_.entityCount(); ++e) {
        if (!layerShown(e))
            continue;
        painter.setPen(colourOf(e));
        paintEntity(painter, view, e, shape);
    }
}

PaintJob DrawingPainter::startPaint(const ViewTransform& view) const
{
    PaintJob job;
    job.view_ = view;
    // A single pass with no pen, so the entities' own colours and the layer test apply.
    job.passes_.push_back({entitiesMeeting(view.visibleWorld()), std::nullopt});
    return job;
}

PaintJob DrawingPainter::startHighlightPaint(const ViewTransform& view,
                                             const std::vector<std::pair<std::vector<std::size_t>, QPen>>& sets) const
{
    PaintJob job;
    job.view_ = view;
    const geom::Box visible = view.visibleWorld();
    // Each set becomes a pass with its pen, keeping only in-range entities whose bounds meet the
    // visible area; a set left empty adds no pass.
    for (const auto& [entities, pen] : sets) {
        PaintJob::Pass pass{{}, pen};
        for (const std::size_t e : entities) {
            if (e < drawing_.entityCount() && drawing_.entityBounds(e).intersects(visible))
                pass.entities.push_back(e);
        }
        if (!pass.entities.empty())
            job.passes_.push_back(std::move(pass));
    }
    return job;
}

bool DrawingPainter::paintSome(QPainter& painter, PaintJob& job, const FrameBudget& budget) const
{
    QElapsedTimer clock;
    clock.start();
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK JP")));
    // Each call is a new slice: the pen must be set again, and lastSlice_ counts only this call's
    // primitives before being added to painted_.
    job.penSet_ = false;
    job.lastSlice_ = 0;
    while (!job.done()) {
        // Stops when the primitive budget is spent, or when a time limit is given, at least
        // minimumPrimitives were painted and the time is up. The clock is read only between steps
        // of at most PrimitivesBetweenClockChecks primitives, so a slice can run past the limit by
        // up to one step.
        const std::int64_t left = budget.primitives - job.lastSlice_;
        if (left <= 0)
            break;
        if (budget.milliseconds > 0 && job.lastSlice_ >= budget.minimumPrimitives &&
            clock.elapsed() >= budget.milliseconds)
            break;
        job.lastSlice_ += paintStep(painter, job, std::min(left, PrimitivesBetweenClockChecks));
    }
    job.painted_ += job.lastSlice_;
    return job.done();
}

std::int64_t DrawingPainter::paintStep(QPainter& painter, PaintJob& job, std::int64_t allowed) const
{
    // Each step does one thing and returns the primitives it painted: it moves to the next pass,
    // skips an entity, draws a dot or a box, or paints part of one shape.
    const PaintJob::Pass& pass = job.passes_[job.pass_];
    // The next pass may have another pen, so the pen is marked unset.
    if (job.next_ >= pass.entities.size()) {
        ++job.pass_;
        job.next_ = 0;
        job.penSet_ = false;
        return 0;
    }
    const std::size_t e = pass.entities[job.next_];
    // A shape cut short by the last budget resumes from the counts kept in the job.
    if (job.inShape_) {
        // Carried on in a new slice: the painter's pen is its default again.
        if (!job.penSet_)
            usePen(painter, job, e);
        const std::int64_t painted = paintShapePart(painter, job, e, allowed);
        if (!job.inShape_)
            ++job.next_;
        return painted;
    }
    // Passes with a pen draw their entities even on hidden layers.
    if (!pass.pen && !layerShown(e)) {
        ++job.next_;
        return 0;
    }
    const ViewTransform& view = job.view_;
    const geom::Box& b = drawing_.entityBounds(e);
    const double pixels = std::max(b.max.x - b.min.x, b.max.y - b.min.y) * view.scale;
    const QPointF middle = view.toScreen({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2});
    // An entity under a pixel is drawn as a dot at its middle. In a pass without a pen, only the
    // first such entity on each screen pixel is drawn; in a pass with a pen, every one is.
    if (pixels < 1.0 && !pass.pen && !markDot(job, middle)) {
        ++job.next_;
        return 0;
    }
    usePen(painter, job, e);
    if (pixels < 1.0) {
        painter.drawPoint(middle);
        ++job.next_;
        return 1;
    }
    // An insert smaller than SmallestBlockPixels is drawn as its bounding rectangle, without
    // building its shape.
    if (pixels < SmallestBlockPixels && drawing_.entityKind(e) == dxf::EntityKind::Insert) {
        painter.drawRect(QRectF(view.toScreen(b.min), view.toScreen(b.max)).normalized());
        ++job.next_;
        return 1;
    }
    // The shape is built once and kept in the job, so a later slice continues it without building
    // it again.
    job.shape_ = {};
    drawing_.appendShape(e, job.shape_);
    job.inShape_ = true;
    job.segmentsDone_ = job.arcsDone_ = job.pointsDone_ = 0;
    const std::int64_t painted = paintShapePart(painter, job, e, allowed);
    if (!job.inShape_)
        ++job.next_;
    return painted;
}

void DrawingPainter::usePen(QPainter& painter, PaintJob& job, std::size_t entity) const
{
    const std::optional<QPen>& pen = job.passes_[job.pass_].pen;
    if (pen) {
        // A pass's pen is set once per slice, while entity colours call setPen only when the
        // colour changes, so runs of same-coloured entities share one pen.
        if (!job.penSet_)
            painter.setPen(*pen);
    } else if (const QColor colour = colourOf(entity); !job.penSet_ || colour != job.penColour_) {
        job.penColour_ = colour;
        painter.setPen(colour);
    }
    job.penSet_ = true;
}

bool DrawingPainter::markDot(PaintJob& job, QPointF at)
{
    // One dot per pixel is enough for the entities smaller than a pixel. A bit a pixel, made at
    // the first such entity: a view zoomed in has none, and the first frame of a large view need
    // not clear (and fault in) a byte for each of its pixels.
    const int width = job.view_.size.width();
    const int height = job.view_.size.height();
    const int x = static_cast<int>(at.x());
    const int y = static_cast<int>(at.y());
    // A middle point off the screen gets no dot.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    if (job.dotted_.empty())
        job.dotted_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t pixel =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    if (job.dotted_[pixel])
        return false;
    job.dotted_[pixel] = true;
    return true;
}

std::int64_t DrawingPainter::paintShapePart(QPainter& painter, PaintJob& job, std::size_t entity,
                                            std::int64_t allowed) const
{
    const ViewTransform& view = job.view_;
    const geom::Shape& shape = job.shape_;
    std::int64_t painted = 0;
    // How many of the `total` primitives of a kind, `done` of them painted, fit in what is left.
    const auto fitting = [&](std::size_t done, std::size_t total) {
        return static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(total - done), allowed - painted));
    };
    if (const std::size_t count = fitting(job.segmentsDone_, shape.segments.size()); count > 0) {
        std::vector<QLineF> lines;
        lines.reserve(count);
        for (std::size_t i = job.segmentsDone_; i < job.segmentsDone_ + count; ++i)
            lines.emplace_back(view.toScreen(shape.segments[i].a), view.toScreen(shape.segments[i].b));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        job.segmentsDone_ += count;
        painted += static_cast<std::int64_t>(count);
    }
    for (std::size_t count = fitting(job.arcsDone_, shape.arcs.size()); count > 0; --count, ++painted)
        paintArc(painter, view, shape.arcs[job.arcsDone_++]);
    for (std::size_t count = fitting(job.pointsDone_, shape.points.size()); count > 0; --count, ++painted)
        painter.drawPoint(view.toScreen(shape.points[job.pointsDone_++]));
    // The shape stays open until all its lines, arcs and points are painted, and the next slice
    // resumes here; only then are the texts and boxes drawn.
    if (job.segmentsDone_ < shape.segments.size() || job.arcsDone_ < shape.arcs.size() ||
        job.pointsDone_ < shape.points.size())
        return painted;
    // The texts and filled boxes go in one part: they are few beside the lines.
    if (!shape.quads.empty()) {
        paintTexts(painter, view, entity, shape);
        painted += static_cast<std::int64_t>(shape.quads.size());
    }
    // Clearing inShape_ tells paintStep to move on to the next entity, and the shape's memory is
    // released.
    job.inShape_ = false;
    job.shape_ = {};
    return painted;
}

void DrawingPainter::paintEntity(QPainter& painter, const ViewTransform& view, std::size_t entity,
                                 geom::Shape& shape) const
{
    // Resetting the shape lets the caller reuse one buffer without carrying over the previous
    // entity's parts.
    shape = {};
    drawing_.appendShape(entity, shape);
    if (!shape.segments.empty()) {
        std::vector<QLineF> lines;
        lines.reserve(shape.segments.size());
        for (const geom::Segment& s : shape.segments)
            lines.emplace_back(view.toScreen(s.a), view.toScreen(s.b));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    for (const geom::Arc& arc : shape.arcs)
        paintArc(painter, view, arc);
    for (const geom::Vec2& p : shape.points)
        painter.drawPoint(view.toScreen(p));
    if (!shape.quads.empty())
        paintTexts(painter, view, entity, shape);
}

void DrawingPainter::paintTexts(QPainter& painter, const ViewTransform& view, std::size_t entity,
                                const geom::Shape& shape) const
{
    const dxf::EntityKind kind = drawing_.entityKind(entity);
    if (kind == dxf::EntityKind::MText) {
        const dxf::TextData text = drawing_.text(entity);
        // An MTEXT uses only its first box, together with its own height and lines.
        drawMText(painter, view, shape.quads.front(), text.height, mtextLines(text.text));
        return;
    }
    if (kind == dxf::EntityKind::Text || kind == dxf::EntityKind::Attdef) {
        drawFittedText(painter, view, shape.quads.front(), QString::fromStdString(drawing_.text(entity).text));
        return;
    }
    // Kinds other than texts and inserts have their boxes filled with the pen's colour; save and
    // restore put the old brush back.
    if (kind != dxf::EntityKind::Insert) {
        painter.save();
        painter.setBrush(painter.pen().color());
        for (const geom::Quad& quad : shape.quads)
            painter.drawPolygon(screenPolygon(view, quad));
        painter.restore();
        return;
    }
    // Texts too small to read are lines along their baselines: the attributes need not be read.
    const auto tooSmall = [&](const geom::Quad& quad) {
        return length(view.toScreen(quad[0]), view.toScreen(quad[3])) < SmallestTextPixels;
    };
    // When every box is too small, no attribute is read at all and only the baselines are drawn.
    if (std::all_of(shape.quads.begin(), shape.quads.end(), tooSmall)) {
        for (const geom::Quad& quad : shape.quads)
            painter.drawLine(view.toScreen(quad[0]), view.toScreen(quad[1]));
        return;
    }
    // An insert's attributes are the text boxes of their height; the other boxes (texts of the
    // block) are outlined.
    std::vector<bool> used(shape.quads.size(), false);
    for (std::size_t a = 0; a < drawing_.attributeCount(entity); ++a) {
        const dxf::AttributeData attribute = drawing_.attribute(entity, a);
        // Attributes whose flags have bit 1 set draw no text, so a box of theirs stays unclaimed.
        if (attribute.flags & 1)
            continue;
        for (std::size_t q = 0; q < shape.quads.size(); ++q) {
            const geom::Quad& quad = shape.quads[q];
            const double h = std::hypot(quad[3].x - quad[0].x, quad[3].y - quad[0].y);
            // Each attribute claims the first unclaimed box whose height matches, within a
            // relative 1e-6 (absolute 1e-6 below height 1). A height of 2.5 matches boxes from 2.5
            // − 2.5e-6 to 2.5 + 2.5e-6.
            if (!used[q] && std::abs(h - attribute.height) <= 1e-6 * std::max(1.0, attribute.height)) {
                used[q] = true;
                drawFittedText(painter, view, quad, QString::fromStdString(attribute.value));
                break;
            }
        }
    }
    for (std::size_t q = 0; q < shape.quads.size(); ++q) {
        if (!used[q])
            painter.drawPolygon(screenPolygon(view, shape.quads[q]));
    }
}

} // namespace torvane::app
