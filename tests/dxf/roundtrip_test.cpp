// An unedited drawing is written back byte for byte: line ends, padding, comments, unknown
// sections, objects and tags included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/atomic_file.h"

namespace torvane::dxf {
namespace {

using test::DxfText;

TEST(DxfRoundTrip, UneditedDrawingsComeBackIdentical)
{
    // Must come back byte for byte: a 999 comment before the first section, a section this engine
    // does not know, numbers padded as "0.10000" and " 1e3", a proxy entity with binary data, and
    // xdata ending in spaces.
    const DxfText drawing =
        DxfText()
            .tags({{999, "written by hand"}})
            .section("HEADER")
            .tags({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FF"}})
            .endsec()
            .section("MYSECTION")
            .tags({{1, "kept"}, {1071, "42"}})
            .endsec()
            .section("ENTITIES")
            .tags({{0, "LINE"}, {5, "20"}, {8, "0"}, {10, "0.10000"}, {20, " 1e3"}, {11, "1"}, {21, "1"}})
            .tags({{0, "ACAD_PROXY_ENTITY"}, {5, "21"}, {8, "0"}, {90, "499"}, {310, "00FF"}})
            .tags({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {1001, "APP"}, {1000, "x  "}})
            .endsec()
            .section("OBJECTS")
            .tags({{0, "DICTIONARY"}, {5, "C"}})
            .endsec()
            .eof();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The same drawing with CR LF line ends, plus minimal files with unpadded group codes, text
    // after EOF, and no final line end.
    const Case cases[] = {
        {"LF", drawing.str()},
        {"CR LF", drawing.crlf()},
        {"unpadded codes, trailing text after EOF", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n\njunk"},
        {"no final line end", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = Drawing::readBytes(c.bytes, "roundtrip.dxf");
        // Reading alone must leave the drawing unmodified.
        EXPECT_FALSE(loaded->modified());
        EXPECT_EQ(loaded->writeBytes(), c.bytes);
    }
}

// The seed drawings of the reader's fuzzer hold a bit of every entity kind.
TEST(DxfRoundTrip, FixtureDrawings)
{
    // Found through the source folder set at compile time.
    const std::filesystem::path folder = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/fixtures/dxf";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const auto drawing = Drawing::readFile(entry.path());
        EXPECT_EQ(drawing->writeBytes(), readWholeFile(entry.path()));
        for (std::size_t i = 0; i < drawing->entityCount(); ++i) {
            // Every entity in a fixture must have non-empty bounds.
            EXPECT_FALSE(drawing->entityBounds(i).empty()) << drawing->entityType(i);
        }
        ++files;
    }
    // At least two fixtures, so a folder with one file or none fails.
    EXPECT_GE(files, 2);
}

// Every sample drawing LibreCAD ships (Debian package librecad-data) loads and writes back
// unchanged.
TEST(DxfRoundTrip, LibreCadSampleDrawings)
{
    // Where the Debian package installs its data.
    const std::filesystem::path root = "/usr/share/librecad";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(root)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            // Lower-cases the extension so that .DXF matches too; the cast to unsigned char keeps
            // std::tolower defined for bytes above 127.
            for (char& c : extension) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (entry.is_regular_file() && extension == ".dxf") {
                files.push_back(entry.path());
            }
        }
    }
    // Skipped, not failed, when no sample drawing is found.
    if (files.empty()) {
        GTEST_SKIP() << "librecad-data is not installed";
    }
    std::size_t entities = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        try {
            const auto drawing = Drawing::readFile(file);
            // EXPECT_TRUE on == reports a mismatch without printing both whole files, as EXPECT_EQ
            // would.
            EXPECT_TRUE(drawing->writeBytes() == readWholeFile(file));
            entities += drawing->entityCount();
            for (std::size_t i = 0; i < drawing->entityCount(); ++i) {
                geom::Shape shape;
                // Each entity's shape is built only to check that drawing it throws nothing.
                drawing->appendShape(i, shape);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    // The samples together must hold at least one entity.
    EXPECT_GT(entities, 0u);
}

} // namespace
} // namespace torvane::dxf
