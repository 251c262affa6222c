// Small drawings for tests, written as R12 DXF text: layers, a few schematic blocks, wiring
// lines and inserts with attributes. Coordinates in drawing units.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace torvane::testing {

struct Attrib {
    std::string tag;
    std::string value;
};

struct AttDef {
    std::string tag;
    double x = 0, y = 0, height = 1.0;
    std::string constantValue; // non-empty: a constant definition
    std::string layer = "0";
};

struct Seg {
    double x1, y1, x2, y2;
};

class TestDrawing {
public:
    // Limits 0,0 - 420,297 and the layers 0, WIRE, TITLE, SENBAN, ORG_SYM; the blocks CMARK
    // (junction mark: circle r 0.3), SENBAN (wire number: box above the insertion point, ATTDEF
    // SENBAN), INCIR1 (terminal: circle r 1, ATTDEF NAME and NAME1), TITLE (ATTDEF ZSHEET).
    TestDrawing();

    TestDrawing& limits(double x0, double y0, double x1, double y1);
    // Writes $DIMSCALE into the header (absent unless set).
    TestDrawing& dimScale(double scale);
    TestDrawing& layer(const std::string& name, int colour = 7, int flags = 0);
    // rawEntities: further entities of the block as DXF text (a nested INSERT, say).
    TestDrawing& block(const std::string& name, std::vector<Seg> segments, std::vector<AttDef> attdefs = {},
                       double circleRadius = 0.0, std::string rawEntities = "");

    // colour: -1 writes no group 62 (BYLAYER).
    TestDrawing& line(double x1, double y1, double x2, double y2, const std::string& layer = "WIRE", int colour = -1);
    // colour: -1 writes no group 62 (BYLAYER).
    TestDrawing& insert(const std::string& block, double x, double y, std::vector<Attrib> attribs = {},
                        const std::string& layer = "WIRE", double rotationDeg = 0.0, double scale = 1.0,
                        int colour = -1);
    // Moves the base point of a block defined before (0,0 unless set).
    TestDrawing& blockBase(const std::string& name, double x, double y);
    TestDrawing& arc(double cx, double cy, double r, double startDeg, double endDeg, const std::string& layer = "0");
    TestDrawing& circle(double cx, double cy, double r, const std::string& layer = "0");
    TestDrawing& text(double x, double y, double height, const std::string& value, const std::string& layer = "0");
    // Entity text as written (group codes and values, one per line).
    TestDrawing& raw(const std::string& dxfEntities);
    TestDrawing& mark(double x, double y) { return insert("CMARK", x, y); }
    TestDrawing& wireNumberBlock(double x, double y, const std::string& number, double rotationDeg = 0.0)
    {
        return insert("SENBAN", x, y, {{"SENBAN", number}}, "SENBAN", rotationDeg);
    }
    TestDrawing& terminal(double x, double y, const std::string& name, const std::string& name1 = "")
    {
        return insert("INCIR1", x, y, {{"NAME", name}, {"NAME1", name1}});
    }
    TestDrawing& title(const std::string& sheet) { return insert("TITLE", 400, 10, {{"ZSHEET", sheet}}, "TITLE"); }

    std::string dxf() const;
    // Opens the drawing in the application as the next document, under the given name.
    int openIn(engine::EmbeddedApplication& app, const std::string& name = "test.dxf") const;

private:
    struct Layer {
        std::string name;
        int colour;
        int flags;
    };
    struct Block {
        std::string name;
        std::vector<Seg> segments;
        std::vector<AttDef> attdefs;
        double circleRadius;
        std::string raw;
        double baseX = 0.0, baseY = 0.0;
    };
    double limits_[4] = {0, 0, 420, 297};
    std::optional<double> dimScale_;
    std::vector<Layer> layers_;
    std::vector<Block> blocks_;
    std::string entities_;
};

} // namespace torvane::testing
