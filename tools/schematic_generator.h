// Synthetic control-panel schematics as ASCII DXF: the drawings the benchmarks load and scan, and
// the fixtures of tests that need a realistic sheet rather than a handful of lines.
//
// A sheet is a grid of rungs. Each rung is a row of wiring LINEs on layer "WIRE" (colour by
// layer): chains of 2-4 collinear lines joined end to end, broken by relay coils ("COIL1") and
// A/B contacts ("ACON1"/"BCON1"); T-branches hang below the rung with a junction mark ("CMARK")
// on the joint; vertical jumpers cross the rung, most without a mark (two nets), some with one
// (one net), with continuation texts ("/3.5") at their ends. Each column of rungs hangs between
// two rails drawn as a designer draws them, P24 on the left and N24 on the right: one vertical
// line each, a junction mark on every joint but the lowest (a corner), the rail's number above
// its highest rung; a rung not fed from a rail starts or ends at a terminal, and every branch
// ends at a terminal. Every net carries one wire-number block ("SENBAN", layer "SENBAN",
// attribute SENBAN) inserted on one of its lines with its drawing above a horizontal wire (left
// of a vertical one), except a few nets that end at one terminal and are named by it. Terminals
// ("INCIR1"/"OUTCIR1", attributes NAME and NAME1) sit at those line ends; contacts mark their two
// connection points with constant attribute definitions on layer "ORG_SYM". Each sheet has a
// title block ("TITLE" on layer "TITLE", attribute ZSHEET = the sheet number), a border, column
// headings, notes and a few motor symbols. The limits enclose the sheets.
//
// Output is deterministic for the options (the generator has its own random source), depends
// only on the standard library, and is read by other programs (ezdxf audits it clean).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::bench {

enum class DxfVersion {
    R12,   // AC1009
    R2000, // AC1015
    R2004, // AC1018
    R2007, // AC1021: texts in UTF-8 from here on
    R2010, // AC1024
    R2013, // AC1027
    R2018, // AC1032
};

// "AC1024" and so on.
std::string_view acadVersionString(DxfVersion version);
// "R2010" and so on.
std::string_view dxfVersionName(DxfVersion version);
// "R12", "R2000", "R2010" (also "AC1009" ...), case-insensitive; empty when unknown.
std::optional<DxfVersion> parseDxfVersion(std::string_view text);

// Turns a UTF-8 text into the bytes of the drawing's code page (for drawings before R2007).
using TextEncoder = std::function<std::string(std::string_view utf8)>;

struct SchematicOptions {
    DxfVersion version = DxfVersion::R2010;
    // Sheets in the drawing, side by side from left to right (generateProject: one per drawing).
    int sheets = 1;
    // Wiring lines per sheet; rungs are added until a sheet has at least this many.
    int linesPerSheet = 1500;
    std::uint64_t seed = 1;
    // The number written into the title block of the first sheet; the next sheets count up.
    int firstSheetNumber = 1;
    // $DWGCODEPAGE. Before R2007 the texts are written in it: through `encoder` when one is
    // given, else with every non-ASCII character as a \U+XXXX escape. From R2007 on texts are
    // UTF-8 and the encoder is not used.
    std::string codePage = "ANSI_1252";
    TextEncoder encoder;
    bool crlf = false; // line ends CR LF (as AutoCAD writes them) instead of LF
};

// One electrical net as drawn (what a wire-number scan of the sheet should find).
struct NetInfo {
    int sheet = 0;                      // sheet number
    std::string wireNumber;             // the SENBAN value; empty for a net named only by its terminals
    int lines = 0;                      // wiring lines of the net
    int marks = 0;                      // junction marks on the net
    std::vector<std::string> terminals; // NAME + NAME1 of the terminals at its line ends
};

struct SchematicInfo {
    int sheets = 0;
    int lines = 0;         // wiring LINEs on layer WIRE
    int junctionMarks = 0; // CMARK inserts
    int wireNumbers = 0;   // SENBAN inserts
    int terminals = 0;     // INCIR1/OUTCIR1 inserts
    int coils = 0;
    int aContacts = 0;
    int bContacts = 0;
    int crossingsWithoutMark = 0;
    // Model-space entities as a CAD counts them (an INSERT with its attributes is one; a
    // POLYLINE with its vertices is one), and the same by DXF type name.
    std::size_t entities = 0;
    std::map<std::string, std::size_t, std::less<>> entitiesByType;
    // Entity records written into ENTITIES, with ATTRIB, VERTEX and SEQEND.
    std::size_t records = 0;
    double limMinX = 0.0, limMinY = 0.0, limMaxX = 0.0, limMaxY = 0.0;
    std::vector<NetInfo> nets; // in drawing order
};

struct GeneratedDrawing {
    std::string dxf;
    SchematicInfo info;
};

// All sheets in one drawing.
GeneratedDrawing generateSchematic(const SchematicOptions& options);
std::string generateSchematicDxf(const SchematicOptions& options);

// One drawing per sheet (options.sheets of them), each at the origin with its own limits, its
// own sheet number and its own random stream derived from the seed.
std::vector<GeneratedDrawing> generateProject(const SchematicOptions& options);

// The drawing sizes the load benchmarks compare: about 2k, 20k and 200k model-space entities
// (1, 10 and 100 sheets).
enum class SizePreset { Small, Medium, Large };

std::string_view sizePresetName(SizePreset preset); // "2k", "20k", "200k"
std::optional<SizePreset> parseSizePreset(std::string_view name);
SchematicOptions presetOptions(SizePreset preset, DxfVersion version = DxfVersion::R2010);

} // namespace torvane::bench
