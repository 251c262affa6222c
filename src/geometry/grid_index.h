// A uniform grid of buckets over entity boxes, for the small queries that tracing asks by the
// hundred thousand (a 0.2 x 0.2 square at a line end, a fence along one line): such a query
// looks at the one to few buckets its box touches instead of descending an R-tree. It is built
// once over a fixed set of boxes and answers only queries that touch few buckets; a larger query
// is declined and goes to the R-tree.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/spatial_index.h"
#include "shell/large_memory.h"

namespace torvane::geom {

class GridIndex {
public:
    // A query touching more buckets than this is declined.
    static constexpr std::size_t maxQueryCells = 64;
    // A box touching more buckets than this is kept in a small R-tree of its own instead.
    static constexpr std::size_t maxEntryCells = 64;

    // Replaces the content: values[i] with the box boxes[i], the values distinct and in
    // increasing order (empty and non-finite boxes are left out). The bucket size follows the
    // boxes' extents and count, about one bucket per box.
    void build(LargeVector<Box> boxes, LargeVector<std::uint32_t> values);

    // Appends to out, in increasing order and each once, the values whose boxes intersect the
    // query box, and returns true; or returns false, leaving out as it was, when the query
    // touches too many buckets (or the box is empty or not finite).
    bool query(const Box& box, std::vector<std::uint32_t>& out) const;

    std::size_t size() const noexcept { return boxes_.size(); }
    bool built() const noexcept { return built_; }

private:
    struct CellRange {
        std::size_t x0, y0, x1, y1;
        std::size_t count() const noexcept { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    // The bucket of a coordinate already scaled to bucket units, clamped into 0 .. count - 1
    // (NaN goes to 0). The map is monotonic, so two boxes that meet share at least one bucket.
    static std::size_t bucketOf(double scaled, std::size_t count) noexcept
    {
        if (!(scaled > 0.0))
            return 0;
        if (scaled >= static_cast<double>(count - 1))
            return count - 1;
        return static_cast<std::size_t>(scaled);
    }
    // Asked for every query and twice per box while building, so defined here to be inlined.
    CellRange cellsOf(const Box& box) const noexcept
    {
        return {bucketOf((box.min.x - origin_.x) * inverseCell_, columns_),
                bucketOf((box.min.y - origin_.y) * inverseCell_, rows_),
                bucketOf((box.max.x - origin_.x) * inverseCell_, columns_),
                bucketOf((box.max.y - origin_.y) * inverseCell_, rows_)};
    }

    bool built_ = false;
    Vec2 origin_{};
    double inverseCell_ = 1.0;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    // Bucket c holds slots entries_[starts_[c] .. starts_[c + 1]); a slot indexes boxes_/values_.
    LargeVector<std::uint32_t> starts_;
    LargeVector<std::uint32_t> entries_;
    LargeVector<Box> boxes_;
    LargeVector<std::uint32_t> values_;
    // Boxes touching too many buckets: few, and looked up through their own R-tree.
    SpatialIndex large_;
    std::size_t largeCount_ = 0;
};

} // namespace torvane::geom
