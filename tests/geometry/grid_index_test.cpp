// The bucket grid answers small queries in place of the R-tree, so whatever it answers must be
// exactly what a scan of every box finds, in increasing order and without repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/grid_index.h"
#include "shell/error.h"

namespace torvane::geom {
namespace {

struct Items {
    std::vector<Box> boxes; // by value
    std::vector<std::uint32_t> values;
};

std::vector<std::uint32_t> scan(const Items& items, const Box& query)
{
    std::vector<std::uint32_t> found;
    for (const std::uint32_t v : items.values)
        if (items.boxes[v].intersects(query) && std::isfinite(items.boxes[v].min.x + items.boxes[v].max.x))
            found.push_back(v);
    std::sort(found.begin(), found.end());
    return found;
}

GridIndex build(const Items& items)
{
    LargeVector<Box> boxes;
    for (const std::uint32_t v : items.values)
        boxes.push_back(items.boxes[v]);
    GridIndex grid;
    grid.build(std::move(boxes), {items.values.begin(), items.values.end()});
    return grid;
}

Box randomBox(std::mt19937& random, Vec2 extent, double size)
{
    std::uniform_real_distribution<double> x(0.0, extent.x), y(0.0, extent.y), span(0.0, size);
    const Vec2 min{x(random), y(random)};
    const int kind = static_cast<int>(random() % 4); // flat, upright, point or area
    return {min, {min.x + (kind == 1 || kind == 2 ? 0.0 : span(random)), min.y + (kind >= 2 ? 0.0 : span(random))}};
}

// Grids of different shapes: a sheet, a row of sheets, a flat strip, boxes on one point, a few
// boxes spanning everything among many small ones.
TEST(GridIndexTest, AnswersWhatAScanFindsOrDeclines)
{
    struct Case {
        const char* name;
        Vec2 extent;
        double size;   // largest box side
        int longBoxes; // boxes across the whole extent
    };
    const Case cases[] = {
        {"sheet", {420, 297}, 20, 0}, {"row of sheets", {42000, 297}, 20, 0}, {"flat strip", {1000, 0}, 5, 0},
        {"one point", {0, 0}, 0, 0},  {"long boxes", {500, 500}, 10, 40},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items;
        for (std::uint32_t v = 0; v < 4000; ++v) {
            items.values.push_back(v);
            items.boxes.push_back(randomBox(random, c.extent, c.size));
        }
        for (int i = 0; i < c.longBoxes; ++i)
            items.boxes[static_cast<std::size_t>(i) * 97] = {{-1, -1}, {c.extent.x + 1, c.extent.y + 1}};
        // Not every value is in the grid, and the ones left out must not be found.
        items.values.erase(
            std::remove_if(items.values.begin(), items.values.end(), [](std::uint32_t v) { return v % 5 == 3; }),
            items.values.end());
        const GridIndex grid = build(items);
        int answered = 0;
        for (int q = 0; q < 400; ++q) {
            const Box query = randomBox(random, c.extent, q % 3 == 0 ? 0.2 : q % 3 == 1 ? 30.0 : 400.0);
            std::vector<std::uint32_t> found{99999}; // what was there before stays first
            if (!grid.query(query, found)) {
                EXPECT_EQ(found.size(), 1u) << "a declined query leaves the output alone";
                continue;
            }
            ++answered;
            ASSERT_EQ(found.front(), 99999u);
            found.erase(found.begin());
            ASSERT_EQ(found, scan(items, query)) << "query " << q;
        }
        EXPECT_GT(answered, 200) << "small queries are answered";
    }
}

TEST(GridIndexTest, TouchingBoxesAreFoundAtBucketEdges)
{
    // Boxes on a regular lattice meet the query squares exactly at their edges.
    Items items;
    for (std::uint32_t v = 0; v < 400; ++v) {
        const double x = (v % 20) * 10.0, y = (v / 20) * 10.0;
        items.values.push_back(v);
        items.boxes.push_back({{x, y}, {x + 10.0, y}});
    }
    const GridIndex grid = build(items);
    for (double x = 0.0; x <= 200.0; x += 10.0)
        for (double y = 0.0; y <= 190.0; y += 10.0) {
            const Box point{{x, y}, {x, y}};
            std::vector<std::uint32_t> found;
            ASSERT_TRUE(grid.query(point, found));
            ASSERT_EQ(found, scan(items, point)) << x << "," << y;
        }
}

TEST(GridIndexTest, EmptyNonFiniteAndHugeBoxes)
{
    const double nan = std::nan("");
    Items items;
    items.boxes = {Box{}, {{nan, 0}, {1, 1}}, {{0, 0}, {1, 1}}, {{-1e308, 0}, {1e308, 1}}, {{5, 5}, {6, 6}}};
    items.values = {0, 1, 2, 3, 4};
    const GridIndex grid = build(items);
    EXPECT_EQ(grid.size(), 3u);
    std::vector<std::uint32_t> found;
    ASSERT_TRUE(grid.query({{0.5, 0.5}, {0.6, 0.6}}, found));
    EXPECT_EQ(found, (std::vector<std::uint32_t>{2, 3}));
    found.clear();
    EXPECT_FALSE(grid.query({{nan, 0}, {1, 1}}, found));
    EXPECT_FALSE(grid.query(Box{}, found));
    EXPECT_FALSE(GridIndex{}.query({{0, 0}, {1, 1}}, found));
    EXPECT_TRUE(found.empty());

    const GridIndex none = build(Items{});
    EXPECT_TRUE(none.query({{0, 0}, {1, 1}}, found));
    EXPECT_TRUE(found.empty());

    GridIndex unordered;
    EXPECT_THROW(unordered.build({Box{}, Box{}}, {2, 1}), torvane::CadError);
    EXPECT_THROW(unordered.build({Box{}, Box{}}, {1, 1}), torvane::CadError);
    EXPECT_THROW(unordered.build({Box{}}, {1, 2}), torvane::CadError);
}

} // namespace
} // namespace torvane::geom
