// Small DXF drawings written in code for the tests: tags joined into ASCII DXF text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace torvane::dxf::test {

using Tags = std::initializer_list<std::pair<int, std::string_view>>;

class DxfText {
public:
    DxfText& tag(int code, std::string_view value)
    {
        std::string codeText = std::to_string(code);
        if (codeText.size() < 3) {
            codeText.insert(0, 3 - codeText.size(), ' ');
        }
        text_ += codeText + "\n" + std::string(value) + "\n";
        return *this;
    }
    DxfText& tags(Tags list)
    {
        for (const auto& [code, value] : list) {
            tag(code, value);
        }
        return *this;
    }
    DxfText& section(std::string_view name) { return tag(0, "SECTION").tag(2, name); }
    DxfText& endsec() { return tag(0, "ENDSEC"); }
    DxfText& eof() { return tag(0, "EOF"); }
    // A LAYER table with the given (name, colour, flags) records.
    DxfText& layers(std::initializer_list<std::tuple<std::string_view, int, int>> list)
    {
        section("TABLES").tag(0, "TABLE").tag(2, "LAYER").tag(70, std::to_string(list.size()));
        for (const auto& [name, colour, flags] : list) {
            tag(0, "LAYER").tag(2, name).tag(70, std::to_string(flags)).tag(62, std::to_string(colour));
            tag(6, "CONTINUOUS");
        }
        return tag(0, "ENDTAB").endsec();
    }
    std::string str() const { return text_; }
    std::string crlf() const
    {
        std::string out;
        for (const char c : text_) {
            if (c == '\n') {
                out += '\r';
            }
            out += c;
        }
        return out;
    }

private:
    std::string text_;
};

// The 1-based number of the first line that reads `marker`; -1 when none does.
inline std::int64_t lineOf(const std::string& text, std::string_view marker)
{
    std::int64_t line = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (std::string_view(text).substr(start, end - start) == marker) {
            return line;
        }
        start = end + 1;
        ++line;
    }
    return -1;
}

// Blocks named B0 ... B<count-1>, each inserting the next, each reference marked "link <i>" in
// its extended data; the last one inserts `last`.
inline std::string blockChain(int count, std::string_view last)
{
    DxfText text;
    for (int i = 0; i < count; ++i) {
        const std::string next = i + 1 < count ? "B" + std::to_string(i + 1) : std::string(last);
        text.tags({{0, "BLOCK"}, {2, "B" + std::to_string(i)}, {10, "0"}, {20, "0"}, {70, "0"}});
        text.tags({{0, "INSERT"}, {2, next}, {10, "1"}, {20, "0"}, {1000, "link " + std::to_string(i)}});
        text.tags({{0, "ENDBLK"}});
    }
    return text.str();
}

// An R12 drawing: optional header tags, blocks text and entities text (tags without the section
// framing), and a LAYER table with "0" and the given extra layers.
inline std::string r12Drawing(std::string_view entities, std::string_view blocks = {}, std::string_view header = {})
{
    DxfText text;
    text.section("HEADER").tag(9, "$ACADVER").tag(1, "AC1009");
    std::string out = text.str();
    out += header;
    DxfText rest;
    rest.endsec().layers({{"0", 7, 0}, {"WIRE", 1, 0}, {"OFF", -3, 0}, {"FROZEN", 4, 1}, {"LOCKED", 5, 4}});
    out += rest.str();
    out += DxfText().section("BLOCKS").str();
    out += blocks;
    out += DxfText().endsec().section("ENTITIES").str();
    out += entities;
    out += DxfText().endsec().eof().str();
    return out;
}

// An R2000 drawing with handles: $HANDSEED 100, $CLAYER "WIRE", layers "0" and "WIRE", the
// model-space block record (handle 1F) and the given entities.
inline std::string r2000Drawing(std::string_view entities, std::string_view blocks = {})
{
    DxfText text;
    text.section("HEADER")
        .tags({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}})
        .tags({{9, "$HANDSEED"}, {5, "100"}, {9, "$CLAYER"}, {8, "WIRE"}})
        .endsec()
        .section("TABLES")
        .tags({{0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {100, "AcDbSymbolTable"}, {70, "2"}})
        .tags({{0, "LAYER"}, {5, "10"}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}})
        .tags({{2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}})
        .tags({{0, "LAYER"}, {5, "11"}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}})
        .tags({{2, "WIRE"}, {62, "1"}, {6, "CONTINUOUS"}})
        .tags({{0, "ENDTAB"}})
        .tags({{0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {100, "AcDbSymbolTable"}, {70, "1"}})
        .tags({{0, "BLOCK_RECORD"}, {5, "1F"}, {330, "1"}, {100, "AcDbSymbolTableRecord"}})
        .tags({{100, "AcDbBlockTableRecord"}, {2, "*Model_Space"}})
        .tags({{0, "ENDTAB"}})
        .endsec()
        .section("BLOCKS");
    std::string out = text.str();
    out += blocks;
    out += DxfText().endsec().section("ENTITIES").str();
    out += entities;
    out += DxfText().endsec().eof().str();
    return out;
}

} // namespace torvane::dxf::test
