/*
 * Keeps one drawing on screen: the view transform, two images cached between frames (the drawing
 * and a transparent highlight layer over it) and the pick state that mouse and keys change. Each
 * paintEvent fits the extents on first show, brings the painter's index up to date, restarts the
 * two PaintJobs if the view, size, revision or highlights changed, then carries them on within one
 * FrameBudget, highlights first. While either job is unfinished, a zero-interval single-shot timer
 * asks for another paint. Mouse releases turn a drag or click into a zoom box, a point, or a pick
 * by click, window or crossing; finishPick ends every pick and emits pickFinished.
 */
#include "app/drawing_view.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "dxf/drawing.h"

namespace torvane::app {
namespace {

// "torvane.view": off unless enabled (QT_LOGGING_RULES="torvane.view.info=true"); tells when a
// view has painted its first frame, so that bench/app_startup_process.py can time the program's
// start from outside.
Q_LOGGING_CATEGORY(viewLog, "torvane.view", QtWarningMsg)

// Half the side of the square a click picks with, in pixels.
constexpr double PickRadius = 4.0;
// A press and release further apart than this is a drag.
constexpr double DragThreshold = 4.0;
// Fills the drawing image before each new drawing paint, since the job paints only entities.
const QColor Background(33, 40, 48);
// The highlights, in colours the CAD's first colours (red, yellow, green, cyan, blue, magenta,
// white) do not take: a wire-list net bright pink, the listed terminals light blue, the
// entities of a drawing-check finding orange.
const QColor NetHighlight(255, 70, 200);
const QColor TerminalHighlight(90, 160, 255);
const QColor FindingHighlight(255, 150, 30);
// The entities picked so far in a pick, and those a pick can take.
const QColor PickHighlight(255, 160, 0);
const QColor PickableHighlight(120, 200, 255);

} // namespace

// The painter's index is not built here; fitted_ stays false, so the first paintEvent fits the
// drawing's extents.
DrawingView::DrawingView(const dxf::Drawing& drawing, QWidget* parent) : QWidget(parent), painter_(drawing)
{
    // Strong focus, so that Esc, Enter, W, Space and Home reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with the opaque drawing image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setAccessibleName(QString::fromStdString(drawing.fileName()));
    view_.size = size();
    // Single shot with interval 0: paintEvent starts it while a paint is unfinished, and its
    // update() paints the next slice once pending input has been handled.
    paintOn_ = new QTimer(this);
    paintOn_->setSingleShot(true);
    paintOn_->setInterval(0);
    connect(paintOn_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DrawingView::zoomExtents()
{
    fitExtents();
    update();
}

void DrawingView::fitExtents()
{
    // Brings the index up to date first, so that the extents include the latest edits.
    painter_.update();
    view_ = ViewTransform::fitting(painter_.extents(), size());
    // Marks the view as set, so a later paintEvent does not fit again over the user's zooms.
    fitted_ = true;
}

void DrawingView::zoomTo(double x, double y, double magnification)
{
    view_.size = size();
    view_.center = {x, y};
    // Scale is pixels per unit: a 600-pixel-high view with magnification 300 gives 2. A
    // non-positive or non-finite magnification keeps the old scale but still recentres.
    if (magnification > 0 && std::isfinite(magnification))
        view_.scale = view_.size.height() / magnification;
    // Without this, the first paintEvent would replace the requested view with the extents.
    fitted_ = true;
    update();
}

void DrawingView::showMarker()
{
    markerPending_ = true;
    update();
}

void DrawingView::setHighlighted(Highlight kind, std::vector<std::size_t> entities)
{
    // highlights_ is indexed by the enum's value: Net 0, Terminals 1, Finding 2.
    std::vector<std::size_t>& set = highlights_[static_cast<std::size_t>(kind)];
    // An unchanged set returns early, so the highlight paint is not restarted for nothing.
    if (set == entities)
        return;
    set = std::move(entities);
    // Makes the next restartPaintsIfStale start a new highlight job with this set.
    highlightsChanged_ = true;
    update();
}

void DrawingView::beginEntityPick(const QString& prompt, std::vector<std::size_t> pickable)
{
    pickable_ = std::move(pickable);
    if (!fitted_)
        zoomExtents();
    mode_ = Mode::Entities;
    prompt_ = prompt;
    picked_.clear();
    // The highlights change to the pickable set and the picked set, so the highlight layer must be
    // painted anew.
    highlightsChanged_ = true;
    setFocus();
    update();
}

void DrawingView::beginPointPick(const QString& prompt)
{
    if (!fitted_)
        zoomExtents();
    mode_ = Mode::Point;
    prompt_ = prompt;
    pickedPoint_.reset();
    setFocus();
    update();
}

void DrawingView::cancelPick()
{
    if (picking())
        finishPick(false);
}

void DrawingView::finishPick(bool accepted)
{
    // Only a cancel drops the results; an accepted pick leaves picked_ or pickedPoint_ readable
    // after the signal.
    if (!accepted) {
        picked_.clear();
        pickedPoint_.reset();
    }
    mode_ = Mode::Idle;
    highlightsChanged_ = true;
    // Drops a drag in progress, so its rectangle is neither drawn nor finished by a later release.
    dragFrom_.reset();
    update();
    // Emitted last, once the view is idle, so a slot sees the final state.
    emit pickFinished(accepted);
}

void DrawingView::restartPaintsIfStale()
{
    const qreal ratio = devicePixelRatioF();
    // The images are in device pixels: an 800×600 widget at ratio 1.5 gives 1200×900, and
    // setDevicePixelRatio keeps painting in widget coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const ViewTransform& painted = drawingJob_.view();
    // An exact comparison: any pan, zoom or resize since the job began restarts it.
    const bool viewChanged = painted.center.x != view_.center.x || painted.center.y != view_.center.y ||
                             painted.scale != view_.scale || painted.size != view_.size;
    // isNull covers the first paint, when no image exists yet.
    if (viewChanged || drawingImage_.size() != pixels || paintedRevision_ != painter_.drawing().revision() ||
        drawingImage_.isNull()) {
        drawingImage_ = QImage(pixels, QImage::Format_RGB32);
        drawingImage_.setDevicePixelRatio(ratio);
        drawingImage_.fill(Background);
        drawingJob_ = painter_.startPaint(view_);
        paintedRevision_ = painter_.drawing().revision();
        // A new drawing paint also restarts the highlights, so both images always show the same
        // view.
        highlightsChanged_ = true;
    }
    if (!highlightsChanged_)
        return;
    highlightsChanged_ = false;
    highlightImage_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    highlightImage_.setDevicePixelRatio(ratio);
    highlightImage_.fill(Qt::transparent);
    std::vector<std::pair<std::vector<std::size_t>, QPen>> sets;
    // Passes are painted in the order given, so picked entities lie over pickable ones, and
    // findings over nets over terminals.
    if (mode_ == Mode::Entities) {
        // While picking, only what the pick can take is lit, and what it took.
        sets = {{pickable_, QPen(PickableHighlight, 2)}, {picked_, QPen(PickHighlight, 3, Qt::DashLine)}};
    } else {
        sets = {{highlighted(Highlight::Terminals), QPen(TerminalHighlight, 2)},
                {highlighted(Highlight::Net), QPen(NetHighlight, 3, Qt::SolidLine, Qt::RoundCap)},
                {highlighted(Highlight::Finding), QPen(FindingHighlight, 4, Qt::SolidLine, Qt::RoundCap)}};
    }
    highlightJob_ = painter_.startHighlightPaint(view_, sets);
}

void DrawingView::paintEvent(QPaintEvent*)
{
    // Fitted here without asking for another paint: this one shows it.
    if (!fitted_)
        fitExtents();
    // Taken every paint, so a size change since the job began restarts it in restartPaintsIfStale.
    view_.size = size();
    // Must come before restartPaintsIfStale, so that the revision it compares and the entities it
    // paints agree.
    painter_.update();
    restartPaintsIfStale();
    // One budget for the frame: the highlights (few, and what the user looks for) first.
    QElapsedTimer clock;
    clock.start();
    FrameBudget left = budget_;
    lastFramePrimitives_ = 0;
    // Highlights come first, so they finish even when the drawing takes many frames. A job is
    // skipped once done or once the frame's primitives are used up.
    for (auto [job, image] : {std::pair{&highlightJob_, &highlightImage_}, std::pair{&drawingJob_, &drawingImage_}}) {
        if (job->done() || left.primitives <= 0)
            continue;
        // This QPainter closes at the end of each pass of the loop, before the images are drawn on
        // the widget.
        QPainter into(image);
        painter_.paintSome(into, *job, left);
        const std::int64_t painted = job->lastSlicePrimitives();
        lastFramePrimitives_ += painted;
        left.primitives -= painted;
        // The minimum applies to the frame as a whole: with 20000 and 5000 painted in highlights,
        // the drawing job must still paint 15000 before it looks at the clock.
        left.minimumPrimitives = std::max<std::int64_t>(0, left.minimumPrimitives - painted);
        if (budget_.milliseconds > 0)
            left.milliseconds = std::max(1, budget_.milliseconds - static_cast<int>(clock.elapsed()));
    }
    QPainter p(this);
    p.drawImage(0, 0, drawingImage_);
    // The pick state and marker are drawn straight onto the widget each frame and are never
    // cached.
    p.drawImage(0, 0, highlightImage_);
    paintPickState(p);
    // The marker stays until the drawing under it is whole.
    if (markerPending_) {
        paintMarker(p);
        // Cleared only by a paint that completes.
        markerPending_ = !paintComplete();
    }
    // Asks for the next slice until both jobs are done.
    if (!paintComplete())
        paintOn_->start();
    if (!painted_) {
        // The log line is written once per view, at its first frame.
        painted_ = true;
        qCInfo(viewLog, "first frame of %s", qUtf8Printable(accessibleName()));
    }
}

void DrawingView::paintMarker(QPainter& p) const
{
    const int x = width() / 2;
    const int y = height() / 2;
    const QPoint corners[3] = {{x, y}, {x - 30, y + 15}, {x - 15, y + 30}};
    p.save();
    // Inverts the pixels under the outline, so the triangle shows on any colour. Its tip is at the
    // centre and it reaches down and to the left.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(corners, 3);
    p.restore();
}

void DrawingView::paintPickState(QPainter& p) const
{
    if (mode_ == Mode::Idle && !zoomBoxArmed_)
        return;
    p.save();
    if (dragFrom_ && zoomBoxArmed_) {
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(*dragFrom_, dragTo_).normalized());
    } else if (dragFrom_) {
        // Same direction test as pickInside: rightward is a window (solid, blue), leftward a
        // crossing (dashed, green).
        const bool window = dragTo_.x() >= dragFrom_->x();
        p.setPen(QPen(window ? QColor(90, 160, 255) : QColor(90, 220, 120), 1, window ? Qt::SolidLine : Qt::DashLine));
        p.setBrush(QColor(window ? 90 : 60, window ? 160 : 200, window ? 255 : 120, 40));
        p.drawRect(QRectF(*dragFrom_, dragTo_).normalized());
    }
    p.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
    const QString help =
        mode_ == Mode::Entities && !zoomBoxArmed_ ? tr("  (Enter / 右クリック: 終了, Esc: 取消)") : tr("  (Esc: 取消)");
    const QRect line(0, 0, width(), p.fontMetrics().height() + 8);
    p.fillRect(line, QColor(0, 0, 0, 200));
    p.setPen(Qt::white);
    // While W is armed, the zoom request replaces the pick's prompt.
    const QString prompt = zoomBoxArmed_ ? tr("拡大する範囲をドラッグしてください") : prompt_;
    p.drawText(line.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, prompt + help);
    p.restore();
}

void DrawingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_.size = size();
}

void DrawingView::zoomAbout(QPointF at, double factor)
{
    // Keeps the world point under the pointer fixed: it converts the point before and after the
    // scale change and shifts the centre by the difference.
    const geom::Vec2 before = view_.toWorld(at);
    view_.scale = std::clamp(view_.scale * factor, 1e-9, 1e9);
    const geom::Vec2 after = view_.toWorld(at);
    view_.center.x += before.x - after.x;
    view_.center.y += before.y - after.y;
    update();
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    // 120 angle units are one wheel notch, and each notch zooms by 1.25. One notch back gives 0.8;
    // a partial touchpad delta gives a fractional power.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAbout(event->position(), std::pow(1.25, steps));
    event->accept();
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    // The middle button pans; so does the left one outside a pick or with space held, unless W
    // asked for a box to zoom to.
    const bool leftPans = event->button() == Qt::LeftButton && !zoomBoxArmed_ && (mode_ == Mode::Idle || spaceHeld_);
    if (event->button() == Qt::MiddleButton || leftPans) {
        panFrom_ = event->position();
    } else if (event->button() == Qt::LeftButton && zoomBoxArmed_) {
        dragFrom_ = event->position();
        dragTo_ = event->position();
    } else if (event->button() == Qt::RightButton && mode_ == Mode::Entities) {
        finishPick(true);
    } else if (event->button() == Qt::LeftButton && mode_ != Mode::Idle) {
        dragFrom_ = event->position();
        dragTo_ = event->position();
    }
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    if (panFrom_) {
        const QPointF delta = event->position() - *panFrom_;
        // Pixels become drawing units by dividing by the scale. Screen y grows downward while
        // world y grows upward, hence the opposite signs.
        view_.center.x -= delta.x() / view_.scale;
        view_.center.y += delta.y() / view_.scale;
        // Moves the anchor, so each move applies only its own delta.
        panFrom_ = event->position();
        update();
    } else if (dragFrom_) {
        dragTo_ = event->position();
        update();
    }
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (panFrom_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        panFrom_.reset();
        return;
    }
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return;
    const QPointF from = *dragFrom_;
    dragFrom_.reset();
    const QPointF to = event->position();
    if (zoomBoxArmed_) {
        zoomBoxArmed_ = false;
        // A box shorter than the threshold only disarms W and leaves the view unchanged.
        if (std::hypot(to.x() - from.x(), to.y() - from.y()) >= DragThreshold)
            zoomToBox(from, to);
        update();
        return;
    }
    if (mode_ == Mode::Point) {
        // A point pick takes the release position, whether or not the pointer moved.
        pickedPoint_ = view_.toWorld(to);
        finishPick(true);
    } else if (std::hypot(to.x() - from.x(), to.y() - from.y()) < DragThreshold) {
        pickAt(to);
    } else {
        pickInside(from, to);
    }
    // Restarts the highlight paint, so the changed picked set shows.
    highlightsChanged_ = true;
    update();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        zoomExtents();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void DrawingView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (zoomBoxArmed_) {
            zoomBoxArmed_ = false;
            dragFrom_.reset();
            update();
        } else {
            cancelPick();
        }
        break;
    case Qt::Key_Space:
        // Auto-repeats are ignored; only the real release clears it.
        if (!event->isAutoRepeat())
            spaceHeld_ = true;
        break;
    case Qt::Key_W:
        // Stays armed until a left drag ends or Esc is pressed.
        zoomBoxArmed_ = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mode_ == Mode::Entities)
            finishPick(true);
        break;
    case Qt::Key_Home:
        zoomExtents();
        break;
    case Qt::Key_Plus:
        zoomAbout(QPointF(width() / 2.0, height() / 2.0), 1.25);
        break;
    case Qt::Key_Minus:
        zoomAbout(QPointF(width() / 2.0, height() / 2.0), 0.8);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DrawingView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        spaceHeld_ = false;
    else
        QWidget::keyReleaseEvent(event);
}

