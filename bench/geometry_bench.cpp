// Spatial selection and name matching of the embedded engine.
//
// CrossingProbe is the path that tracing a wire net takes for every line end: a 0.2 x 0.2
// crossing polygon around the point, the R-tree for candidates, the exact test for each. Two
// drawings of ~200k wiring lines: "rungs" is laid out like a control schematic (sheets of four
// columns of horizontal rungs 10 apart, broken by devices, with short branches), "tangle" is
// the hard case (200 sheets of 1000 random horizontal and vertical lines up to 100 long on a
// 2.5 grid, their boxes overlapping heavily). Probes go to line ends in random order.
// CrossingProbeScan is the baseline in the same run: the same probes answered by testing every
// line's box and then the exact test, without the index. Compare items_per_second (goal: the
// indexed probe above one million a second).
//
// WildcardMatch matches layer and block names against a filter pattern compiled once;
// WildcardRegex does the same with the equivalent std::regex (case-insensitive) as baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "geometry/geometry.h"
#include "geometry/spatial_index.h"
#include "geometry/wildcard.h"

namespace {

using torvane::geom::Box;
using torvane::geom::Shape;
using torvane::geom::SpatialIndex;
using torvane::geom::Vec2;

constexpr double kProbeHalfSize = 0.1;
constexpr std::size_t kLineCount = 200'000;

enum class Layout { Rungs, Tangle };

// Wiring lines, their boxes, the index over them and the probe points.
struct Drawing {
    std::vector<Shape> lines;
    std::vector<std::pair<Box, std::uint32_t>> boxes;
    std::vector<Vec2> lineEnds; // one end of each line, in drawing order
    std::vector<Vec2> shuffledEnds;
    SpatialIndex index;

    explicit Drawing(Layout layout)
    {
        std::mt19937 random(2024);
        lines.reserve(kLineCount);
        if (layout == Layout::Rungs) {
            drawRungs(random);
        } else {
            drawTangle(random);
        }
        shuffledEnds = lineEnds;
        std::shuffle(shuffledEnds.begin(), shuffledEnds.end(), random);
        index.build(boxes);
    }

    void add(std::mt19937& random, Vec2 a, Vec2 b)
    {
        Shape line;
        line.segments.push_back({a, b});
        boxes.emplace_back(line.bounds(), static_cast<std::uint32_t>(lines.size()));
        lines.push_back(std::move(line));
        lineEnds.push_back(random() % 2 == 0 ? a : b);
    }

    // Sheets 840 wide of four columns; rungs 180 long every 10 up, cut by devices 8 wide into 3
    // to 6 lines, a third of them with a branch (down 5, across 6).
    void drawRungs(std::mt19937& random)
    {
        std::uniform_int_distribution<int> cuts(3, 6);
        for (int sheet = 0; lines.size() < kLineCount; ++sheet) {
            for (int rung = 0; rung < 120 && lines.size() < kLineCount; ++rung) {
                const double x0 = sheet * 860.0 + 30.0 + (rung % 4) * 200.0;
                const double y = 50.0 + (rung / 4) * 10.0;
                const int count = cuts(random);
                const double pitch = 180.0 / count;
                for (int k = 0; k < count; ++k) {
                    const double x = x0 + k * pitch;
                    add(random, {x, y}, {x + pitch - 8.0, y});
                    if (random() % 3 == 0) {
                        add(random, {x + 6.0, y}, {x + 6.0, y - 5.0});
                        add(random, {x + 6.0, y - 5.0}, {x + 12.0, y - 5.0});
                    }
                }
            }
        }
    }

