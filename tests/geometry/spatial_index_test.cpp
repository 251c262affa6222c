// The R-tree narrows spatial selections to the entities whose boxes meet the query box; it
// must find exactly what a scan of every box finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/spatial_index.h"

namespace torvane::geom {
namespace {

std::vector<std::uint32_t> scan(const std::vector<std::pair<Box, std::uint32_t>>& items, const Box& query)
{
    std::vector<std::uint32_t> found;
    for (const auto& [box, value] : items) {
        if (box.intersects(query)) {
            found.push_back(value);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::uint32_t> ask(const SpatialIndex& index, const Box& query)
{
    std::vector<std::uint32_t> found;
    index.query(query, found);
    std::sort(found.begin(), found.end());
    return found;
}

Box randomBox(std::mt19937& random, double extent, double size)
{
    std::uniform_real_distribution<double> place(0.0, extent);
    std::uniform_real_distribution<double> span(0.0, size);
    const Vec2 min{place(random), place(random)};
    // Some boxes are flat (horizontal and vertical lines) or points.
    const int kind = static_cast<int>(random() % 4);
    return {min, {min.x + (kind == 1 ? 0.0 : span(random)), min.y + (kind == 2 ? 0.0 : span(random))}};
}

// Which items an edit replaces: `count` of them, every `stride`-th, by new random boxes in the
// extent, with values from `firstValue` on.
struct Edits {
    double extent;
    std::uint32_t count;
    std::uint32_t stride;
    std::uint32_t firstValue;
};

// Replaces the items through remove and insert, then asks queries of the given sizes in turn
// and compares each answer with a scan.
void replaceAndCompare(SpatialIndex& index, std::vector<std::pair<Box, std::uint32_t>>& items, std::mt19937& random,
                       const Edits& edits, const std::vector<double>& querySizes, int queries)
{
    for (std::uint32_t i = 0; i < edits.count; ++i) {
        auto& item = items[static_cast<std::size_t>(i) * edits.stride];
        index.remove(item.first, item.second);
        item = {randomBox(random, edits.extent, 20.0), edits.firstValue + i};
        index.insert(item.first, item.second);
    }
    EXPECT_EQ(index.size(), items.size());
    for (int q = 0; q < queries; ++q) {
        const Box query = randomBox(random, edits.extent, querySizes[static_cast<std::size_t>(q) % querySizes.size()]);
        ASSERT_EQ(ask(index, query), scan(items, query)) << "after edits, query " << q;
    }
}

TEST(SpatialIndexTest, FindsWhatAScanFinds)
{
    std::mt19937 random(7);
    std::vector<std::pair<Box, std::uint32_t>> items;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        items.push_back({randomBox(random, 1000.0, 20.0), i});
    }
    SpatialIndex index;
    index.build(items);
    EXPECT_EQ(index.size(), items.size());
    for (int q = 0; q < 300; ++q) {
        const Box query = randomBox(random, 1000.0, q % 2 == 0 ? 0.2 : 100.0);
        ASSERT_EQ(ask(index, query), scan(items, query)) << "query " << q;
    }

    // Inserting and removing keep it in step.
    replaceAndCompare(index, items, random, {1000.0, 500, 1, 5000}, {50.0}, 300);
}

TEST(SpatialIndexTest, ALargeTreeFollowsEditsToo)
{
    // Large enough for its nodes to come from an arena; inserting and removing work the same.
    std::mt19937 random(9);
    std::vector<std::pair<Box, std::uint32_t>> items;
    for (std::uint32_t i = 0; i < 60000; ++i) {
        items.push_back({randomBox(random, 10000.0, 20.0), i});
    }
    SpatialIndex index;
    index.build(items);
    replaceAndCompare(index, items, random, {10000.0, 2000, 7, 100000}, {0.2, 300.0}, 200);
}

TEST(SpatialIndexTest, EmptyAndNonFiniteBoxesAreLeftOut)
{
    const double nan = std::nan("");
    SpatialIndex index;
    index.build({{Box{}, 1}, {Box{{nan, 0}, {1, 1}}, 2}, {Box{{0, 0}, {1, 1}}, 3}});
    index.insert(Box{}, 4);
    index.insert(Box{{0, 0}, {INFINITY, 1}}, 5);
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(ask(index, Box{{-10, -10}, {10, 10}}), std::vector<std::uint32_t>{3});
    EXPECT_TRUE(ask(index, Box{}).empty());
    EXPECT_TRUE(ask(index, Box{{nan, nan}, {nan, nan}}).empty());

    index.remove(Box{{0, 0}, {1, 1}}, 99);
    EXPECT_EQ(index.size(), 1u) << "removing a value that is not there changes nothing";
    index.remove(Box{{0, 0}, {1, 1}}, 3);
    EXPECT_EQ(index.size(), 0u);

    SpatialIndex moved(std::move(index));
    moved.insert(Box{{2, 2}, {3, 3}}, 6);
    EXPECT_EQ(ask(moved, Box{{2.5, 2.5}, {2.5, 2.5}}), std::vector<std::uint32_t>{6});
    index = std::move(moved);
    EXPECT_EQ(index.size(), 1u);
    index.build({});
    EXPECT_EQ(index.size(), 0u);
}

} // namespace
} // namespace torvane::geom
