// One open drawing on screen, standing in for the CAD's view window: pan (middle button drag),
// zoom (wheel, about the pointer), zoom to extents (Home or a middle double click), the marker
// that shows where a list entry lies, and the two picks the commands ask for.
//
// The drawing and its highlights are painted into images kept between frames, each frame within
// a budget; what is left is painted on in the frames that follow (asked for by a zero timer), so
// that input, resizes and closing are answered between them even on a drawing of millions of
// lines.
//
// Picking entities: a click picks the entity under the pointer (again: drops it), a drag picks
// by window (left to right: wholly inside) or crossing (right to left: touched); Enter or the
// right button ends the pick, Esc cancels it. Picking a point: a click; Esc cancels.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "app/drawing_painter.h"

namespace torvane::dxf {
class Drawing;
}

namespace torvane::app {

class DrawingView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingView(const dxf::Drawing& drawing, QWidget* parent = nullptr);

    DrawingPainter& painter() noexcept { return painter_; }
    const ViewTransform& viewTransform() const noexcept { return view_; }

    void zoomExtents();
    // Centres the view on (x, y) showing magnification drawing units from top to bottom.
    void zoomTo(double x, double y, double magnification);
    // Draws the marker (an inverted triangle, its tip at the middle of the view) with the next
    // paint; the paint after it leaves it out again.
    void showMarker();

    // What is shown highlighted over the drawing: the net of the wire list's current row (its
    // lines, junction marks and wire-number blocks), the terminals of the terminal list and the
    // entities of the drawing check's chosen finding. Entity indexes; each call replaces that
    // kind's set.
    enum class Highlight { Net, Terminals, Finding };
    void setHighlighted(Highlight kind, std::vector<std::size_t> entities);
    const std::vector<std::size_t>& highlighted(Highlight kind) const noexcept
    {
        return highlights_[static_cast<std::size_t>(kind)];
    }

    // How much one frame paints (tests set their own).
    void setFrameBudget(const FrameBudget& budget) { budget_ = budget; }
    // Whether the drawing and its highlights are painted whole for the current view; primitives
    // painted by the last frame and since the view last changed.
    bool paintComplete() const noexcept { return drawingJob_.done() && highlightJob_.done(); }
    std::int64_t lastFramePrimitives() const noexcept { return lastFramePrimitives_; }
    std::int64_t primitivesPainted() const noexcept
    {
        return drawingJob_.primitivesPainted() + highlightJob_.primitivesPainted();
    }

    // A pick of entities: only those of `pickable` (entity indexes, ascending) are lit and can be
    // picked.
    void beginEntityPick(const QString& prompt, std::vector<std::size_t> pickable);
    void beginPointPick(const QString& prompt);
    // Ends the running pick as Esc does.
    void cancelPick();
    bool picking() const noexcept { return mode_ != Mode::Idle; }
    // What the last pick gave: entity indexes in drawing order, or the point.
    const std::vector<std::size_t>& pickedEntities() const noexcept { return picked_; }
    // What the running (or last) pick asks for, and the entities a pick of entities can take.
    const QString& pickPrompt() const noexcept { return prompt_; }
    const std::vector<std::size_t>& pickableEntities() const noexcept { return pickable_; }
    std::optional<geom::Vec2> pickedPoint() const noexcept { return pickedPoint_; }

signals:
    // The pick ended; accepted false when it was cancelled.
    void pickFinished(bool accepted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    enum class Mode { Idle, Entities, Point };

    // The view that shows the whole drawing, without a repaint.
    void fitExtents();
    void zoomAbout(QPointF at, double factor);
    void finishPick(bool accepted);
    void pickAt(QPointF at);
    void pickInside(QPointF from, QPointF to);
    // Shows the box between two points of the view, as large as the view allows.
    void zoomToBox(QPointF from, QPointF to);
    // Starts the paints over where the view, its size or the drawing changed since they began.
    void restartPaintsIfStale();
    void paintMarker(QPainter& painter) const;
    void paintPickState(QPainter& painter) const;

    DrawingPainter painter_;
    ViewTransform view_;
    FrameBudget budget_;
    // The drawing and its highlights as painted so far, and the paints that carry them on.
    QImage drawingImage_;
    QImage highlightImage_;
    PaintJob drawingJob_;
    PaintJob highlightJob_;
    std::uint64_t paintedRevision_ = 0;
    bool highlightsChanged_ = true;
    std::int64_t lastFramePrimitives_ = 0;
    QTimer* paintOn_ = nullptr;
    bool fitted_ = false;
    bool markerPending_ = false;
    bool painted_ = false;
    Mode mode_ = Mode::Idle;
    QString prompt_;
    std::vector<std::size_t> picked_;
    std::vector<std::size_t> pickable_;
    // By Highlight.
    std::array<std::vector<std::size_t>, 3> highlights_;
    std::optional<geom::Vec2> pickedPoint_;
    std::optional<QPointF> panFrom_;
    std::optional<QPointF> dragFrom_;
    // Space held: the left button pans, also during a pick.
    bool spaceHeld_ = false;
    // W pressed: the next drag of the left button is a box to zoom to.
    bool zoomBoxArmed_ = false;
    QPointF dragTo_;
};

} // namespace torvane::app
