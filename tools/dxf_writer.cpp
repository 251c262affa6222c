/*
 * Writes a DXF drawing as text, in the R12 layout or a later one chosen by the options. The
 * constructor allocates the fixed handles and writes the BLOCKS section at once into its own
 * buffer, then points out_ at the entity buffer, so every later drawing call appends a model-space
 * entity and counts it. finish writes the tables and, past R12, the objects. It writes the header
 * last so that $HANDSEED follows every allocated handle, then joins the buffers in DXF section
 * order. All output goes through tag, which writes a right-aligned group code and its value, each
 * on its own line.
 */
#include "tools/dxf_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace torvane::bench::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// From R2007 on DXF text is UTF-8, so encode passes text through unchanged.
bool isUnicode(DxfVersion version)
{
    return version >= DxfVersion::R2007;
}

// Appends the code point of the UTF-8 sequence at text[i] and advances i; a malformed byte
// counts as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    // Example: the bytes C3 A9 give lead bits 0x03 and continuation bits 0x29, so (0x03 << 6) |
    // 0x29 = U+00E9 and i moves by 2. On a missing or bad continuation byte, i stays on that byte,
    // so the caller reads it again as a new lead.
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return cp;
}

// Writes exactly four uppercase hex digits, e.g. 0xE9 as \U+00E9. Only the low 16 bits are used,
// so larger code points are split before this is called.
void appendEscape(std::string& out, char32_t unit)
{
    static constexpr std::string_view digits = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += digits[(unit >> shift) & 0xF];
    }
}

// ASCII stays; every other character becomes \U+XXXX (UTF-16 units, so a character beyond the
// BMP is two escapes).
std::string escapeNonAscii(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            appendEscape(out, cp);
        } else {
            // Example: U+1F600 gives v = 0xF600, so the escapes are D800 + 0x3D = D83D and DC00 +
            // 0x200 = DE00.
            const char32_t v = cp - 0x10000;
            appendEscape(out, 0xD800 + (v >> 10));
            appendEscape(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

// to_chars writes lowercase hex, which is raised to uppercase here; 255 becomes "FF".
void appendHex(std::string& out, Handle value)
{
    std::array<char, 16> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16);
    for (char* c = buffer.data(); c != end; ++c) {
        out += (*c >= 'a' && *c <= 'f') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
}

} // namespace

// The fixed handles are allocated first, in this order, so the block records exist when
// writeBlocks refers to them; in R12 they stay 0. out_, owner_ and modelSpace_ switch to model
// space only after writeBlocks, which keeps block geometry out of the entity counts.
DxfWriter::DxfWriter(const SchematicOptions& options, std::vector<LayerDefinition> layers,
                     std::vector<BlockDefinition> blocks)
    : version_(options.version), unicode_(isUnicode(options.version)), codePage_(options.codePage),
      encoder_(options.encoder), eol_(options.crlf ? "\r\n" : "\n"), layers_(std::move(layers)),
      blocks_(std::move(blocks))
{
    if (!r12()) {
        rootDictionary_ = newHandle();
        groupDictionary_ = newHandle();
        layoutDictionary_ = newHandle();
        modelLayout_ = newHandle();
        paperLayout_ = newHandle();
        blockRecordTable_ = newHandle();
        modelRecord_ = newHandle();
        paperRecord_ = newHandle();
        for (auto& def : blocks_) {
            def.record = newHandle();
        }
    }
    entitySection_.reserve(1 << 16);
    writeBlocks();
    out_ = &entitySection_;
    owner_ = modelRecord_;
    modelSpace_ = true;
}

// A linear search that returns the first definition with exactly this name and throws
// std::invalid_argument when none matches.
const BlockDefinition& DxfWriter::block(std::string_view name) const
{
    for (const auto& def : blocks_) {
        if (def.name == name) {
            return def;
        }
    }
    throw std::invalid_argument("no block definition named " + std::string(name));
}

// --- Tags --------------------------------------------------------------------------------------

void DxfWriter::tag(int code, std::string_view raw)
{
    // Example: code 8 with value WIRE gives "  8" and then "WIRE", each ended by eol_; codes of
    // three or more digits, such as 330, get no padding.
    std::string& out = *out_;
    std::array<char, 8> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), code);
    const auto width = static_cast<std::size_t>(end - digits.data());
    if (width < 3) {
        out.append(3 - width, ' '); // codes right-aligned in three columns, as AutoCAD writes them
    }
    out.append(digits.data(), width);
    out += eol_;
    out += raw;
    out += eol_;
}

