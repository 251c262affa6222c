/*
 * Reads a hand-written project source into sheets of drawable items and turns each sheet into its
 * own DXF drawing. ProjectSource::parse splits the text into lines and tokenizes each with
 * Parser::words. It handles the drawing, date and sheet statements itself and passes every other
 * statement to Parser::item, which checks it and returns one Item variant for the current sheet.
 * ProjectSource::draw builds SchematicOptions from the parsed version and code page and calls
 * drawSheet once per sheet. drawSheet writes the border, the title block and then each item in
 * source order through a DxfWriter, tallying counts into SchematicInfo.
 */
#include "tools/project_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>

#include "tools/block_library.h"
#include "tools/dxf_writer.h"

namespace torvane::bench {
namespace {

using detail::BlockDefinition;
using detail::DxfWriter;
using detail::P2;

// The sheet: A3 landscape, its border 5 inside the edge, the title block in the lower right.
constexpr P2 kSheetSize{420.0, 297.0};
constexpr double kBorder = 5.0;
constexpr P2 kTitleAt{235.0, 8.0};
// One dash period is kDash + kDashGap = 6: 4 drawn, then 2 left open.
constexpr double kDash = 4.0;
constexpr double kDashGap = 2.0;

struct WireItem {
    std::vector<P2> points;
};
struct MarkItem {
    P2 at;
};
struct NumberItem {
    P2 at;
    std::string text;
    bool vertical = false;
};
struct PutItem {
    std::string block;
    P2 at;
    double rotation = 0.0;
    std::vector<std::string> values; // one per variable attribute, in definition order
};
struct TextItem {
    P2 at;
    double height = 0.0;
    std::string text;
};
struct NoteItem {
    P2 at;
    double height = 0.0;
    double width = 0.0;
    std::string text;
};
struct DashedItem {
    std::vector<P2> points;
};
using Item = std::variant<WireItem, MarkItem, NumberItem, PutItem, TextItem, NoteItem, DashedItem>;

// date is the text of the last date statement seen before this sheet's line, or empty if there was
// none.
struct Sheet {
    std::string file;
    std::string number;
    std::string title;
    std::string date;
    std::vector<Item> items;
};

// --- Reading the source -----------------------------------------------------------------------

class Parser {
public:
    // blocks_ holds the result of panelBlocks() so put can look up block names and their
    // attributes.
    explicit Parser(std::string_view sourceName) : name_(sourceName), blocks_(detail::panelBlocks()) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        // Messages read NAME:LINE: what, where LINE is the value last given to setLine (0 if it
        // was never called).
        throw std::invalid_argument(name_ + ":" + std::to_string(line_) + ": " + what);
    }

    void setLine(int line) { line_ = line; }

    // The words of one line: blanks separate, quotes group, '#' outside quotes ends the line.
    std::vector<std::string> words(std::string_view text) const
    {
        std::vector<std::string> out;
        std::string word;
        bool inWord = false;
        bool quoted = false;
        for (char c : text) {
            if (quoted) {
                if (c == '"') {
                    quoted = false;
                } else {
                    word += c;
                }
                continue;
            }
            if (c == '#') {
                break;
            }
            if (c == ' ' || c == '\t') {
                if (inWord) {
                    out.push_back(std::move(word));
                    word.clear();
                    inWord = false;
                }
                continue;
            }
            inWord = true;
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
        }
        if (quoted) {
            fail("a quote is not closed");
        }
        if (inWord) {
            out.push_back(std::move(word));
        }
        return out;
    }

    double number(std::string_view text, std::string_view what) const
    {
        double value = 0.0;
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, value);
        // The p != end test rejects trailing text such as "12mm". isfinite rejects the inf and nan
        // spellings that from_chars accepts.
        if (text.empty() || ec != std::errc() || p != end || !std::isfinite(value)) {
            fail(std::string(what) + " \"" + std::string(text) + "\" is not a number");
        }
        return value;
    }

    double positive(std::string_view text, std::string_view what) const
    {
        const double value = number(text, what);
        if (value <= 0.0) {
            fail(std::string(what) + " must be greater than 0");
        }
        return value;
    }

