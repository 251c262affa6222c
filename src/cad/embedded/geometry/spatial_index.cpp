/*
 * Wraps a Boost R-tree (R* splitting, at most 16 entries a node) that maps boxes to 32-bit values,
 * such as positions in a caller's list. Either build overload replaces the whole tree with a
 * bulk-packed one, and insert and remove then edit it in place. On every path, a box that is empty
 * or has a non-finite corner is skipped, so it is never stored, and a query with such a box finds
 * nothing. A moved-from index has no Impl: insert creates a fresh one, while remove, query and
 * size treat it as empty.
 */
#include "cad/embedded/geometry/spatial_index.h"

// Boost 1.74's geometry headers include a deprecated Boost header of their own.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/algorithms/comparable_distance.hpp>
#include <boost/geometry/algorithms/equals.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <cmath>

namespace torvane::geom {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::uint32_t>;
using Tree = bgi::rtree<IndexValue, bgi::rstar<16>>;

// Empty boxes and boxes with a NaN or infinite corner are never stored nor asked for.
bool usable(const Box& box)
{
    return !box.empty() && std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
           std::isfinite(box.max.y);
}

IndexBox toIndexBox(const Box& box)
{
    return {IndexPoint(box.min.x, box.min.y), IndexPoint(box.max.x, box.max.y)};
}

} // namespace

struct SpatialIndex::Impl {
    Tree tree;
};

SpatialIndex::SpatialIndex() : impl_(std::make_unique<Impl>()) {}
SpatialIndex::~SpatialIndex() = default;
SpatialIndex::SpatialIndex(SpatialIndex&&) noexcept = default;
SpatialIndex& SpatialIndex::operator=(SpatialIndex&&) noexcept = default;

void SpatialIndex::build(const std::vector<std::pair<Box, std::uint32_t>>& items)
{
    std::vector<IndexValue> values;
    values.reserve(items.size());
    for (const auto& [box, value] : items) {
        if (usable(box)) {
            values.emplace_back(toIndexBox(box), value);
        }
    }
    // The range constructor packs the tree (sort-tile-recursive bulk load).
    impl_ = std::make_unique<Impl>(Impl{Tree(values.begin(), values.end())});
}

// Values are numbered 0 to count-1 and boxOf is asked once for each; its box is copied into the
// index form before the next call.
void SpatialIndex::build(std::size_t count, const std::function<const Box&(std::uint32_t)>& boxOf)
{
    std::vector<IndexValue> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint32_t>(i);
        const Box& box = boxOf(value);
        if (usable(box)) {
            values.emplace_back(toIndexBox(box), value);
        }
    }
    impl_ = std::make_unique<Impl>(Impl{Tree(values.begin(), values.end())});
}

void SpatialIndex::insert(const Box& box, std::uint32_t value)
{
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
    }
    if (usable(box)) {
        impl_->tree.insert(IndexValue(toIndexBox(box), value));
    }
}

// Removes one entry that equals both box and value, so the box must be given exactly as it was
// inserted, or nothing is removed.
void SpatialIndex::remove(const Box& box, std::uint32_t value)
{
    if (impl_ && usable(box)) {
        impl_->tree.remove(IndexValue(toIndexBox(box), value));
    }
}

void SpatialIndex::query(const Box& box, std::vector<std::uint32_t>& out) const
{
    if (!impl_ || !usable(box)) {
        return;
    }
    // Appends the value of every stored box that intersects the query box, touching edges
    // included, after what out already holds, in the tree's order rather than insertion order.
    impl_->tree.query(bgi::intersects(toIndexBox(box)),
                      boost::make_function_output_iterator([&out](const IndexValue& v) { out.push_back(v.second); }));
}

std::size_t SpatialIndex::size() const noexcept
{
    return impl_ ? impl_->tree.size() : 0;
}

} // namespace torvane::geom
