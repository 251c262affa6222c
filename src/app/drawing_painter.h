// Paints a drawing's model space with QPainter: entities in their own or their layer's colour
// (the CAD's 256-colour index), texts as text, block inserts through their blocks. Only what
// lies in view is painted (the entity bounds are kept in an R-tree), and an entity smaller than
// a pixel is a dot, a block insert of a few pixels its bounds, so a drawing of hundreds of
// thousands of entities stays fluid. A drawing whose blocks draw millions of primitives is
// painted frame by frame within a budget (PaintJob), so that the window answers meanwhile.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QSize>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/spatial_index.h"

class QPainter;

namespace torvane::dxf {
class Drawing;
}

namespace torvane::app {

// The colour of a colour number of the CAD's index (1..255; 7 white on the dark background).
QColor aciColour(int index);

// Where the view looks: the world point at the middle of the view and pixels per drawing unit.
struct ViewTransform {
    geom::Vec2 center;
    double scale = 1.0;
    QSize size;

    QPointF toScreen(geom::Vec2 p) const;
    geom::Vec2 toWorld(QPointF p) const;
    // The world box the view shows.
    geom::Box visibleWorld() const;
    // The view that shows box whole, with a margin, in a view of the given size.
    static ViewTransform fitting(const geom::Box& box, QSize size);
};

// How much one frame may paint before the rest waits for the next: primitives (lines, arcs,
// points, text boxes) and time. At least minimumPrimitives are painted before the time is looked
// at, so that a small drawing is always whole in one frame.
struct FrameBudget {
    std::int64_t primitives = 250'000;
    int milliseconds = 25; // 0: no limit of time
    std::int64_t minimumPrimitives = 20'000;

    static FrameBudget unlimited() { return {std::numeric_limits<std::int64_t>::max(), 0, 0}; }
};

// A paint spread over frames: the entities it paints, in passes, and where it stopped. Made by
// DrawingPainter::startPaint, carried on by DrawingPainter::paintSome until done().
class PaintJob {
public:
    bool done() const noexcept { return pass_ >= passes_.size(); }
    // The view it paints.
    const ViewTransform& view() const noexcept { return view_; }
    // Primitives painted so far, and by the last paintSome.
    std::int64_t primitivesPainted() const noexcept { return painted_; }
    std::int64_t lastSlicePrimitives() const noexcept { return lastSlice_; }

private:
    friend class DrawingPainter;

    // Entities painted in their own colours (no pen), skipping hidden layers and marking pixels
    // with a dot once; or painted with a pen, as highlights.
    struct Pass {
        std::vector<std::size_t> entities;
        std::optional<QPen> pen;
    };

    ViewTransform view_;
    std::vector<Pass> passes_;
    std::size_t pass_ = 0;
    std::size_t next_ = 0; // the next entity of the pass
    // The entity being painted part by part: its primitives and how far they are painted.
    geom::Shape shape_;
    bool inShape_ = false;
    std::size_t segmentsDone_ = 0;
    std::size_t arcsDone_ = 0;
    std::size_t pointsDone_ = 0;
    std::vector<bool> dotted_; // a bit a pixel of the view, made at the first entity below a pixel
    std::int64_t painted_ = 0;
    std::int64_t lastSlice_ = 0;
    // The pen the painter holds in this slice: set once a pass with a pen, per colour otherwise.
    bool penSet_ = false;
    QColor penColour_;
};

class DrawingPainter {
public:
    // The index over the entities is built by the first update(), so that a drawing opened in
    // a tab not yet shown costs nothing before it is painted.
    explicit DrawingPainter(const dxf::Drawing& drawing);

    const dxf::Drawing& drawing() const noexcept { return drawing_; }
    // Bounds of everything drawn, as of the last update(); empty for an empty drawing.
    const geom::Box& extents() const noexcept { return extents_; }
    // Builds the index, then follows edits of the drawing (entities added, bounds changed)
    // since the last call. Painting and entitiesMeeting see the drawing as of the last call.
    void update();

    // Paints the entities in view. cull false paints every entity's primitives one by one, the
    // plain way the benchmark compares with.
    void paint(QPainter& painter, const ViewTransform& view, bool cull = true) const;

    // A paint of the entities in view in their colours, to be carried on frame by frame. Entities
    // smaller than a pixel are a dot, block inserts of a few pixels their bounds.
    PaintJob startPaint(const ViewTransform& view) const;
    // A paint of the given sets of entities (those meeting the view), each set in its pen.
    PaintJob startHighlightPaint(const ViewTransform& view,
                                 const std::vector<std::pair<std::vector<std::size_t>, QPen>>& sets) const;
    // Paints on from where the job stopped until it is done or the budget is used up; an entity
    // of more primitives than the budget is painted in parts. Returns job.done().
    bool paintSome(QPainter& painter, PaintJob& job, const FrameBudget& budget) const;
    // Entities whose bounds meet the box, in drawing order.
    // (Entities on layers that are off or frozen are neither painted nor picked.)
    bool layerShown(std::size_t entity) const;
    std::vector<std::size_t> entitiesMeeting(const geom::Box& box) const;

private:
    void rebuild();
    QColor colourOf(std::size_t entity) const;
    void paintEntity(QPainter& painter, const ViewTransform& view, std::size_t entity, geom::Shape& shape) const;
    // Paints the next entity of the job's pass, or the next part of it, within `allowed`
    // primitives; returns the primitives painted.
    std::int64_t paintStep(QPainter& painter, PaintJob& job, std::int64_t allowed) const;
    // Gives the painter the pen of the job's pass, or the entity's colour.
    void usePen(QPainter& painter, PaintJob& job, std::size_t entity) const;
    // Marks the pixel of an entity below a pixel; false when one was painted there already.
    static bool markDot(PaintJob& job, QPointF at);
    std::int64_t paintShapePart(QPainter& painter, PaintJob& job, std::size_t entity, std::int64_t allowed) const;
    void paintTexts(QPainter& painter, const ViewTransform& view, std::size_t entity, const geom::Shape& shape) const;

    const dxf::Drawing& drawing_;
    geom::SpatialIndex index_;
    geom::Box extents_;
    std::size_t indexedEntities_ = 0;
    std::uint64_t indexedRevision_ = 0;
    bool built_ = false;
};

} // namespace torvane::app