    P2 point(std::string_view text) const
    {
        const std::size_t comma = text.find(',');
        // Exactly one comma is allowed: "10,20" passes, while "10,20,30" and "10" fail.
        if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
            fail("\"" + std::string(text) + "\" is not a point X,Y");
        }
        const P2 p{number(text.substr(0, comma), "X"), number(text.substr(comma + 1), "Y")};
        // The bounds are inclusive, so both 0,0 and 420,297 are accepted.
        if (p.x < 0.0 || p.y < 0.0 || p.x > kSheetSize.x || p.y > kSheetSize.y) {
            fail("the point " + std::string(text) + " lies outside the sheet (0,0 to 420,297)");
        }
        return p;
    }

    std::vector<P2> points(const std::vector<std::string>& w, std::string_view statement) const
    {
        // w[0] is the keyword, so three words are the minimum for two points.
        if (w.size() < 3) {
            fail(std::string(statement) + " needs at least two points");
        }
        std::vector<P2> out;
        for (std::size_t i = 1; i < w.size(); ++i) {
            out.push_back(point(w[i]));
            // Only a point equal to the one just before it is refused, and the comparison uses the
            // parsed values, so 10,20 followed by 10.0,20 fails. Returning to an earlier point is
            // allowed. Because of this check, no two consecutive points are equal, and dashed
            // depends on that.
            if (out.size() > 1 && out[out.size() - 2].x == out.back().x && out[out.size() - 2].y == out.back().y) {
                fail(std::string(statement) + ": the point " + w[i] + " repeats the one before it");
            }
        }
        return out;
    }

    // The words from `first` on, joined by one blank.
    std::string rest(const std::vector<std::string>& w, std::size_t first, std::string_view what) const
    {
        std::string out;
        for (std::size_t i = first; i < w.size(); ++i) {
            out += (i == first ? "" : " ") + w[i];
        }
        if (out.empty()) {
            fail(std::string(what) + " is missing");
        }
        return out;
    }

    PutItem put(const std::vector<std::string>& w) const
    {
        if (w.size() < 3) {
            fail("put needs a block name and a point");
        }
        // Block names are matched exactly and are case-sensitive.
        const auto def = std::find_if(blocks_.begin(), blocks_.end(), [&](const auto& b) { return b.name == w[1]; });
        if (def == blocks_.end()) {
            fail("no symbol named \"" + w[1] + "\" (see tools/block_library.h)");
        }
        PutItem item{w[1], point(w[2]), 0.0, {}};
        std::size_t next = 3;
        // rot= is recognised only as the word directly after the point. A later rot= is read as an
        // attribute tag.
        if (next < w.size() && w[next].rfind("rot=", 0) == 0) {
            item.rotation = number(std::string_view(w[next]).substr(4), "rot");
            ++next;
        }
        std::map<std::string, std::string, std::less<>> values;
        for (; next < w.size(); ++next) {
            const std::size_t equals = w[next].find('=');
            // "=x" fails because its tag is empty, but "TAG=" is accepted and gives an empty
            // value.
            if (equals == std::string::npos || equals == 0) {
                fail("\"" + w[next] + "\" is not TAG=VALUE");
            }
            std::string tag = w[next].substr(0, equals);
            const bool known = std::any_of(def->attributes.begin(), def->attributes.end(),
                                           [&](const auto& a) { return !a.constant && a.tag == tag; });
            if (!known) {
                fail(w[1] + " has no attribute " + tag);
            }
            if (!values.emplace(tag, w[next].substr(equals + 1)).second) {
                fail(tag + " is given twice");
            }
        }
        // Values are reordered into definition order, with an empty string for each variable
        // attribute not given. For example, with attributes A (variable), B (constant) and C
        // (variable), the input C=1 yields {"", "1"}.
        for (const auto& a : def->attributes) {
            if (!a.constant) {
                const auto it = values.find(a.tag);
                item.values.push_back(it == values.end() ? std::string() : it->second);
            }
        }
        return item;
    }

    Item item(const std::vector<std::string>& w) const
    {
        // parse calls this only with a non-empty word list, so w[0] exists.
        const std::string& keyword = w[0];
        if (keyword == "wire") {
            return WireItem{points(w, "wire")};
        }
        if (keyword == "dashed") {
            return DashedItem{points(w, "dashed")};
        }
        if (keyword == "mark") {
            if (w.size() != 2) {
                fail("mark takes one point");
            }
            return MarkItem{point(w[1])};
        }
        if (keyword == "no" || keyword == "vno") {
            if (w.size() < 3) {
                fail(keyword + " needs a point and the wire number");
            }
            // The number text may contain blanks, because rest joins every word after the point.
            return NumberItem{point(w[1]), rest(w, 2, "the wire number"), keyword == "vno"};
        }
        if (keyword == "put") {
            return put(w);
        }
        if (keyword == "text") {
            if (w.size() < 4) {
                fail("text needs a point, a height and the text");
            }
            return TextItem{point(w[1]), positive(w[2], "the height"), rest(w, 3, "the text")};
        }
        if (keyword == "note") {
            if (w.size() < 5) {
                fail("note needs a point, a height, a width and the text");
            }
            return NoteItem{point(w[1]), positive(w[2], "the height"), positive(w[3], "the width"),
                            rest(w, 4, "the text")};
        }
        // No return follows because fail is [[noreturn]] and always throws.
        fail("unknown statement \"" + keyword + "\"");
    }