// Only values that can hold user text go through encode; fixed names such as subclass markers are
// written through tag unchanged.
void DxfWriter::textTag(int code, std::string_view utf8)
{
    tag(code, encode(utf8));
}

void DxfWriter::real(int code, double value)
{
    if (value == 0.0) {
        value = 0.0; // no "-0"
    }
    std::array<char, 32> buffer{};
    // to_chars gives the shortest text that reads back as the same double. An integral value such
    // as 8 gets ".0" appended so it reads as a real, and an exponent form such as 1e+20 is kept as
    // it is.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (digits.find_first_of(".e") == std::string_view::npos) {
        std::string withPoint(digits);
        withPoint += ".0";
        tag(code, withPoint);
    } else {
        tag(code, digits);
    }
}

void DxfWriter::integer(int code, long long value)
{
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // Integer codes 60..99 and 170..179 are written right-aligned in six columns by AutoCAD; a
    // plain number reads the same everywhere.
    tag(code, std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// Handles are written in uppercase hex without leading zeros; handle 0 writes "0", which ownerless
// tables use.
void DxfWriter::handle(int code, Handle value)
{
    std::string hex;
    appendHex(hex, value);
    tag(code, hex);
}

void DxfWriter::point(int code, P2 p)
{
    // The y code is the x code plus 10 (10/20, 11/21); point3 adds z under the x code plus 20,
    // always 0.
    real(code, p.x);
    real(code + 10, p.y);
}

void DxfWriter::point3(int code, P2 p)
{
    point(code, p);
    real(code + 20, 0.0);
}

std::string DxfWriter::encode(std::string_view utf8) const
{
    // Order of choice: Unicode versions pass text through; otherwise a supplied encoder converts
    // it for the code page, and without one each non-ASCII character becomes a \U+ escape.
    if (unicode_) {
        return std::string(utf8);
    }
    if (encoder_) {
        return encoder_(utf8);
    }
    return escapeNonAscii(utf8);
}

// --- Record heads ------------------------------------------------------------------------------

Handle DxfWriter::entityHead(std::string_view type, std::string_view layer, std::string_view subclass, Handle owner,
                             bool topLevel)
{
    // Allocates the record's handle and writes it in every version. An owner of 0 means the
    // current owner_, which is the model-space record or the block being written. Counting happens
    // only while modelSpace_ is set: records_ counts each record, including VERTEX, ATTRIB and
    // SEQEND, while entities_ and byType_ count only top-level ones. The returned handle lets
    // callers own sub-records.
    const Handle h = newHandle();
    tag(0, type);
    handle(5, h);
    if (!r12()) {
        handle(330, owner != 0 ? owner : owner_);
        tag(100, "AcDbEntity");
    }
    textTag(8, layer);
    if (!r12() && !subclass.empty()) {
        tag(100, subclass);
    }
    if (modelSpace_) {
        ++records_;
        if (topLevel) {
            ++entities_;
            auto it = byType_.find(type);
            if (it == byType_.end()) {
                it = byType_.emplace(std::string(type), 0).first;
            }
            ++it->second;
        }
    }
    return h;
}

void DxfWriter::tableHead(std::string_view name, Handle h, int count)
{
    // Tables are owned by handle 0; code 70 carries the record count that the caller passes.
    tag(0, "TABLE");
    tag(2, name);
    if (!r12()) {
        handle(5, h);
        handle(330, 0);
        tag(100, "AcDbSymbolTable");
    }
    integer(70, count);
}

Handle DxfWriter::recordHead(std::string_view type, Handle table, std::string_view subclass, std::string_view name,
                             int flags)
{
    // A DIMSTYLE record carries its handle under code 105 instead of 5. In R12 no handle is
    // allocated and 0 is returned.
    Handle h = 0;
    tag(0, type);
    if (!r12()) {
        h = newHandle();
        handle(type == "DIMSTYLE" ? 105 : 5, h);
        handle(330, table);
        tag(100, "AcDbSymbolTableRecord");
        tag(100, subclass);
    }
    textTag(2, name);
    integer(70, flags);
    return h;
}

// --- Entities ----------------------------------------------------------------------------------

void DxfWriter::line(std::string_view layer, P2 a, P2 b)
{
    entityHead("LINE", layer, "AcDbLine");
    point3(10, a);
    point3(11, b);
}

void DxfWriter::circle(std::string_view layer, P2 centre, double radius)
{
    entityHead("CIRCLE", layer, "AcDbCircle");
    point3(10, centre);
    real(40, radius);
}

void DxfWriter::arc(std::string_view layer, P2 centre, double radius, double startDeg, double endDeg)
{
    // Angles are in degrees, counter-clockwise from start to end; the AcDbArc marker comes between
    // the circle data and the angles.
    entityHead("ARC", layer, "AcDbCircle");
    point3(10, centre);
    real(40, radius);
    if (!r12()) {
        tag(100, "AcDbArc");
    }
    real(50, startDeg);
    real(51, endDeg);
}

void DxfWriter::polyline(std::string_view layer, const std::vector<PolylineVertex>& vertices, bool closed, double width)
{
    // Past R12, one LWPOLYLINE record holds all vertices, with a constant width under code 43. R12
    // needs a POLYLINE head with code 66 set, one VERTEX per vertex owned by the head's handle,
    // and a SEQEND. A closed four-vertex box in R12 therefore adds six records but counts as one
    // entity. A bulge is written only when it is non-zero.
    if (!r12()) {
        entityHead("LWPOLYLINE", layer, "AcDbPolyline");
        integer(90, static_cast<long long>(vertices.size()));
        integer(70, closed ? 1 : 0);
        real(43, width);
        for (const auto& v : vertices) {
            point(10, v.at);
            if (v.bulge != 0.0) {
                real(42, v.bulge);
            }
        }
        return;
    }
    const Handle owner = entityHead("POLYLINE", layer, "");
    integer(66, 1);
    point3(10, {});
    integer(70, closed ? 1 : 0);
    if (width != 0.0) {
        real(40, width);
        real(41, width);
    }
    for (const auto& v : vertices) {
        entityHead("VERTEX", layer, "", owner, false);
        point3(10, v.at);
        if (width != 0.0) {
            real(40, width);
            real(41, width);
        }
        if (v.bulge != 0.0) {
            real(42, v.bulge);
        }
    }
    entityHead("SEQEND", layer, "", owner, false);
}

void DxfWriter::text(std::string_view layer, P2 at, double height, std::string_view value, HAlign align,
                     double rotationDeg)
{
    // A non-left alignment needs code 72 and the alignment point 11, here the same as the
    // insertion point. Past R12 a TEXT carries a second AcDbText marker, which is written at the
    // end.
    entityHead("TEXT", layer, "AcDbText");
    point3(10, at);
    real(40, height);
    textTag(1, value);
    if (rotationDeg != 0.0) {
        real(50, rotationDeg);
    }
    if (align != HAlign::Left) {
        integer(72, static_cast<int>(align));
        point3(11, at);
    }
    if (!r12()) {
        tag(100, "AcDbText");
    }
}

void DxfWriter::mtext(std::string_view layer, P2 at, double height, double width, std::string_view value)
{
    if (!r12()) {
        entityHead("MTEXT", layer, "AcDbMText");
        point3(10, at);
        real(40, height);
        real(41, width);
        integer(71, 1); // attached at the top left
        integer(72, 1); // left to right
        textTag(1, value);
        return;
    }
    // R12 has no MTEXT: one TEXT per paragraph, the first line's top at `at`.
    double y = at.y - height;
    // Each paragraph after the first sits 5/3 of the height lower: at height 3 and at.y 100 the
    // baselines are 97, 92 and 87. Each paragraph is a separate TEXT and counts as an entity of
    // its own.
    for (std::size_t start = 0;;) {
        const std::size_t end = value.find("\\P", start);
        text(layer, {at.x, y}, height, value.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 2;
        y -= height * 5.0 / 3.0;
    }
}

void DxfWriter::attributeText(Handle owner, std::string_view layer, const AttributeDefinition& def, P2 at,
                              double rotationDeg, std::string_view value, bool definition)
{
    // Serves both the ATTDEF in a block (definition true, with the prompt under code 3) and the
    // ATTRIB of an insert. Flag 2 marks a constant attribute, and R2010 and later also get code
    // 280. The caller passes the owner, and the record is never top-level, so it adds to records_
    // only.
    entityHead(definition ? "ATTDEF" : "ATTRIB", layer, "AcDbText", owner, false);
    point3(10, at);
    real(40, def.height);
    textTag(1, value);
    if (rotationDeg != 0.0) {
        real(50, rotationDeg);
    }
    if (def.align != HAlign::Left) {
        integer(72, static_cast<int>(def.align));
        point3(11, at);
    }
    if (!r12()) {
        tag(100, definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
        if (version_ >= DxfVersion::R2010) {
            integer(280, 0);
        }
    }
    if (definition) {
        textTag(3, def.prompt);
    }
    textTag(2, def.tag);
    integer(70, def.constant ? 2 : 0);
}

void DxfWriter::insert(const BlockDefinition& def, std::string_view layer, P2 at, double rotationDeg,
                       const std::vector<std::string>& values)
{
    // Takes one value per non-constant attribute, in definition order; constant ones such as
    // connection points are skipped. Code 66 and the closing SEQEND are written only when
    // attributes follow.
    std::size_t variable = 0;
    for (const auto& a : def.attributes) {
        variable += a.constant ? 0 : 1;
    }
    if (values.size() != variable) {
        throw std::invalid_argument("wrong number of attribute values for block " + def.name);
    }
    const Handle owner = entityHead("INSERT", layer, "AcDbBlockReference");
    if (variable > 0) {
        integer(66, 1);
    }
    textTag(2, def.name);
    point3(10, at);
    if (rotationDeg != 0.0) {
        real(50, rotationDeg);
    }
    if (variable == 0) {
        return;
    }
    const double radians = rotationDeg * kPi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    std::size_t next = 0;
    for (const auto& a : def.attributes) {
        if (a.constant) {
            continue;
        }
        // Snap to 1e-9 so that a quarter turn gives clean coordinates.
        const auto snap = [](double v) { return std::round(v * 1e9) / 1e9; };
        // Each attribute position is rotated about the insertion point. At (10, 20) turned 90°, a
        // definition at (-7, 1.3) lands at (10 - 1.3, 20 - 7) = (8.7, 13) once the tiny cosine
        // term is snapped away. An attribute on layer 0 takes the insert's layer.
        const P2 placed{snap(at.x + a.at.x * c - a.at.y * s), snap(at.y + a.at.x * s + a.at.y * c)};
        attributeText(owner, a.layer == "0" ? layer : std::string_view(a.layer), a, placed, rotationDeg, values[next++],
                      false);
    }
    entityHead("SEQEND", layer, "", owner, false);
}

// --- Sections ----------------------------------------------------------------------------------

void DxfWriter::writeBlocks()
{
    // Writes into blockSection_ with modelSpace_ cleared, so nothing written here is counted. Past
    // R12 the two layout blocks come first.
    out_ = &blockSection_;
    modelSpace_ = false;
    // BLOCK and ENDBLK: layer 0, owned by the block's record, in paper space for *Paper_Space.
    const auto head = [this](std::string_view type, Handle record, bool paper, std::string_view subclass) {
        tag(0, type);
        handle(5, newHandle());
        if (!r12()) {
            handle(330, record);
            tag(100, "AcDbEntity");
            if (paper) {
                integer(67, 1);
            }
        }
        textTag(8, "0");
        if (!r12()) {
            tag(100, subclass);
        }
    };
    const auto begin = [&](std::string_view name, Handle record, int flags, bool paper) {
        head("BLOCK", record, paper, "AcDbBlockBegin");
        textTag(2, name);
        integer(70, flags);
        point3(10, {});
        textTag(3, name);
        tag(1, "");
    };
    const auto end = [&](Handle record, bool paper) { head("ENDBLK", record, paper, "AcDbBlockEnd"); };
    if (!r12()) {
        begin("*Model_Space", modelRecord_, 0, false);
        end(modelRecord_, false);
        begin("*Paper_Space", paperRecord_, 0, true);
        end(paperRecord_, true);
    }
    for (const auto& def : blocks_) {
        // The block flag is 2 when the block has attribute definitions. owner_ is set to the
        // block's record before draw runs, so the drawn entities are owned by it; the ATTDEFs
        // follow the geometry on their own layers.
        begin(def.name, def.record, def.attributes.empty() ? 0 : 2, false);
        owner_ = def.record;
        if (def.draw != nullptr) {
            def.draw(*this);
        }
        for (const auto& a : def.attributes) {
            attributeText(def.record, a.layer, a, a.at, 0.0, a.value, true);
        }
        end(def.record, false);
    }
}

void DxfWriter::writeTables(P2 limMin, P2 limMax)
{
    // Runs from finish after all entities, so the table handles come after the entity handles.
    out_ = &tables_;
    const bool modern = !r12();

    // VPORT: the active view shows the limits.
    const double aspect = 1920.0 / 1080.0;
    const double width = limMax.x - limMin.x;
    const double height = limMax.y - limMin.y;
    Handle table = modern ? newHandle() : 0;
    tableHead("VPORT", table, 1);
    recordHead("VPORT", table, "AcDbViewportTableRecord", modern ? "*Active" : "*ACTIVE", 0);
    point(10, {0.0, 0.0});
    point(11, {1.0, 1.0});
    point(12, {limMin.x + width / 2.0, limMin.y + height / 2.0});
    point(13, {0.0, 0.0});
    point(14, {10.0, 10.0});
    point(15, {10.0, 10.0});
    point3(16, {0.0, 0.0});
    real(36, 1.0);
    point3(17, {0.0, 0.0});
    // Fits the limits into a 16:9 view: for limits 0 to 420 by 0 to 297, width / aspect is about
    // 236, below the height 297, so the view height is 297 · 1.05 = 311.85.
    real(40, std::max(height, width / aspect) * 1.05);
    real(41, aspect);
    real(42, 50.0);
    real(43, 0.0);
    real(44, 0.0);
    real(50, 0.0);
    real(51, 0.0);
    integer(71, 0);
    integer(72, 1000);
    integer(73, 1);
    integer(74, 3);
    integer(75, 0);
    integer(76, 0);
    integer(77, 0);
    integer(78, 0);
    tag(0, "ENDTAB");

    // LTYPE
    table = modern ? newHandle() : 0;
    const auto linetype = [&](std::string_view name, std::string_view description) {
        recordHead("LTYPE", table, "AcDbLinetypeTableRecord", name, 0);
        textTag(3, description);
        integer(72, 65);
        integer(73, 0);
        real(40, 0.0);
    };
    // Modern files need the ByBlock and ByLayer linetypes beside Continuous; R12 lists CONTINUOUS
    // only, upper-cased like its other names.
    if (modern) {
        tableHead("LTYPE", table, 3);
        linetype("ByBlock", "");
        linetype("ByLayer", "");
        linetype("Continuous", "Solid line");
    } else {
        tableHead("LTYPE", table, 1);
        linetype("CONTINUOUS", "Solid line");
    }
    tag(0, "ENDTAB");

    // LAYER
    table = modern ? newHandle() : 0;
    tableHead("LAYER", table, static_cast<int>(layers_.size()));
    for (const auto& layer : layers_) {
        // Flag 4 marks a locked layer; code 370 with -3 gives the default lineweight.
        recordHead("LAYER", table, "AcDbLayerTableRecord", layer.name, layer.locked ? 4 : 0);
        integer(62, layer.colour);
        textTag(6, modern ? "Continuous" : "CONTINUOUS");
        if (modern) {
            integer(370, -3);
        }
    }
    tag(0, "ENDTAB");

    // STYLE
    table = modern ? newHandle() : 0;
    tableHead("STYLE", table, 1);
    recordHead("STYLE", table, "AcDbTextStyleTableRecord", modern ? "Standard" : "STANDARD", 0);
    real(40, 0.0);
    real(41, 1.0);
    real(50, 0.0);
    integer(71, 0);
    real(42, 2.5);
    textTag(3, "txt");
    textTag(4, "");
    tag(0, "ENDTAB");

    for (std::string_view name : {"VIEW", "UCS"}) {
        tableHead(name, modern ? newHandle() : 0, 0);
        tag(0, "ENDTAB");
    }

    table = modern ? newHandle() : 0;
    tableHead("APPID", table, 1);
    recordHead("APPID", table, "AcDbRegAppTableRecord", "ACAD", 0);
    tag(0, "ENDTAB");

    table = modern ? newHandle() : 0;
    tableHead("DIMSTYLE", table, 1);
    if (modern) {
        tag(100, "AcDbDimStyleTable");
        integer(71, 0);
    }
    recordHead("DIMSTYLE", table, "AcDbDimStyleTableRecord", modern ? "Standard" : "STANDARD", 0);
    tag(0, "ENDTAB");

    if (modern) {
        // The record count is the blocks plus the two layout blocks. Each record points to its
        // layout through code 340; user blocks have no layout and write 0.
        tableHead("BLOCK_RECORD", blockRecordTable_, static_cast<int>(blocks_.size() + 2));
        const auto record = [&](std::string_view name, Handle h, Handle layout) {
            tag(0, "BLOCK_RECORD");
            handle(5, h);
            handle(330, blockRecordTable_);
            tag(100, "AcDbSymbolTableRecord");
            tag(100, "AcDbBlockTableRecord");
            textTag(2, name);
            handle(340, layout);
        };
        record("*Model_Space", modelRecord_, modelLayout_);
        record("*Paper_Space", paperRecord_, paperLayout_);
        for (const auto& def : blocks_) {
            record(def.name, def.record, 0);
        }
        tag(0, "ENDTAB");
    }
}

void DxfWriter::writeObjects()
{
    out_ = &objects_;
    // Past R12 only. The root dictionary has no owner and lists the group and layout dictionaries,
    // each of which carries a reactor back to the root. The layout dictionary names Layout1 and
    // Model.
    const auto dictionary = [this](Handle h, Handle owner) {
        tag(0, "DICTIONARY");
        handle(5, h);
        if (owner != 0) {
            tag(102, "{ACAD_REACTORS");
            handle(330, owner);
            tag(102, "}");
        }
        handle(330, owner);
        tag(100, "AcDbDictionary");
        integer(281, 1);
    };
    dictionary(rootDictionary_, 0);
    textTag(3, "ACAD_GROUP");
    handle(350, groupDictionary_);
    textTag(3, "ACAD_LAYOUT");
    handle(350, layoutDictionary_);
    dictionary(groupDictionary_, rootDictionary_);
    dictionary(layoutDictionary_, rootDictionary_);
    textTag(3, "Layout1");
    handle(350, paperLayout_);
    textTag(3, "Model");
    handle(350, modelLayout_);

    // Each LAYOUT is owned by the layout dictionary and points through its last code 330 to its
    // block record, which points back through code 340 in the BLOCK_RECORD table. The paper limits
    // are 420 by 297.
    const auto layout = [this](Handle h, std::string_view name, int flags, int tab, Handle record) {
        tag(0, "LAYOUT");
        handle(5, h);
        tag(102, "{ACAD_REACTORS");
        handle(330, layoutDictionary_);
        tag(102, "}");
        handle(330, layoutDictionary_);
        tag(100, "AcDbPlotSettings");
        tag(1, "");
        textTag(2, "none_device");
        tag(4, "");
        tag(6, "");
        for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141}) {
            real(code, 0.0);
        }
        real(142, 1.0);
        real(143, 1.0);
        integer(70, 688);
        integer(72, 1);
        integer(73, 0);
        integer(74, 5);
        tag(7, "");
        integer(75, 16);
        real(147, 1.0);
        real(148, 0.0);
        real(149, 0.0);
        tag(100, "AcDbLayout");
        textTag(1, name);
        integer(70, flags);
        integer(71, tab);
        point(10, {0.0, 0.0});
        point(11, {420.0, 297.0});
        point3(12, {0.0, 0.0});
        point3(14, {0.0, 0.0});
        point3(15, {0.0, 0.0});
        real(146, 0.0);
        point3(13, {0.0, 0.0});
        point3(16, {1.0, 0.0});
        point3(17, {0.0, 1.0});
        integer(76, 0);
        handle(330, record);
    };
    layout(modelLayout_, "Model", 1, 0, modelRecord_);
    layout(paperLayout_, "Layout1", 1, 1, paperRecord_);
}

void DxfWriter::writeHeader(std::string& out, P2 limMin, P2 limMax)
{
    // Written last, into its own string, because $HANDSEED must lie above every handle already
    // handed out. EXTMIN and EXTMAX repeat the limits instead of measured extents. R12 gets
    // $HANDLING 1 because its entities carry handles too.
    out_ = &out;
    tag(0, "SECTION");
    tag(2, "HEADER");
    const auto variable = [this](std::string_view name) { tag(9, name); };
    variable("$ACADVER");
    tag(1, acadVersionString(version_));
    variable("$DWGCODEPAGE");
    tag(3, codePage_);
    variable("$INSBASE");
    point3(10, {0.0, 0.0});
    variable("$EXTMIN");
    point3(10, limMin);
    variable("$EXTMAX");
    point3(10, limMax);
    variable("$LIMMIN");
    point(10, limMin);
    variable("$LIMMAX");
    point(10, limMax);
    variable("$TEXTSIZE");
    real(40, 2.5);
    variable("$DIMSCALE");
    real(40, 1.0);
    variable("$CLAYER");
    textTag(8, "0");
    if (r12()) {
        variable("$HANDLING");
        integer(70, 1);
    } else {
        variable("$INSUNITS");
        integer(70, 4); // millimetres
        variable("$MEASUREMENT");
        integer(70, 1); // metric
    }
    variable("$HANDSEED");
    handle(5, nextHandle_);
    tag(0, "ENDSEC");
}

std::string DxfWriter::finish(P2 limMin, P2 limMax)
{
    // The sections are built in one order and emitted in another: HEADER, an empty CLASSES past
    // R12, TABLES, BLOCKS, ENTITIES, OBJECTS past R12, and then EOF.
    writeTables(limMin, limMax);
    if (!r12()) {
        writeObjects();
    }
    std::string head;
    writeHeader(head, limMin, limMax);

    std::string out;
    out.reserve(head.size() + tables_.size() + blockSection_.size() + entitySection_.size() + objects_.size() + 512);
    out += head;
    out_ = &out;
    if (!r12()) {
        tag(0, "SECTION");
        tag(2, "CLASSES");
        tag(0, "ENDSEC");
    }
    // Copies each buffer into the result and then frees it by swapping it with an empty string;
    // out_ is left null at the end.
    const auto section = [this, &out](std::string_view name, std::string& body) {
        tag(0, "SECTION");
        tag(2, name);
        out += body;
        tag(0, "ENDSEC");
        std::string().swap(body);
    };
    section("TABLES", tables_);
    section("BLOCKS", blockSection_);
    section("ENTITIES", entitySection_);
    if (!r12()) {
        section("OBJECTS", objects_);
    }
    tag(0, "EOF");
    out_ = nullptr;
    return out;
}

} // namespace torvane::bench::detail