void DrawingView::zoomToBox(QPointF from, QPointF to)
{
    const geom::Vec2 a = view_.toWorld(from);
    const geom::Vec2 b = view_.toWorld(to);
    const double width = std::abs(b.x - a.x);
    const double height = std::abs(b.y - a.y);
    view_.center = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    // The smaller ratio fits both sides: a 100×50-unit box in an 800×600 view gives min(8, 12) =
    // 8. The 1e-12 floor avoids a division by zero for a flat box.
    view_.scale = std::clamp(std::min(this->width() / std::max(width, 1e-12), this->height() / std::max(height, 1e-12)),
                             1e-9, 1e9);
    update();
}

void DrawingView::pickAt(QPointF at)
{
    // A square of PickRadius pixels on each side of the pointer, turned into world coordinates.
    const geom::Vec2 a = view_.toWorld(at - QPointF(PickRadius, PickRadius));
    const geom::Vec2 b = view_.toWorld(at + QPointF(PickRadius, PickRadius));
    const std::vector<geom::Vec2> square{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    const dxf::Drawing& drawing = painter_.drawing();
    // Updates the index before querying, so it matches the drawing.
    painter_.update();
    std::vector<std::size_t> candidates = painter_.entitiesMeeting(geom::queryBox(square));
    // The topmost (last drawn) entity under the pointer.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        // binary_search needs pickable_ ascending, as beginEntityPick requires.
        if (!painter_.layerShown(*it) || !std::binary_search(pickable_.begin(), pickable_.end(), *it))
            continue;
        geom::Shape shape;
        drawing.appendShape(*it, shape);
        // Bounds meeting the square is not enough; the entity's own shape must cross it.
        if (!geom::crossesPolygon(shape, square))
            continue;
        // A second click on a picked entity drops it. Insertion at upper_bound keeps picked_
        // sorted for the binary searches in pickInside.
        const auto known = std::find(picked_.begin(), picked_.end(), *it);
        if (known != picked_.end())
            picked_.erase(known);
        else
            picked_.insert(std::upper_bound(picked_.begin(), picked_.end(), *it), *it);
        // A click takes or drops only one entity: the first match, which is the topmost.
        return;
    }
}

void DrawingView::pickInside(QPointF from, QPointF to)
{
    const bool window = to.x() >= from.x();
    geom::Box box;
    // Extending an empty box by both corners gives a proper min and max, whichever way the drag
    // went.
    box.extend(view_.toWorld(from));
    box.extend(view_.toWorld(to));
    const std::vector<geom::Vec2> outline{box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
    const dxf::Drawing& drawing = painter_.drawing();
    painter_.update();
    for (std::size_t e : painter_.entitiesMeeting(geom::queryBox(outline))) {
        // Entities already picked are skipped, so a drag only adds to the pick.
        if (!painter_.layerShown(e) || !std::binary_search(pickable_.begin(), pickable_.end(), e) ||
            std::binary_search(picked_.begin(), picked_.end(), e))
            continue;
        geom::Shape shape;
        drawing.appendShape(e, shape);
        // A window needs the whole shape inside the box; a crossing takes any shape that touches
        // the outline or lies inside it.
        if (window ? geom::insideWindow(shape, box) : geom::crossesPolygon(shape, outline))
            picked_.insert(std::upper_bound(picked_.begin(), picked_.end(), e), e);
    }
}

} // namespace torvane::app
