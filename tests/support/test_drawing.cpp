/*
 * Builds small DXF drawings as text. Entity methods append tag text to entities_ straight away,
 * while layers and blocks are kept as records and written out only by dxf(). dxf() puts together
 * the HEADER, TABLES, BLOCKS and ENTITIES sections in that order, and openIn parses the result and
 * hands it to the engine. Because entities are text already, later layer or block changes affect
 * the tables but never entities already written.
 */
#include "support/test_drawing.h"

#include <cstdio>

#include "dxf/drawing.h"

namespace torvane::testing {
namespace {

// The code is right-aligned in three characters and each part ends in a newline: code 8 with
// "WIRE" gives "  8\nWIRE\n".
void tag(std::string& out, int code, const std::string& value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d\n", code);
    out += buffer;
    out += value;
    out += '\n';
}

// %.10g keeps ten significant digits and drops trailing zeros: 420 becomes "420", 0.5 becomes
// "0.5", and 1/3 becomes "0.3333333333".
void real(std::string& out, int code, double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    tag(out, code, buffer);
}

// The codes follow the x, y, z pattern: code 10 writes x at 10, y at 20 and z = 0 at 30.
void point(std::string& out, int code, double x, double y)
{
    real(out, code, x);
    real(out, code + 10, y);
    real(out, code + 20, 0.0);
}

} // namespace

TestDrawing::TestDrawing()
{
    for (const char* name : {"0", "WIRE", "TITLE", "SENBAN", "ORG_SYM"})
        layer(name);
    // CMARK has no segments and no attributes, only its circle.
    block("CMARK", {}, {}, 0.3);
    block("SENBAN", {{-1.5, 0.5, 1.5, 0.5}, {1.5, 0.5, 1.5, 3.0}, {1.5, 3.0, -1.5, 3.0}, {-1.5, 3.0, -1.5, 0.5}},
          {{"SENBAN", -1.0, 1.0, 1.5, "", "0"}});
    block("INCIR1", {}, {{"NAME", 1.5, 0.5, 1.5, "", "0"}, {"NAME1", 1.5, -1.5, 1.5, "", "0"}}, 1.0);
    block("TITLE", {{-20, -5, 20, -5}, {20, -5, 20, 5}, {20, 5, -20, 5}, {-20, 5, -20, -5}},
          {{"ZSHEET", 0, 0, 3, "", "0"}});
}

TestDrawing& TestDrawing::limits(double x0, double y0, double x1, double y1)
{
    limits_[0] = x0;
    limits_[1] = y0;
    limits_[2] = x1;
    limits_[3] = y1;
    return *this;
}

TestDrawing& TestDrawing::dimScale(double scale)
{
    dimScale_ = scale;
    return *this;
}

// A name already present updates that layer in place, so names stay unique and keep the position
// of their first definition.
TestDrawing& TestDrawing::layer(const std::string& name, int colour, int flags)
{
    for (Layer& l : layers_)
        if (l.name == name) {
            l.colour = colour;
            l.flags = flags;
            return *this;
        }
    layers_.push_back({name, colour, flags});
    return *this;
}

// Redefining a block replaces the whole record, which puts its base point back to 0,0.
TestDrawing& TestDrawing::block(const std::string& name, std::vector<Seg> segments, std::vector<AttDef> attdefs,
                                double circleRadius, std::string rawEntities)
{
    Block block{name, std::move(segments), std::move(attdefs), circleRadius, std::move(rawEntities)};
    for (Block& b : blocks_)
        if (b.name == name) {
            b = std::move(block);
            return *this;
        }
    blocks_.push_back(std::move(block));
    return *this;
}

TestDrawing& TestDrawing::line(double x1, double y1, double x2, double y2, const std::string& layerName, int colour)
{
    tag(entities_, 0, "LINE");
    tag(entities_, 8, layerName);
    // A negative colour writes no group 62.
    if (colour >= 0)
        tag(entities_, 62, std::to_string(colour));
    point(entities_, 10, x1, y1);
    point(entities_, 11, x2, y2);
    return *this;
}

TestDrawing& TestDrawing::arc(double cx, double cy, double r, double startDeg, double endDeg,
                              const std::string& layerName)
{
    tag(entities_, 0, "ARC");
    tag(entities_, 8, layerName);
    point(entities_, 10, cx, cy);
    real(entities_, 40, r);
    real(entities_, 50, startDeg);
    real(entities_, 51, endDeg);
    return *this;
}

TestDrawing& TestDrawing::circle(double cx, double cy, double r, const std::string& layerName)
{
    tag(entities_, 0, "CIRCLE");
    tag(entities_, 8, layerName);
    point(entities_, 10, cx, cy);
    real(entities_, 40, r);
    return *this;
}

TestDrawing& TestDrawing::text(double x, double y, double height, const std::string& value,
                               const std::string& layerName)
{
    tag(entities_, 0, "TEXT");
    tag(entities_, 8, layerName);
    point(entities_, 10, x, y);
    real(entities_, 40, height);
    tag(entities_, 1, value);
    return *this;
}

TestDrawing& TestDrawing::raw(const std::string& dxfEntities)
{
    entities_ += dxfEntities;
    return *this;
}

// An unknown name changes nothing.
TestDrawing& TestDrawing::blockBase(const std::string& name, double x, double y)
{
    for (Block& b : blocks_)
        if (b.name == name) {
            b.baseX = x;
            b.baseY = y;
        }
    return *this;
}

TestDrawing& TestDrawing::insert(const std::string& blockName, double x, double y, std::vector<Attrib> attribs,
                                 const std::string& layerName, double rotationDeg, double scale, int colour)
{
    tag(entities_, 0, "INSERT");
    tag(entities_, 8, layerName);
    if (colour >= 0)
        tag(entities_, 62, std::to_string(colour));
    // Group 66 announces that ATTRIB entities follow; they must end with the SEQEND written below.
    if (!attribs.empty())
        tag(entities_, 66, "1");
    tag(entities_, 2, blockName);
    point(entities_, 10, x, y);
    // Scale is written on all three axes only when it is not 1, and rotation only when it is
    // nonzero.
    if (scale != 1.0) {
        real(entities_, 41, scale);
        real(entities_, 42, scale);
        real(entities_, 43, scale);
    }
    if (rotationDeg != 0.0)
        real(entities_, 50, rotationDeg);
    // Without attributes there is no SEQEND.
    if (attribs.empty())
        return *this;
    // Each attribute sits at the insert's point with height 1, whatever the rotation or scale of
    // the insert.
    for (const Attrib& a : attribs) {
        tag(entities_, 0, "ATTRIB");
        tag(entities_, 8, layerName);
        point(entities_, 10, x, y);
        real(entities_, 40, 1.0);
        tag(entities_, 1, a.value);
        tag(entities_, 2, a.tag);
        tag(entities_, 70, "0");
    }
    tag(entities_, 0, "SEQEND");
    tag(entities_, 8, layerName);
    return *this;
}

std::string TestDrawing::dxf() const
{
    std::string out;
    tag(out, 0, "SECTION");
    tag(out, 2, "HEADER");
    tag(out, 9, "$ACADVER");
    tag(out, 1, "AC1009");
    tag(out, 9, "$LIMMIN");
    real(out, 10, limits_[0]);
    real(out, 20, limits_[1]);
    tag(out, 9, "$LIMMAX");
    real(out, 10, limits_[2]);
    real(out, 20, limits_[3]);
    // $DIMSCALE is written only when dimScale was called.
    if (dimScale_) {
        tag(out, 9, "$DIMSCALE");
        real(out, 40, *dimScale_);
    }
    tag(out, 0, "ENDSEC");

    tag(out, 0, "SECTION");
    tag(out, 2, "TABLES");
    tag(out, 0, "TABLE");
    tag(out, 2, "LAYER");
    // Group 70 gives the number of layer entries that follow.
    tag(out, 70, std::to_string(layers_.size()));
    for (const Layer& l : layers_) {
        tag(out, 0, "LAYER");
        tag(out, 2, l.name);
        tag(out, 70, std::to_string(l.flags));
        tag(out, 62, std::to_string(l.colour));
        tag(out, 6, "CONTINUOUS");
    }
    tag(out, 0, "ENDTAB");
    tag(out, 0, "ENDSEC");

    tag(out, 0, "SECTION");
    tag(out, 2, "BLOCKS");
    for (const Block& b : blocks_) {
        tag(out, 0, "BLOCK");
        tag(out, 8, "0");
        tag(out, 2, b.name);
        // Flag 2 marks a block that has attribute definitions.
        tag(out, 70, b.attdefs.empty() ? "0" : "2");
        point(out, 10, b.baseX, b.baseY);
        tag(out, 3, b.name);
        for (const Seg& s : b.segments) {
            tag(out, 0, "LINE");
            tag(out, 8, "0");
            point(out, 10, s.x1, s.y1);
            point(out, 11, s.x2, s.y2);
        }
        // The circle is centred at 0,0, not at the base point.
        if (b.circleRadius > 0) {
            tag(out, 0, "CIRCLE");
            tag(out, 8, "0");
            point(out, 10, 0, 0);
            real(out, 40, b.circleRadius);
        }
        // Raw block entities come after the lines and circle and before the attribute definitions.
        out += b.raw;
        for (const AttDef& a : b.attdefs) {
            tag(out, 0, "ATTDEF");
            tag(out, 8, a.layer);
            point(out, 10, a.x, a.y);
            real(out, 40, a.height);
            tag(out, 1, a.constantValue);
            tag(out, 3, a.tag);
            tag(out, 2, a.tag);
            // The tag is written as both prompt (3) and tag (2), and flag 2 marks a constant
            // definition.
            tag(out, 70, a.constantValue.empty() ? "0" : "2");
        }
        tag(out, 0, "ENDBLK");
        tag(out, 8, "0");
    }
    tag(out, 0, "ENDSEC");

    tag(out, 0, "SECTION");
    tag(out, 2, "ENTITIES");
    // Entities appear in the order the building calls were made.
    out += entities_;
    tag(out, 0, "ENDSEC");
    tag(out, 0, "EOF");
    return out;
}

int TestDrawing::openIn(engine::EmbeddedApplication& app, const std::string& name) const
{
    // The text is parsed under the given name, and the result of adopt is returned as it is.
    return app.adopt(dxf::Drawing::readBytes(dxf(), name));
}

} // namespace torvane::testing
