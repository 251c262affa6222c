#include "geometry/spatial_index.h"

// Boost 1.74's geometry headers include a deprecated Boost header of their own.
#define BOOST_ALLOW_DEPRECATED_HEADERS
// GCC 12 reports an out-of-bounds access inside Boost's R*-tree node chooser once the tree has
// an allocator of its own (a false positive of its inlining: the array holds the node's
// children, at most max + 1 of them).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
#include <algorithm>
#include <boost/geometry/algorithms/comparable_distance.hpp>
#include <boost/geometry/algorithms/equals.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <memory>

#include "shell/large_memory.h"

namespace torvane::geom {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::uint32_t>;

// The nodes of a large tree: bump-allocated from runs of huge pages (shell/large_memory.h) and
// given back all together with the tree. Packing a tree of a large drawing makes tens of
// thousands of nodes at once; from the heap each new page of them would cost a fault. A node
// freed by a later edit stays in the arena until the tree goes.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena()
    {
        for (const Chunk& c : chunks_)
            deallocateLarge(c.block, c.bytes);
    }
    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (chunks_.empty() || at + bytes > chunks_.back().bytes) {
            const std::size_t size = std::max(bytes, largeBlockBytes);
            chunks_.push_back({allocateLarge(size), size});
            at = 0;
        }
        used_ = at + bytes;
        return static_cast<char*>(chunks_.back().block) + at;
    }

private:
    struct Chunk {
        void* block;
        std::size_t bytes;
    };
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0;
};

// The tree's allocator: an arena's when it has one (large trees), else the heap.
template <class T> struct TreeAllocator {
    using value_type = T;

    TreeAllocator() noexcept = default;
    explicit TreeAllocator(std::shared_ptr<NodeArena> nodes) noexcept : arena(std::move(nodes)) {}
    template <class U> TreeAllocator(const TreeAllocator<U>& other) noexcept : arena(other.arena) {}

    T* allocate(std::size_t count)
    {
        if (arena)
            return static_cast<T*>(arena->allocate(count * sizeof(T), alignof(T)));
        return std::allocator<T>{}.allocate(count);
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        if (!arena)
            std::allocator<T>{}.deallocate(block, count);
    }
    template <class U> bool operator==(const TreeAllocator<U>& other) const noexcept { return arena == other.arena; }
    template <class U> bool operator!=(const TreeAllocator<U>& other) const noexcept { return arena != other.arena; }

    std::shared_ptr<NodeArena> arena;
};

using Tree = bgi::rtree<IndexValue, bgi::rstar<16>, bgi::indexable<IndexValue>, bgi::equal_to<IndexValue>,
                        TreeAllocator<IndexValue>>;

// From this many values on, a tree's nodes come from an arena.
constexpr std::size_t arenaValues = 50'000;

TreeAllocator<IndexValue> allocatorFor(std::size_t values)
{
    return values >= arenaValues ? TreeAllocator<IndexValue>(std::make_shared<NodeArena>())
                                 : TreeAllocator<IndexValue>();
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
    LargeVector<IndexValue> values;
    values.reserve(items.size());
    for (const auto& [box, value] : items) {
        if (box.indexable()) {
            values.emplace_back(toIndexBox(box), value);
        }
    }
    // The range constructor packs the tree (sort-tile-recursive bulk load).
    impl_ =
        std::make_unique<Impl>(Impl{Tree(values.begin(), values.end(), bgi::rstar<16>(), bgi::indexable<IndexValue>(),
                                         bgi::equal_to<IndexValue>(), allocatorFor(values.size()))});
}

void SpatialIndex::build(std::size_t count, const std::function<const Box&(std::uint32_t)>& boxOf)
{
    LargeVector<IndexValue> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint32_t>(i);
        const Box& box = boxOf(value);
        if (box.indexable()) {
            values.emplace_back(toIndexBox(box), value);
        }
    }
    impl_ =
        std::make_unique<Impl>(Impl{Tree(values.begin(), values.end(), bgi::rstar<16>(), bgi::indexable<IndexValue>(),
                                         bgi::equal_to<IndexValue>(), allocatorFor(values.size()))});
}

void SpatialIndex::insert(const Box& box, std::uint32_t value)
{
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
    }
    if (box.indexable()) {
        impl_->tree.insert(IndexValue(toIndexBox(box), value));
    }
}

void SpatialIndex::remove(const Box& box, std::uint32_t value)
{
    if (impl_ && box.indexable()) {
        impl_->tree.remove(IndexValue(toIndexBox(box), value));
    }
}

void SpatialIndex::query(const Box& box, std::vector<std::uint32_t>& out) const
{
    if (!impl_ || !box.indexable()) {
        return;
    }
    impl_->tree.query(bgi::intersects(toIndexBox(box)),
                      boost::make_function_output_iterator([&out](const IndexValue& v) { out.push_back(v.second); }));
}

std::size_t SpatialIndex::size() const noexcept
{
    return impl_ ? impl_->tree.size() : 0;
}

} // namespace torvane::geom
