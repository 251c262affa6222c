#include "engine/spatial_selection.h"

#include <algorithm>

namespace torvane::engine {
namespace {

// The question a query asks, when its answer may be kept (with the index, at most four points).
SpatialQuestion questionOf(const dxf::Drawing& drawing, SpatialTest test, const geom::Box& window,
                           const cad::PointList& polygon, bool useIndex)
{
    SpatialQuestion q;
    const std::size_t count = test == SpatialTest::Window ? 2 : polygon.size();
    if (!useIndex || count > q.points.size())
        return q;
    q.revision = drawing.revision();
    q.test = test;
    q.count = static_cast<std::uint32_t>(count);
    if (test == SpatialTest::Window)
        q.points = {window.min, window.max, geom::Vec2{}, geom::Vec2{}};
    else
        std::transform(polygon.begin(), polygon.end(), q.points.begin(), xy);
    q.seal();
    return q;
}

// Adds the answer the same question got before; false when it is not known.
bool answeredBefore(DocumentState& doc, SetData& set, QueryCache& cache, const SpatialQuestion& question)
{
    QueryStatistics& statistics = doc.caches->statistics;
    ++statistics.spatialQueries;
    const std::vector<std::uint32_t>* known = doc.caches->answers.find(cache.serial(), question);
    if (known == nullptr)
        return false;
    ++statistics.keptAnswers;
    for (std::uint32_t entity : *known)
        set.add(entity);
    return true;
}

// Fills doc.candidates with the entities whose boxes meet the query box, in drawing order.
// Returns true when they are known to pass the filter and to be visible (a grid's answer).
bool findCandidates(DocumentState& doc, QueryCache& cache, const geom::Box& queryBox, bool useIndex)
{
    std::vector<std::uint32_t>& candidates = doc.candidates;
    candidates.clear();
    if (!useIndex) {
        for (std::size_t i = 0; i < doc.drawing->entityCount(); ++i)
            if (doc.drawing->entityBounds(i).intersects(queryBox))
                candidates.push_back(static_cast<std::uint32_t>(i));
        return false;
    }
    doc.ensureIndex();
    if (doc.gridAnswers(cache, queryBox, candidates))
        return true;
    doc.index.query(queryBox, candidates);
    std::sort(candidates.begin(), candidates.end());
    return false;
}

// The candidates the exact test selects, into doc.hits, in drawing order. outline: the fence or
// polygon; null for a window. False when a stop request ended the test early (one entity's shape
// is at most DrawingLimits::maxShapePrimitives, so a stop acts soon).
bool testCandidates(DocumentState& doc, QueryCache& cache, bool filtered, const geom::SelectionOutline* outline,
                    const geom::Box& window)
{
    const dxf::Drawing& drawing = *doc.drawing;
    doc.hits.clear();
    for (std::uint32_t entity : doc.candidates) {
        if (doc.caches->stopping())
            return false;
        if (!filtered && (!cache.matches(drawing, entity) || !visible(drawing, entity)))
            continue;
        const geom::Shape* shape = nullptr;
        if (drawing.entityKind(entity) == dxf::EntityKind::Line) {
            clearShape(doc.shape);
            const dxf::LineData line = drawing.line(entity);
            doc.shape.segments.push_back({{line.start.x, line.start.y}, {line.end.x, line.end.y}});
            shape = &doc.shape;
        } else {
            shape = &doc.shapeOf(entity);
        }
        if (outline ? outline->selects(*shape) : geom::insideWindow(*shape, window))
            doc.hits.push_back(entity);
    }
    return true;
}

// Asks the drawing. Window: the box; fence and crossing polygon: the outline.
void answerAnew(DocumentState& doc, SetData& set, QueryCache& cache, const SpatialQuestion& question,
                const geom::Box& window, const geom::SelectionOutline* outline, bool useIndex)
{
    const geom::Box queryBox = outline ? outline->box() : geom::queryBox({window.min, window.max});
    if (queryBox.empty())
        return;
    const bool filtered = findCandidates(doc, cache, queryBox, useIndex);
    const bool complete = testCandidates(doc, cache, filtered, outline, window);
    for (std::uint32_t entity : doc.hits)
        set.add(entity);
    if (complete)
        doc.caches->answers.keep(cache.serial(), question, doc.hits);
}

} // namespace

void selectAll(DocumentState& doc, SetData& set, QueryCache& cache)
{
    constexpr std::size_t stopCheckStride = 4096;
    for (std::size_t i = 0; i < doc.drawing->entityCount(); ++i) {
        if (i % stopCheckStride == 0 && doc.caches->stopping())
            return;
        if (cache.matches(*doc.drawing, i))
            set.add(static_cast<std::uint32_t>(i));
    }
}

void selectWindow(DocumentState& doc, SetData& set, QueryCache& cache, const cad::Point& corner1,
                  const cad::Point& corner2, bool useIndex)
{
    geom::Box window;
    window.extend(xy(corner1));
    window.extend(xy(corner2));
    const SpatialQuestion question = questionOf(*doc.drawing, SpatialTest::Window, window, {}, useIndex);
    if (!answeredBefore(doc, set, cache, question))
        answerAnew(doc, set, cache, question, window, nullptr, useIndex);
}

void selectByPolygon(DocumentState& doc, SetData& set, QueryCache& cache, cad::SelectMode mode,
                     const cad::PointList& points, PolygonScratch& scratch, bool useIndex)
{
    SpatialTest test = SpatialTest::Fence;
    geom::SelectionOutline::Kind kind = geom::SelectionOutline::Kind::Fence;
    if (mode == cad::SelectMode::Fence) {
        if (points.size() < 2)
            throw CadError("a fence needs at least two points");
    } else if (mode == cad::SelectMode::CrossingPolygon) {
        if (points.size() < 3)
            throw CadError("a crossing polygon needs at least three points");
        test = SpatialTest::Crossing;
        kind = geom::SelectionOutline::Kind::CrossingPolygon;
    } else {
        throw CadError("selection mode " + std::to_string(static_cast<int>(mode)) + " is not a polygon mode");
    }
    // A question asked before needs no outline.
    const SpatialQuestion question = questionOf(*doc.drawing, test, {}, points, useIndex);
    if (answeredBefore(doc, set, cache, question))
        return;
    scratch.points.clear();
    for (const cad::Point& p : points)
        scratch.points.push_back(xy(p));
    if (scratch.outline)
        scratch.outline->assign(kind, scratch.points);
    else
        scratch.outline.emplace(kind, scratch.points);
    answerAnew(doc, set, cache, question, {}, &*scratch.outline, useIndex);
}

} // namespace torvane::engine
