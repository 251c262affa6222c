// Paints a drawing's model space with QPainter: entities in their own or their layer's colour
// (the CAD's 256-colour index), texts as text, block inserts through their blocks. Only what
// lies in view is painted (the entity bounds are kept in an R-tree), and an entity smaller than
// a pixel is a dot, so a drawing of hundreds of thousands of entities stays fluid.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QSize>
#include <cstdint>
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
    // Paints the given entities again in the highlight colour of a pick.
    void paintHighlighted(QPainter& painter, const ViewTransform& view, const std::vector<std::size_t>& entities) const;
    // Paints the given entities again with the pen.
    void paintHighlighted(QPainter& painter, const ViewTransform& view, const std::vector<std::size_t>& entities,
                          const QPen& pen) const;

    // Entities whose bounds meet the box, in drawing order.
    // (Entities on layers that are off or frozen are neither painted nor picked.)
    bool layerShown(std::size_t entity) const;
    std::vector<std::size_t> entitiesMeeting(const geom::Box& box) const;

private:
    void rebuild();
    QColor colourOf(std::size_t entity) const;
    void paintEntity(QPainter& painter, const ViewTransform& view, std::size_t entity, geom::Shape& shape) const;
    void paintTexts(QPainter& painter, const ViewTransform& view, std::size_t entity, const geom::Shape& shape) const;

    const dxf::Drawing& drawing_;
    geom::SpatialIndex index_;
    geom::Box extents_;
    std::size_t indexedEntities_ = 0;
    std::uint64_t indexedRevision_ = 0;
    bool built_ = false;
};

} // namespace torvane::app
