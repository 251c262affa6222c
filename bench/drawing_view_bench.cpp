// Drawing-view benchmark: painting the 200k-entity synthetic drawing (100 sheets side by side,
// torvane-gen --size 200k) into a 1920 x 1080 image, as the desktop program's drawing view does,
// against a baseline that paints every entity's primitives one by one without looking at what is
// in view or how small it is.
//
// Views: extents (the whole drawing), sheet (the first sheet filling the image) and rung (one
// rung of the first sheet, about 200 x 10 drawing units). Benchmarks paint/<view>/culled (the
// view's painter: entities from the R-tree, sub-pixel entities as one dot per pixel) and
// paint/<view>/all (the baseline). The table at the end gives all/culled per view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/drawing_painter.h"
#include "bench/bench_cases.h"
#include "dxf/drawing.h"
#include "tools/schematic_generator.h"

namespace {

using torvane::app::DrawingPainter;
using torvane::app::ViewTransform;

constexpr QSize ImageSize{1920, 1080};
// The generator's sheet: four columns of 200 units and margins, rungs from y = 50 every 10 units.
constexpr double SheetWidth = 840.0;

struct Scene {
    std::unique_ptr<torvane::dxf::Drawing> drawing;
    std::unique_ptr<DrawingPainter> painter;
};

Scene& scene()
{
    static Scene s = [] {
        Scene made;
        const auto options = torvane::bench::presetOptions(torvane::bench::SizePreset::Large);
        made.drawing = torvane::dxf::Drawing::readBytes(torvane::bench::generateSchematicDxf(options), "200k.dxf");
        made.painter = std::make_unique<DrawingPainter>(*made.drawing);
        made.painter->update();
        return made;
    }();
    return s;
}

ViewTransform viewOf(const std::string& name)
{
    const torvane::geom::Box all = scene().painter->extents();
    torvane::geom::Box box = all;
    if (name == "sheet") {
        box.max.x = all.min.x + SheetWidth;
    } else if (name == "rung") {
        box.min = {all.min.x + 20.0, 95.0};
        box.max = {all.min.x + 220.0, 105.0};
    }
    return ViewTransform::fitting(box, ImageSize);
}

void paint(benchmark::State& state, const std::string& view, bool cull)
{
    const ViewTransform transform = viewOf(view);
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        scene().painter->paint(painter, transform, cull);
    }
    state.counters["entities"] = static_cast<double>(scene().drawing->entityCount());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    for (const char* view : {"extents", "sheet", "rung"}) {
        benchmark::RegisterBenchmark((std::string("paint/") + view + "/culled").c_str(), [view](benchmark::State& s) {
            paint(s, view, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("paint/") + view + "/all").c_str(),
                                     [view](benchmark::State& s) { paint(s, view, false); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    scene();
    torvane::bench::CaseTimes times;
    if (!torvane::bench::runCases("drawing_view_bench", times)) {
        benchmark::Shutdown();
        return 1;
    }
    std::printf("\n%-10s %14s %14s %10s\n", "view", "culled (CPU ms)", "all (CPU ms)", "all/culled");
    for (const char* view : {"extents", "sheet", "rung"}) {
        const std::string base = std::string("paint/") + view;
        const double culled = times.cpuSeconds(base + "/culled");
        const double all = times.cpuSeconds(base + "/all");
        if (std::isnan(culled) || std::isnan(all))
            continue;
        std::printf("%-10s %14.2f %14.2f %9.1fx\n", view, culled * 1e3, all * 1e3, all / culled);
    }
    benchmark::Shutdown();
    return 0;
}
