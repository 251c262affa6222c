// The synthetic schematics that benchmarks and tests rely on: deterministic, of the promised
// size, structurally sound DXF (handles, owners, encodings), drawn so that the nets a wire-number
// scan would find are the nets the generator reports, and readable by an independent program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tools/iconv_encoder.h"
#include "tools/schematic_generator.h"

namespace torvane::bench {
namespace {

// --- A minimal reader of the generated text ---------------------------------------------------

struct Record {
    // The section named by the last SECTION record read. The SECTION record itself gets the name
    // before it, and ENDSEC the name of the section it closes.
    std::string section;
    std::string type;
    std::vector<std::pair<int, std::string>> tags; // after the type tag

    // Returns the value of the nth tag with this code, counting from 0; nth only drops on matching
    // codes, so value(10, 1) is the second 10 tag. The result is empty when there is no such tag.
    std::string value(int code, int nth = 0) const
    {
        for (const auto& [c, v] : tags) {
            if (c == code && nth-- == 0) {
                return v;
            }
        }
        return {};
    }
    // std::stod throws when the tag is missing, since value then returns an empty string.
    double number(int code) const { return std::stod(value(code)); }
};

// Reads the text as pairs of code and value lines. A group code 0 starts a new record and every
// other pair goes to the last one, so pairs before the first 0 are dropped.
std::vector<Record> records(const std::string& dxf)
{
    std::istringstream in(dxf);
    std::vector<Record> out;
    std::string code;
    std::string value;
    std::string section;
    while (std::getline(in, code) && std::getline(in, value)) {
        // CRLF output leaves '\r' on each value line. stoi on the code stops before it, but a
        // value compared as text would not match.
        if (!value.empty() && value.back() == '\r') {
            value.pop_back();
        }
        const int c = std::stoi(code);
        if (c == 0) {
            out.push_back({section, value, {}});
        } else if (!out.empty()) {
            // The section name comes from the 2 tag of a SECTION record, so it is only set after
            // that record was pushed.
            if (c == 2 && out.back().type == "SECTION") {
                section = value;
            }
            out.back().tags.emplace_back(c, value);
        }
    }
    return out;
}

// These records belong to the INSERT or POLYLINE before them, so they count as records but not
// among the entities by type.
bool ownedRecord(const std::string& type)
{
    return type == "ATTRIB" || type == "SEQEND" || type == "VERTEX";
}

// One sheet of 300 lines by default; all other options keep their defaults, including the seed.
SchematicOptions small(DxfVersion version, int sheets = 1, int lines = 300)
{
    SchematicOptions options;
    options.version = version;
    options.sheets = sheets;
    options.linesPerSheet = lines;
    return options;
}

std::string headerValue(const std::vector<Record>& recs, std::string_view name, int code)
{
    // recs.at(0) throws on an empty list instead of reading past it.
    const auto& header = recs.at(0); // SECTION HEADER holds every variable as its tags
    // A header variable is a 9 tag holding its name, followed by its value tags. Only the tag
    // right after the name is read, and only when its code matches, so "$LIMMIN" with code 10
    // gives the x of the lower limit.
    for (std::size_t i = 0; i + 1 < header.tags.size(); ++i) {
        if (header.tags[i].first == 9 && header.tags[i].second == name && header.tags[i + 1].first == code) {
            return header.tags[i + 1].second;
        }
    }
    return {};
}

// The value of `tag` among the ATTRIBs that follow the first INSERT of `block`.
std::string attribute(const std::vector<Record>& recs, std::string_view block, std::string_view tag)
{
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].section == "ENTITIES" && recs[i].type == "INSERT" && recs[i].value(2) == block) {
            // The ATTRIBs of an INSERT follow it directly, so the scan stops at the first other
            // record. If that INSERT lacks the tag, later INSERTs of the block are tried.
            for (std::size_t j = i + 1; j < recs.size() && recs[j].type == "ATTRIB"; ++j) {
                if (recs[j].value(2) == tag) {
                    return recs[j].value(1);
                }
            }
        }
    }
    return {};
}