private:
    std::string name_;
    std::vector<BlockDefinition> blocks_;
    int line_ = 0;
};

// --- Drawing -----------------------------------------------------------------------------------

bool startsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes)
{
    // rfind(p, 0) == 0 tests whether the name starts with the prefix p.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return name.rfind(p, 0) == 0; });
}

void dashed(DxfWriter& w, P2 a, P2 b)
{
    // length is never zero, because these points come from points(), which refuses consecutive
    // repeats. For a length of 10, dashes run 0–4 and 6–10; the last dash is clipped to length by
    // the min below.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const P2 unit{(b.x - a.x) / length, (b.y - a.y) / length};
    for (double t = 0.0; t < length; t += kDash + kDashGap) {
        const double end = std::min(t + kDash, length);
        w.line("PANEL", {a.x + unit.x * t, a.y + unit.y * t}, {a.x + unit.x * end, a.y + unit.y * end});
    }
}

GeneratedDrawing drawSheet(const SchematicOptions& options, const Sheet& sheet)
{
    // A fresh writer per sheet makes each sheet a separate DXF with its own entity counts.
    DxfWriter w(options, detail::panelLayers(), detail::panelBlocks());
    GeneratedDrawing result;
    SchematicInfo& info = result.info;

    // The fourth argument closes the polyline, so the border is a full rectangle.
    w.polyline("0",
               {{{kBorder, kBorder}},
                {{kSheetSize.x - kBorder, kBorder}},
                {{kSheetSize.x - kBorder, kSheetSize.y - kBorder}},
                {{kBorder, kSheetSize.y - kBorder}}},
               true);
    // If the sheet has no date, the DATE attribute's value from the TITLE block definition is used
    // instead.
    const BlockDefinition& title = w.block("TITLE");
    std::string date = sheet.date;
    for (const auto& a : title.attributes) {
        if (a.tag == "DATE" && date.empty()) {
            date = a.value;
        }
    }
    // The attribute values are passed as title, date and sheet number.
    w.insert(title, "TITLE", kTitleAt, 0.0, {sheet.title, date, sheet.number});

    for (const Item& item : sheet.items) {
        if (const auto* wire = std::get_if<WireItem>(&item)) {
            for (std::size_t i = 1; i < wire->points.size(); ++i) {
                w.line("WIRE", wire->points[i - 1], wire->points[i]);
                ++info.lines;
            }
        } else if (const auto* mark = std::get_if<MarkItem>(&item)) {
            // A junction mark has no attributes, so the value list is empty.
            w.insert(w.block("CMARK"), "WIRE", mark->at, 0.0, {});
            ++info.junctionMarks;
        } else if (const auto* number = std::get_if<NumberItem>(&item)) {
            // vno statements rotate the wire-number block by 90 degrees.
            w.insert(w.block("SENBAN"), "SENBAN", number->at, number->vertical ? 90.0 : 0.0, {number->text});
            ++info.wireNumbers;
        } else if (const auto* put = std::get_if<PutItem>(&item)) {
            // The block name was already checked against the library by put, and values are in
            // definition order.
            w.insert(w.block(put->block), "WIRE", put->at, put->rotation, put->values);
            const std::string_view name = put->block;
            // Symbols are counted by name prefix, for example COIL or THR2 as coils. A block
            // matching no prefix adds to no count.
            info.terminals += startsWithAny(name, {"INCIR", "OUTCIR"}) ? 1 : 0;
            info.coils += startsWithAny(name, {"COIL", "THR2"}) ? 1 : 0;
            info.aContacts += startsWithAny(name, {"ACON", "THRA", "TMRA"}) ? 1 : 0;
            info.bContacts += startsWithAny(name, {"BCON", "THRB", "TMRB"}) ? 1 : 0;
        } else if (const auto* text = std::get_if<TextItem>(&item)) {
            w.text("NOTE", text->at, text->height, text->text);
        } else if (const auto* note = std::get_if<NoteItem>(&item)) {
            w.mtext("NOTE", note->at, note->height, note->width, note->text);
        } else if (const auto* line = std::get_if<DashedItem>(&item)) {
            for (std::size_t i = 1; i < line->points.size(); ++i) {
                dashed(w, line->points[i - 1], line->points[i]);
            }
        }
    }

    // A project sheet is always one A3 sheet, so its limits are fixed rather than measured.
    info.sheets = 1;
    info.limMaxX = kSheetSize.x;
    info.limMaxY = kSheetSize.y;
    // The writer's tallies are read before finish is called.
    info.entities = w.entities();
    info.records = w.records();
    info.entitiesByType = w.entitiesByType();
    result.dxf = w.finish({0.0, 0.0}, kSheetSize);
    return result;
}

} // namespace

