// An R-tree over entity boxes: the first pass of every spatial selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/geometry.h"

namespace torvane::geom {

class SpatialIndex {
public:
    SpatialIndex();
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;
    SpatialIndex(SpatialIndex&&) noexcept;
    SpatialIndex& operator=(SpatialIndex&&) noexcept;

    // Replaces the content by a bulk load (fast, well packed). Empty boxes are left out.
    void build(const std::vector<std::pair<Box, std::uint32_t>>& items);
    // The same for the values 0 .. count - 1, value i with the box boxOf(i), taken straight from
    // where the boxes are kept.
    void build(std::size_t count, const std::function<const Box&(std::uint32_t)>& boxOf);
    void insert(const Box& box, std::uint32_t value);
    void remove(const Box& box, std::uint32_t value);
    // Values whose boxes intersect the query box, appended to out in no particular order.
    void query(const Box& box, std::vector<std::uint32_t>& out) const;
    std::size_t size() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace torvane::geom