TEST(SchematicGenerator, SameOptionsGiveSameBytesAndAnotherSeedOthers)
{
    const auto options = small(DxfVersion::R2010, 2);
    // Generating twice from equal options must give identical bytes; in the second comparison only
    // the seed differs.
    EXPECT_EQ(generateSchematicDxf(options), generateSchematicDxf(options));
    auto reseeded = options;
    reseeded.seed = 2;
    EXPECT_NE(generateSchematicDxf(options), generateSchematicDxf(reseeded));
}

TEST(SchematicGenerator, PresetsHaveAboutTheirEntityCountAndTheTextHoldsThem)
{
    for (const auto& [preset, expected] : {std::pair{SizePreset::Small, 2000.0}, {SizePreset::Medium, 20000.0}}) {
        SCOPED_TRACE(std::string(sizePresetName(preset)));
        const auto drawing = generateSchematic(presetOptions(preset));
        // The entity count may be off by up to 10 %, so 2000 ± 200 for Small.
        EXPECT_NEAR(static_cast<double>(drawing.info.entities), expected, expected * 0.1);

        std::map<std::string, std::size_t, std::less<>> byType;
        std::size_t all = 0;
        for (const auto& r : records(drawing.dxf)) {
            // The ENDSEC of ENTITIES and the SECTION record after it both carry "ENTITIES" as
            // their section, so they are left out by type.
            if (r.section == "ENTITIES" && r.type != "ENDSEC" && r.type != "SECTION") {
                ++all;
                // all also counts ATTRIB, SEQEND and VERTEX records; byType does not.
                if (!ownedRecord(r.type)) {
                    ++byType[r.type];
                }
            }
        }
        EXPECT_EQ(byType, drawing.info.entitiesByType);
        EXPECT_EQ(all, drawing.info.records);
        EXPECT_EQ(byType["LINE"], static_cast<std::size_t>(drawing.info.lines)); // every LINE is a wire
    }
    EXPECT_EQ(presetOptions(SizePreset::Large).sheets, 100); // 100 sheets like the 2k one
    // parseSizePreset returns a false value for a name it does not know.
    EXPECT_EQ(parseSizePreset("200K"), SizePreset::Large);
    EXPECT_FALSE(parseSizePreset("2m"));
}

TEST(SchematicGenerator, HandlesAreUniqueAndEveryOwnerExists)
{
    for (DxfVersion version : {DxfVersion::R12, DxfVersion::R2000, DxfVersion::R2010}) {
        SCOPED_TRACE(std::string(dxfVersionName(version)));
        const auto recs = records(generateSchematicDxf(small(version)));
        // $HANDSEED is read as hexadecimal, and every handle must lie below it.
        const auto seed = std::stoul(headerValue(recs, "$HANDSEED", 5), nullptr, 16);
        std::set<unsigned long> handles;
        for (const auto& r : recs) {
            for (const auto& [code, value] : r.tags) {
                // Codes 5 and 105 carry a record's own handle; SECTION records are skipped.
                if ((code == 5 || code == 105) && r.type != "SECTION") {
                    const auto h = std::stoul(value, nullptr, 16);
                    EXPECT_TRUE(handles.insert(h).second) << "handle " << value << " twice";
                    EXPECT_LT(h, seed);
                }
            }
        }
        // More than 100 handles are required, so the check cannot pass on an almost empty file.
        EXPECT_GT(handles.size(), 100U);
        for (const auto& r : recs) {
            for (const auto& [code, value] : r.tags) {
                // Codes 330, 340 and 350 point at other objects; each must be 0 or a handle
                // collected above.
                if (code == 330 || code == 340 || code == 350) {
                    const auto h = std::stoul(value, nullptr, 16);
                    EXPECT_TRUE(h == 0 || handles.count(h) == 1) << r.type << " points to missing " << value;
                }
            }
        }
    }
}

// --- Nets as a wire-number scan would trace them ------------------------------------------------

struct Pt {
    double x, y;
};