// These defaults apply when the source has no drawing statement.
struct ProjectSource::Data {
    DxfVersion version = DxfVersion::R2010;
    std::string codePage = "ANSI_1252";
    std::vector<Sheet> sheets;
};

// This constructor is private, so parse is the only way to build a ProjectSource.
ProjectSource::ProjectSource(std::unique_ptr<Data> data) : data_(std::move(data)) {}
ProjectSource::ProjectSource(ProjectSource&&) noexcept = default;
ProjectSource& ProjectSource::operator=(ProjectSource&&) noexcept = default;
ProjectSource::~ProjectSource() = default;

DxfVersion ProjectSource::version() const noexcept
{
    return data_->version;
}

const std::string& ProjectSource::codePage() const noexcept
{
    return data_->codePage;
}

ProjectSource ProjectSource::parse(std::string_view text, std::string_view sourceName)
{
    auto data = std::make_unique<Data>();
    Parser parser(sourceName);
    bool drawingGiven = false;
    std::string date;
    std::set<std::string, std::less<>> files;
    int lineNumber = 0;
    // A final newline ends the loop without an extra empty line. lineNumber counts from 1, so
    // errors point at source lines.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        parser.setLine(++lineNumber);
        // A trailing carriage return is dropped so that CRLF sources read like LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string> w = parser.words(line);
        if (w.empty()) {
            continue;
        }
        if (w[0] == "drawing") {
            // A date statement may come before drawing, but a sheet statement may not.
            if (drawingGiven || !data->sheets.empty()) {
                parser.fail("drawing comes once, before the first sheet");
            }
            if (w.size() != 3) {
                parser.fail("drawing takes a DXF version and a code page, as in: drawing R2000 ANSI_932");
            }
            const auto version = parseDxfVersion(w[1]);
            if (!version) {
                parser.fail("unknown DXF version \"" + w[1] + "\"");
            }
            data->version = *version;
            data->codePage = w[2];
            drawingGiven = true;
        } else if (w[0] == "date") {
            // The date applies to each sheet that follows; a later date statement changes only the
            // sheets after it.
            date = parser.rest(w, 1, "the date");
        } else if (w[0] == "sheet") {
            if (w.size() < 4) {
                parser.fail("sheet needs a file name, a sheet number and a title");
            }
            // The file name must contain no slash or backslash and must have at least one
            // character before a case-sensitive ".dxf", so "a.dxf" passes and ".dxf" fails.
            if (w[1].find_first_of("/\\") != std::string::npos || w[1].size() < 5 ||
                w[1].compare(w[1].size() - 4, 4, ".dxf") != 0) {
                parser.fail("the sheet's file \"" + w[1] + "\" must be a plain name ending in .dxf");
            }
            // The duplicate check is case-sensitive, so A.dxf and a.dxf count as different names.
            if (!files.insert(w[1]).second) {
                parser.fail("a second sheet named " + w[1]);
            }
            // The sheet number stays text, exactly as written.
            data->sheets.push_back({w[1], w[2], parser.rest(w, 3, "the title"), date, {}});
        } else {
            if (data->sheets.empty()) {
                parser.fail(w[0] + " before the first sheet");
            }
            // Every statement other than drawing, date or sheet belongs to the latest sheet.
            data->sheets.back().items.push_back(parser.item(w));
        }
    }
    if (data->sheets.empty()) {
        // This message has no line number, since it covers the whole source, such as one that is
        // empty or holds only comments.
        throw std::invalid_argument(std::string(sourceName) + ": no sheet in the project");
    }
    return ProjectSource(std::move(data));
}

std::vector<ProjectDrawing> ProjectSource::draw(const TextEncoder& encoder) const
{
    // Options not set here keep their defaults from SchematicOptions.
    SchematicOptions options;
    options.version = data_->version;
    options.codePage = data_->codePage;
    options.encoder = encoder;
    std::vector<ProjectDrawing> drawings;
    for (const Sheet& sheet : data_->sheets) {
        drawings.push_back({sheet.file, drawSheet(options, sheet)});
    }
    return drawings;
}

} // namespace torvane::bench
