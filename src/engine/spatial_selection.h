// Running a selection against a document: the R-tree (or a filter's bucket grid) gives the
// candidates, exact geometry decides, and the answers of small repeated questions are kept with
// the filter's query cache.
#pragma once

#include <optional>
#include <vector>

#include "cad/cad.h"
#include "engine/document_state.h"
#include "geometry/geometry.h"

namespace torvane::engine {

// What a polygon query works in: its points in XY and their outline. A prepared query keeps its
// own so that repeated runs do not allocate; a plain selection makes one per call.
struct PolygonScratch {
    std::vector<geom::Vec2> points;
    std::optional<geom::SelectionOutline> outline;
};

// Every entity passing the filter, visible or not.
void selectAll(DocumentState& doc, SetData& set, QueryCache& cache);
// Entities wholly inside the window the two corners span.
void selectWindow(DocumentState& doc, SetData& set, QueryCache& cache, const cad::Point& corner1,
                  const cad::Point& corner2, bool useIndex);
// Fence (at least two points) or crossing polygon (at least three); CadError for another mode
// or too few points.
void selectByPolygon(DocumentState& doc, SetData& set, QueryCache& cache, cad::SelectMode mode,
                     const cad::PointList& points, PolygonScratch& scratch, bool useIndex);

} // namespace torvane::engine