double distance(Pt a, Pt b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line through a and b and clamps the parameter to the segment. p = (5, 1), a
// = (0, 0), b = (10, 0) gives t = 0.5 and distance 1, while p = (12, 0) clamps to b and gives 2.
double distanceToSegment(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

struct UnionFind {
    std::vector<std::size_t> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    // Compresses the path on each lookup by pointing every visited entry straight at the root.
    std::size_t find(std::size_t a) { return parent[a] == a ? a : parent[a] = find(parent[a]); }
    // Hangs a's root under b's root, without ranks.
    void join(std::size_t a, std::size_t b) { parent[find(a)] = find(b); }
};

TEST(SchematicGenerator, NetsDrawnAreTheNetsReported)
{
    // Lines join end to end (within 0.1) and through junction marks; a wire-number block belongs
    // to the net whose line holds its insertion point (|d1 + d2 - L| < 0.1).
    const auto drawing = generateSchematic(small(DxfVersion::R2010, 2, 500));
    const auto recs = records(drawing.dxf);
    std::vector<std::pair<Pt, Pt>> lines;
    std::vector<Pt> marks;
    std::vector<std::pair<Pt, std::string>> numbers;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const auto& r = recs[i];
        if (r.section != "ENTITIES") {
            continue;
        }
        if (r.type == "LINE") {
            // Every LINE in ENTITIES must be on layer WIRE, or the test stops.
            ASSERT_EQ(r.value(8), "WIRE");
            lines.push_back({{r.number(10), r.number(20)}, {r.number(11), r.number(21)}});
        } else if (r.type == "INSERT" && r.value(2) == "CMARK") {
            marks.push_back({r.number(10), r.number(20)});
        } else if (r.type == "INSERT" && r.value(2) == "SENBAN") {
            // The first record after a SENBAN insert must be its SENBAN attribute, whose text
            // (code 1) is the wire number.
            ASSERT_EQ(recs[i + 1].value(2), "SENBAN");
            numbers.push_back({{r.number(10), r.number(20)}, recs[i + 1].value(1)});
        }
    }

    UnionFind nets(lines.size());
    // Keys are coordinates times 10, rounded, so (30.04, 10) becomes (300, 100); ends that round
    // alike are joined.
    std::map<std::pair<long, long>, std::vector<std::size_t>> ends; // line ends on a 0.1 grid
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (Pt p : {lines[i].first, lines[i].second}) {
            ends[{std::lround(p.x * 10), std::lround(p.y * 10)}].push_back(i);
        }
    }
    for (const auto& [at, members] : ends) {
        // Two ends meeting is a plain joint; a third end needs a junction mark.
        EXPECT_LE(members.size(), 2U) << "three line ends meet without a mark";
        for (std::size_t m : members) {
            nets.join(members[0], m);
        }
    }
    std::vector<std::vector<std::size_t>> onMark(marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each mark joins every line passing within 0.1 of it, at the line's end or anywhere
            // along it.
            if (distanceToSegment(marks[k], lines[i].first, lines[i].second) <= 0.1) {
                onMark[k].push_back(i);
                nets.join(onMark[k][0], i);
            }
        }
        // Fewer than two lines means the mark joins nothing.
        EXPECT_GE(onMark[k].size(), 2U) << "a mark that joins nothing";
    }

    struct Net {
        int lines = 0;
        int marks = 0;
        std::vector<std::string> numbers;
    };
    std::map<std::size_t, Net> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ++found[nets.find(i)].lines;
    }
    for (const auto& on : onMark) {
        ++found[nets.find(on[0])].marks;
    }
    for (const auto& [at, text] : numbers) {
        std::set<std::size_t> owners;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& [a, b] = lines[i];
            // By the triangle inequality the sum equals the length only on the segment: at = (20,
            // 10) on (10, 10)-(30, 10) gives 10 + 10 - 20 = 0. A point where lines of one net meet
            // lies on several lines but still on one net.
            if (std::abs(distance(at, a) + distance(at, b) - distance(a, b)) < 0.1) {
                owners.insert(nets.find(i));
            }
        }
        ASSERT_EQ(owners.size(), 1U) << "wire number " << text << " is not on exactly one net";
        found[*owners.begin()].numbers.push_back(text);
    }

    using Summary = std::tuple<std::string, int, int>;
    std::vector<Summary> drawn;
    for (const auto& [root, net] : found) {
        // A net drawn with two wire numbers fails here.
        ASSERT_LE(net.numbers.size(), 1U);
        drawn.emplace_back(net.numbers.empty() ? "" : net.numbers[0], net.lines, net.marks);
    }
    std::vector<Summary> reported;
    for (const auto& net : drawing.info.nets) {
        reported.emplace_back(net.wireNumber, net.lines, net.marks);
        if (net.wireNumber.empty()) {
            EXPECT_FALSE(net.terminals.empty()) << "a net with neither wire number nor terminal";
        }
    }
    // Nets are found in root order and reported in generator order, so both sides are sorted
    // before the multisets are compared.
    std::sort(drawn.begin(), drawn.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(drawn, reported);

    // The features the scans' edge cases need are all there.
    const auto& info = drawing.info;
    EXPECT_GT(info.crossingsWithoutMark, 0);
    EXPECT_GT(info.coils, 0);
    EXPECT_GT(info.aContacts, 0);
    EXPECT_GT(info.bContacts, 0);
    std::map<std::string, int> uses;
    for (const auto& net : info.nets) {
        ++uses[net.wireNumber];
    }
    EXPECT_GT(uses.count(""), 0U); // nets named by their terminals
    // At least two entries of uses, the empty number included, must be shared by more than one
    // net.
    EXPECT_GT(std::count_if(uses.begin(), uses.end(), [](const auto& u) { return u.second > 1; }), 1);
}

