// libFuzzer target for the DXF reader: any bytes either load or give a torvane::Error; a loaded
// drawing answers every view, writes itself back unchanged, and still loads after edits. The
// embedded engine then answers selections (plain and prepared) on it and runs the wire-number
// scan over it: each either succeeds or gives a torvane::Error.
//
// Build and run from the repository root (clang-14 with libclang-rt-14-dev):
//
//   mkdir -p build/fuzz/corpus
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Isrc \
//       fuzz/dxf_reader_fuzz.cpp src/dxf/*.cpp src/geometry/*.cpp src/shell/*.cpp src/settings/*.cpp \
//       src/cad/*.cpp src/engine/*.cpp src/net/*.cpp src/wiring/*.cpp src/commands/*.cpp src/wires/*.cpp \
//       src/scripted/*.cpp -o build/fuzz/dxf_reader_fuzz
//   cp tests/fixtures/dxf/*.dxf build/fuzz/corpus/     # seeds: any small DXF files
//   build/fuzz/dxf_reader_fuzz -max_total_time=60 -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
//       -dict=fuzz/dxf.dict build/fuzz/corpus
//
// fuzz/CMakeLists.txt builds the same target inside a clang build of the project.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cad/connection.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/error.h"
#include "wires/wire_scan.h"

namespace {

using torvane::dxf::Drawing;
using torvane::dxf::EntityKind;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void exercise(Drawing& drawing, const std::string& bytes)
{
    check(drawing.writeBytes() == bytes);
    drawing.limMin();
    drawing.limMax();
    drawing.dimScale();
    try {
        drawing.headerValue("$HANDSEED"); // any variable may hold a malformed value
    } catch (const torvane::DxfError&) {
    }
    for (std::size_t i = 0; i < drawing.layerCount(); ++i) {
        drawing.layer(i);
    }
    for (std::size_t i = 0; i < drawing.entityCount(); ++i) {
        torvane::geom::Shape shape;
        drawing.appendShape(i, shape);
        drawing.entityHandle(i);
        drawing.entityLayerIndex(i);
        switch (drawing.entityKind(i)) {
        case EntityKind::Line:
            drawing.line(i);
            break;
        case EntityKind::Insert: {
            const auto insert = drawing.insert(i);
            for (std::size_t a = 0; a < insert.attributeCount; ++a) {
                drawing.attribute(i, a);
            }
            break;
        }
        case EntityKind::Text:
        case EntityKind::MText:
        case EntityKind::Attdef:
            drawing.text(i);
            break;
        default:
            break;
        }
    }
    for (std::size_t b = 0; b < drawing.blockCount(); ++b) {
        drawing.constantAttributes(b);
    }
}

// Edits may be refused (an Error); whatever they did, the result must load again.
void edit(Drawing& drawing)
{
    std::size_t firstInsert = drawing.entityCount();
    std::size_t firstText = drawing.entityCount();
    for (std::size_t i = drawing.entityCount(); i-- > 0;) {
        if (drawing.entityKind(i) == EntityKind::Insert && drawing.insert(i).attributeCount > 0) {
            firstInsert = i;
        } else if (drawing.entityKind(i) == EntityKind::Text) {
            firstText = i;
        }
    }
    const auto attempt = [](auto&& action) {
        try {
            action();
        } catch (const torvane::Error&) {
        }
    };
    if (firstInsert < drawing.entityCount()) {
        attempt([&] { drawing.setAttributeValue(firstInsert, 0, "W\xC3\xA4-1"); });
        attempt([&] { drawing.copyEntity(firstInsert, 10.0, 5.0); });
    }
    if (firstText < drawing.entityCount()) {
        attempt([&] { drawing.setTextHorizontalAlignment(firstText, 2); });
        attempt([&] { drawing.setTextRotation(firstText, 1.0); });
        attempt([&] { drawing.copyEntity(firstText, -1.0, 2.0); });
    }
    if (drawing.layerCount() > 0) {
        attempt([&] { drawing.setLayerLocked(0, !drawing.layer(0).locked()); });
    }
    attempt([&] { drawing.addLwPolyline({{0, 0}, {1, 0}, {1, 1}}, true); });
    attempt([&] { drawing.setTextAlignmentPoint(drawing.addText("T", {1, 2, 0}, 2.5), {3, 4, 0}); });
    const auto again = Drawing::readBytes(drawing.writeBytes(), "edited.dxf");
    check(again->entityCount() == drawing.entityCount());
}

torvane::cad::PointList square(double x, double y, double h)
{
    return {{x - h, y + h, 0}, {x + h, y + h, 0}, {x + h, y - h, 0}, {x - h, y - h, 0}};
}

// Selections the scan makes (probes at line ends, fences along lines, windows, all) through
// plain calls and prepared queries, each asked twice so that kept answers are used too.
void select(torvane::cad::Document& doc, const Drawing& drawing)
{
    using torvane::cad::Filter;
    using torvane::cad::SelectMode;
    const Filter lines = Filter{}.add(8, "WIRE").add(0, "LINE").add(62, "256");
    const Filter marks = Filter{}.add(0, "INSERT").add(2, "*MARK*");
    auto set = doc.selectionSets()->add("SSFUZZ");
    set->select(SelectMode::All, std::nullopt, std::nullopt, Filter{});
    auto probe = doc.prepareQuery(SelectMode::CrossingPolygon, lines);
    auto fence = doc.prepareQuery(SelectMode::Fence, marks);
    auto window = doc.prepareQuery(SelectMode::Window, Filter{});
    for (std::size_t i = 0; i < drawing.entityCount() && i < 64; ++i) {
        const torvane::geom::Box& box = drawing.entityBounds(i);
        if (box.empty())
            continue;
        const torvane::cad::Point a{box.min.x, box.min.y, 0}, b{box.max.x, box.max.y, 0};
        for (int repeat = 0; repeat < 2; ++repeat) {
            set->clear();
            probe->run(*set, square(a.x, a.y, 0.1));
            fence->run(*set, {a, b});
            window->run(*set, {a, b});
            set->selectByPolygon(SelectMode::CrossingPolygon, square(b.x, b.y, 0.1), lines);
            set->select(SelectMode::Window, a, b, marks);
        }
        for (int m = 0; m < set->count(); ++m)
            set->item(m)->objectId();
    }
    set->erase();
}

// The engine over the drawing: selections, then the wire-number scan.
void scan(std::unique_ptr<Drawing> drawing)
{
    const Drawing& model = *drawing;
    torvane::engine::EmbeddedApplication app;
    app.adopt(std::move(drawing));
    try {
        select(*app.activeDocument(), model);
    } catch (const torvane::Error&) {
    }
    torvane::FixedConnector connector(app);
    torvane::ScriptedHost host;
    host.defaultAnswer = true;
    torvane::TextGrid grid;
    torvane::layOutWireList(grid);
    try {
        torvane::scanWireNumbers(connector, torvane::Settings{}, host, grid);
    } catch (const torvane::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Drawing> drawing;
    try {
        drawing = Drawing::readBytes(bytes, "fuzz.dxf");
    } catch (const torvane::Error&) {
        return 0;
    }
    try {
        // A loaded drawing answers every view without a fault.
        exercise(*drawing, bytes);
    } catch (const torvane::Error& error) {
        std::fprintf(stderr, "a view failed: %s\n", error.what());
        std::abort();
    }
    try {
        edit(*drawing);
    } catch (const torvane::Error& error) {
        std::fprintf(stderr, "the edited drawing no longer loads: %s\n", error.what());
        std::abort();
    }
    scan(Drawing::readBytes(bytes, "fuzz.dxf"));
    return 0;
}
