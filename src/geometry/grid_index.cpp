#include "geometry/grid_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "shell/error.h"

namespace torvane::geom {

void GridIndex::build(LargeVector<Box> boxes, LargeVector<std::uint32_t> values)
{
    if (boxes.size() != values.size() || !std::is_sorted(values.begin(), values.end()) ||
        std::adjacent_find(values.begin(), values.end()) != values.end())
        throw CadError("bucket grid: values must be distinct and increasing, one per box");
    *this = GridIndex{};
    built_ = true;
    boxes_ = std::move(boxes);
    values_ = std::move(values);
    Box extents;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (!boxes_[i].indexable())
            continue;
        extents.extend(boxes_[i]);
        boxes_[kept] = boxes_[i];
        values_[kept] = values_[i];
        ++kept;
    }
    boxes_.resize(kept);
    values_.resize(kept);
    const std::size_t n = boxes_.size();
    if (n == 0)
        return;

    // About one bucket per box: the side is the square root of the area per box, but at least
    // the longer extent over the count, so that a thin strip of boxes does not make a grid of
    // millions of buckets. Extents too wide for a double leave every box to the R-tree.
    const double width = extents.max.x - extents.min.x;
    const double height = extents.max.y - extents.min.y;
    double cell =
        std::max(std::sqrt(width * height / static_cast<double>(n)), std::max(width, height) / static_cast<double>(n));
    const bool gridded = std::isfinite(width) && std::isfinite(height) && std::isfinite(cell);
    if (gridded) {
        if (!(cell > 0.0))
            cell = 1.0;
        origin_ = extents.min;
        inverseCell_ = 1.0 / cell;
        columns_ = static_cast<std::size_t>(width * inverseCell_) + 1;
        rows_ = static_cast<std::size_t>(height * inverseCell_) + 1;
    }

    // starts_[c + 1] counts bucket c's entries, then (summed) is where bucket c ends.
    starts_.assign(columns_ * rows_ + 1, 0);
    std::vector<std::pair<Box, std::uint32_t>> large;
    std::vector<bool> inGrid(n, false);
    std::uint64_t total = 0;
    for (std::size_t slot = 0; slot < n; ++slot) {
        const CellRange r = gridded ? cellsOf(boxes_[slot]) : CellRange{};
        if (!gridded || r.count() > maxEntryCells) {
            large.emplace_back(boxes_[slot], values_[slot]);
            continue;
        }
        inGrid[slot] = true;
        total += r.count();
        for (std::size_t y = r.y0; y <= r.y1; ++y)
            for (std::size_t x = r.x0; x <= r.x1; ++x)
                ++starts_[y * columns_ + x + 1];
    }
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw CadError("bucket grid: more than 2^32 bucket entries");
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    entries_.resize(starts_.back());
    // Filled through starts_[c] as bucket c's cursor, in slot order; each cursor ends where its
    // bucket ends, which is where the next bucket starts.
    for (std::size_t slot = 0; slot < n; ++slot) {
        if (!inGrid[slot])
            continue;
        const CellRange r = cellsOf(boxes_[slot]);
        for (std::size_t y = r.y0; y <= r.y1; ++y)
            for (std::size_t x = r.x0; x <= r.x1; ++x)
                entries_[starts_[y * columns_ + x]++] = static_cast<std::uint32_t>(slot);
    }
    std::copy_backward(starts_.begin(), starts_.end() - 1, starts_.end());
    starts_.front() = 0;
    largeCount_ = large.size();
    if (!large.empty())
        large_.build(large);
}

bool GridIndex::query(const Box& box, std::vector<std::uint32_t>& out) const
{
    if (!built_ || !box.indexable())
        return false;
    const std::size_t first = out.size();
    std::size_t touched = 0;
    if (columns_ > 0) {
        const CellRange r = cellsOf(box);
        touched = r.count();
        if (touched > maxQueryCells)
            return false;
        for (std::size_t y = r.y0; y <= r.y1; ++y)
            for (std::size_t x = r.x0; x <= r.x1; ++x) {
                const std::size_t c = y * columns_ + x;
                for (std::size_t e = starts_[c]; e < starts_[c + 1]; ++e) {
                    const std::uint32_t slot = entries_[e];
                    if (boxes_[slot].intersects(box))
                        out.push_back(values_[slot]);
                }
            }
    }
    if (largeCount_ > 0)
        large_.query(box, out);
    // One bucket lists its boxes in increasing value order; several buckets and the large boxes
    // need a merge.
    if (touched > 1 || largeCount_ > 0) {
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
    }
    return true;
}

} // namespace torvane::geom