TEST(SchematicGenerator, ProjectGivesOneDrawingPerSheetWithItsNumberAndLimits)
{
    auto options = small(DxfVersion::R2010, 3);
    // Sheets are numbered from 5, so the k-th drawing must show 5 + k in its title block.
    options.firstSheetNumber = 5;
    const auto project = generateProject(options);
    const auto together = generateSchematic(options);
    ASSERT_EQ(project.size(), 3U);
    for (std::size_t k = 0; k < project.size(); ++k) {
        SCOPED_TRACE(k);
        const auto recs = records(project[k].dxf);
        const int sheet = 5 + static_cast<int>(k);
        EXPECT_EQ(attribute(recs, "TITLE", "ZSHEET"), std::to_string(sheet));
        EXPECT_EQ(headerValue(recs, "$LIMMIN", 10), "0.0");
        // Each separate sheet starts at 0 and ends at its own reported limit.
        EXPECT_EQ(std::stod(headerValue(recs, "$LIMMAX", 10)), project[k].info.limMaxX);
        // The same sheet as in the side-by-side drawing, only moved.
        std::vector<std::string> alone;
        std::vector<std::string> besides;
        for (const auto& net : project[k].info.nets) {
            alone.push_back(net.wireNumber);
        }
        for (const auto& net : together.info.nets) {
            if (net.sheet == sheet) {
                besides.push_back(net.wireNumber);
            }
        }
        // The nets of a separate sheet must match, in order, the nets the combined drawing reports
        // for that sheet number.
        EXPECT_EQ(alone, besides);
    }
    // The combined drawing must be more than three times as wide as the first separate sheet, as
    // its sheets are placed beside one another.
    EXPECT_GT(together.info.limMaxX, 3 * project[0].info.limMaxX);
}