    void drawTangle(std::mt19937& random)
    {
        std::uniform_int_distribution<int> column(2, 166);
        std::uniform_int_distribution<int> row(2, 116);
        std::uniform_int_distribution<int> steps(2, 40);
        for (int sheet = 0; lines.size() < kLineCount; ++sheet) {
            for (int i = 0; i < 1000; ++i) {
                const Vec2 a{sheet * 440.0 + column(random) * 2.5, row(random) * 2.5};
                const double run = steps(random) * 2.5;
                add(random, a, random() % 2 == 0 ? Vec2{a.x + run, a.y} : Vec2{a.x, a.y + run});
            }
        }
    }
};

const Drawing& drawing(Layout layout)
{
    static const Drawing rungs(Layout::Rungs);
    static const Drawing tangle(Layout::Tangle);
    return layout == Layout::Rungs ? rungs : tangle;
}

// The probe square around the next of the points, going round.
torvane::geom::SelectionOutline nextProbe(const std::vector<Vec2>& points, std::size_t& next)
{
    const Vec2 at = points[next];
    next = (next + 1) % points.size();
    return {torvane::geom::SelectionOutline::Kind::CrossingPolygon,
            {{at.x - kProbeHalfSize, at.y - kProbeHalfSize},
             {at.x + kProbeHalfSize, at.y - kProbeHalfSize},
             {at.x + kProbeHalfSize, at.y + kProbeHalfSize},
             {at.x - kProbeHalfSize, at.y + kProbeHalfSize}}};
}

void CrossingProbe(benchmark::State& state)
{
    const Drawing& d = drawing(static_cast<Layout>(state.range(0)));
    const std::vector<Vec2>& ends = state.range(1) == 0 ? d.lineEnds : d.shuffledEnds;
    std::vector<std::uint32_t> candidates;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const torvane::geom::SelectionOutline probe = nextProbe(ends, next);
        candidates.clear();
        d.index.query(probe.box(), candidates);
        for (const std::uint32_t id : candidates) {
            found += probe.selects(d.lines[id]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["found_per_probe"] =
        benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(CrossingProbe)->ArgNames({"tangle", "shuffled"})->ArgsProduct({{0, 1}, {0, 1}});

void CrossingProbeScan(benchmark::State& state)
{
    const Drawing& d = drawing(Layout::Rungs);
    const std::vector<Vec2>& ends = d.shuffledEnds;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const torvane::geom::SelectionOutline probe = nextProbe(ends, next);
        for (const auto& [box, id] : d.boxes) {
            if (box.intersects(probe.box())) {
                found += probe.selects(d.lines[id]) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(CrossingProbeScan);

void BuildIndex(benchmark::State& state)
{
    const Drawing& d = drawing(Layout::Rungs);
    for (auto _ : state) {
        SpatialIndex index;
        index.build(d.boxes);
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * d.boxes.size()));
}
BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond);

const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = [] {
        const char* const stems[] = {"WIRE", "senban_", "INCIR", "OUTCIR", "COIL", "TITLE", "端子台", "Frame"};
        std::vector<std::string> out;
        for (int i = 0; i < 4096; ++i) {
            out.push_back(std::string(i % 3 == 0 ? "W-" : "") + stems[i % 8] + std::to_string(i % 97));
        }
        return out;
    }();
    return list;
}

void WildcardMatch(benchmark::State& state)
{
    const torvane::geom::WildcardPattern pattern("*SENBAN*,INCIR*,OUTCIR*");
    const auto& list = names();
    std::size_t next = 0;
    std::size_t matched = 0;
    for (auto _ : state) {
        matched += pattern.matches(list[next]) ? 1 : 0;
        next = (next + 1) % list.size();
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(WildcardMatch);

void WildcardRegex(benchmark::State& state)
{
    const std::regex pattern(".*SENBAN.*|INCIR.*|OUTCIR.*", std::regex::icase | std::regex::optimize);
    const auto& list = names();
    std::size_t next = 0;
    std::size_t matched = 0;
    for (auto _ : state) {
        matched += std::regex_match(list[next], pattern) ? 1 : 0;
        next = (next + 1) % list.size();
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(WildcardRegex);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    torvane::bench::CaseTimes times;
    const bool ran = torvane::bench::runCases("geometry_bench", times);
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