TEST(SchematicGenerator, TextsFollowTheVersionAndCodePage)
{
    // The title block's drawing name is "制御回路図 1".
    const std::string utf8 = "\xE5\x88\xB6\xE5\xBE\xA1\xE5\x9B\x9E\xE8\xB7\xAF\xE5\x9B\xB3 1";
    // The expected bytes when the same name goes through the ANSI_932 encoder.
    const std::string sjis = "\x90\xA7\x8C\xE4\x89\xF1\x98\x48\x90\x7D 1";
    auto japanese = small(DxfVersion::R2000);
    japanese.codePage = "ANSI_932";
    japanese.encoder = makeIconvEncoder(iconvNameForCodePage("ANSI_932"));
    struct Case {
        const char* name;
        SchematicOptions options;
        std::string codePage;
        std::string title;
    };
    // R2010 writes UTF-8 and still declares ANSI_1252. R12, and R2000 without an encoder, write
    // \U+ escapes. R2000 with the ANSI_932 encoder writes encoded bytes and declares ANSI_932.
    const std::vector<Case> cases{
        {"R2010 UTF-8", small(DxfVersion::R2010), "ANSI_1252", utf8},
        {"R2000 escapes", small(DxfVersion::R2000), "ANSI_1252", "\\U+5236\\U+5FA1\\U+56DE\\U+8DEF\\U+56F3 1"},
        {"R2000 Shift_JIS", japanese, "ANSI_932", sjis},
        {"R12 escapes", small(DxfVersion::R12), "ANSI_1252", "\\U+5236\\U+5FA1\\U+56DE\\U+8DEF\\U+56F3 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto recs = records(generateSchematicDxf(c.options));
        EXPECT_EQ(headerValue(recs, "$ACADVER", 1), acadVersionString(c.options.version));
        EXPECT_EQ(headerValue(recs, "$DWGCODEPAGE", 3), c.codePage);
        EXPECT_EQ(attribute(recs, "TITLE", "DWGNAME"), c.title);
    }
}

// --- Read by an independent implementation --------------------------------------------------------

constexpr const char* kPython = "/usr/bin/python3";

TEST(SchematicGenerator, EzdxfReadsAndAuditsEveryVersion)
{
    // The test is skipped, not failed, when python3 cannot import ezdxf.
    if (std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << kPython << " has no ezdxf";
    }
    // The process id in the folder name keeps concurrent runs apart.
    const auto folder = std::filesystem::temp_directory_path() / ("torvane-generator-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto script = folder / "audit.py";
    // The script prints seven space-separated fields: audit errors, audit fixes, model-space
    // entities, WIRE lines, SENBAN inserts, the ZSHEET text, and whether DWGNAME reads as the
    // expected name.
    std::ofstream(script)
        << "import sys, ezdxf\n"
           "doc = ezdxf.readfile(sys.argv[1])\n"
           "auditor = doc.audit()\n"
           "msp = doc.modelspace()\n"
           "title = msp.query('INSERT[name==\"TITLE\"]').first\n"
           "print(len(auditor.errors), len(auditor.fixes), len(msp),\n"
           "      len(msp.query('LINE[layer==\"WIRE\"]')), len(msp.query('INSERT[name==\"SENBAN\"]')),\n"
           "      title.get_attrib_text('ZSHEET'), title.get_attrib_text('DWGNAME') == "
           "'\\u5236\\u5fa1\\u56de\\u8def\\u56f3 1')\n";

    auto japanese = small(DxfVersion::R2000);
    japanese.codePage = "ANSI_932";
    japanese.encoder = makeIconvEncoder("CP932");
    japanese.crlf = true;
    struct Case {
        const char* name;
        SchematicOptions options;
        bool titleReadable; // R12 keeps \U+ escapes as written: ezdxf shows them unresolved
    };
    for (const auto& c : {Case{"R12", small(DxfVersion::R12), false}, Case{"R2000_932", japanese, true},
                          Case{"R2010", small(DxfVersion::R2010, 2), true}}) {
        SCOPED_TRACE(c.name);
        const auto drawing = generateSchematic(c.options);
        const auto file = folder / (std::string(c.name) + ".dxf");
        std::ofstream(file, std::ios::binary) << drawing.dxf;
        const std::string command = std::string(kPython) + " " + script.string() + " " + file.string();
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::array<char, 512> buffer{};
        // A single fread of at most 511 bytes, which leaves room for the closing zero.
        const std::string output(buffer.data(), std::fread(buffer.data(), 1, buffer.size() - 1, pipe));
        // A nonzero exit, for example from a read error in ezdxf, fails the case and shows what
        // was printed.
        ASSERT_EQ(pclose(pipe), 0) << output;

        std::istringstream fields(output);
        // errors and fixes start at 1, so output that cannot be read as numbers does not pass as
        // zero.
        std::size_t errors = 1, fixes = 1, entities = 0, wires = 0, wireNumbers = 0;
        std::string sheet, titleMatches;
        fields >> errors >> fixes >> entities >> wires >> wireNumbers >> sheet >> titleMatches;
        EXPECT_EQ(errors, 0U) << output;
        if (c.options.version != DxfVersion::R12) {
            // ezdxf re-creates the SEQEND of polylines inside R12 blocks and lists that as a fix.
            EXPECT_EQ(fixes, 0U) << output;
        }
        EXPECT_EQ(entities, drawing.info.entities);
        EXPECT_EQ(wires, static_cast<std::size_t>(drawing.info.lines));
        EXPECT_EQ(wireNumbers, static_cast<std::size_t>(drawing.info.wireNumbers));
        // No case sets firstSheetNumber, and each case's first TITLE insert must show sheet 1,
        // including the two-sheet R2010 case.
        EXPECT_EQ(sheet, "1");
        if (c.titleReadable) {
            EXPECT_EQ(titleMatches, "True");
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace torvane::bench
