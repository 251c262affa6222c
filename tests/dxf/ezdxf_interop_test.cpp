// Interoperability with an independent implementation, Debian's python3-ezdxf: drawings it
// writes (R12, R2000 in code page ANSI_932, R2010) read correctly here, and what this engine
// writes after edits passes its audit and shows the edits. Skipped when ezdxf is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dxf/drawing.h"
#include "shell/atomic_file.h"

namespace torvane::dxf {
namespace {

namespace fs = std::filesystem;

// Debian's interpreter, which has the Debian package; another python3 on PATH may not.
constexpr const char* kPython = "/usr/bin/python3";

// Built once from the source folder given at compile time; the script has a write mode that
// creates the three drawings and a check mode that audits an edited one.
const fs::path& script()
{
    static const fs::path path = fs::path(TORVANE_SOURCE_DIR) / "tests/dxf/ezdxf_interop.py";
    return path;
}

// Wraps text in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and a path or a Japanese value reaches the script as
// one argument.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Runs a command; its output goes to `log`.
int run(const std::string& command, const fs::path& log)
{
    const int status = std::system((command + " > " + quoted(log.string()) + " 2>&1").c_str());
    // Folds the wait status of std::system into an exit code: 0 on success, -1 when no shell could
    // run, the process's exit code from the high byte (exit 3 gives status 768, and 768 >> 8 is
    // 3), and 1 when that byte is 0 but the status is not, as for a process ended by a signal.
    return status == 0 ? 0 : (status == -1 ? -1 : (status >> 8 != 0 ? status >> 8 : 1));
}

bool ezdxfInstalled()
{
    // The interpreter must exist and must import the module; if either fails, the test is skipped
    // rather than failed.
    return fs::exists(kPython) &&
           std::system((std::string(kPython) + " -c 'import ezdxf' > /dev/null 2>&1").c_str()) == 0;
}

// Scans in drawing order and returns the first match; nullopt when no entity has the kind.
std::optional<std::size_t> firstOfKind(const Drawing& drawing, EntityKind kind)
{
    for (std::size_t i = 0; i < drawing.entityCount(); ++i) {
        if (drawing.entityKind(i) == kind) {
            return i;
        }
    }
    return std::nullopt;
}

TEST(DxfInterop, EzdxfDrawingsReadHereAndOurEditsPassItsAudit)
{
    if (!ezdxfInstalled()) {
        GTEST_SKIP() << "python3-ezdxf is not installed";
    }
    // Emptied first so that a file left by an earlier run can never be read as this run's output.
    const fs::path folder = fs::path(TORVANE_BINARY_DIR) / "dxf_interop";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The script writes the three drawings into the folder; its log is printed only when it exits
    // non-zero.
    ASSERT_EQ(run(std::string(kPython) + " " + quoted(script().string()) + " write " + quoted(folder.string()),
                  folder / "write.log"),
              0)
        << readWholeFile(folder / "write.log");

    struct Case {
        const char* file;
        const char* version;
        const char* encoding;
        bool japanese;
    };
    // One case per drawing the script wrote, with the version code and code page this engine must
    // report; only the R12 file in CP1252 is checked without Japanese names.
    for (const Case& c : {Case{"r12.dxf", "AC1009", "CP1252", false}, Case{"r2000_932.dxf", "AC1015", "CP932", true},
                          Case{"r2010.dxf", "AC1024", "UTF-8", true}}) {
        SCOPED_TRACE(c.file);
        const auto drawing = Drawing::readFile(folder / c.file);
        EXPECT_EQ(drawing->version(), c.version);
        EXPECT_EQ(drawing->encoding(), c.encoding);

        // Layers as written.
        const auto term = drawing->findLayer("TERM");
        ASSERT_TRUE(term);
        EXPECT_TRUE(drawing->layer(*term).locked());
        // HIDDEN's index is dereferenced unchecked, so the script must write that layer.
        EXPECT_FALSE(drawing->layer(*drawing->findLayer("HIDDEN")).on());
        if (c.japanese) {
            EXPECT_TRUE(drawing->findLayer("配線"));
        }

        // Entities in drawing order: LINE, INSERT with its attribute, TEXT, polyline, CIRCLE.
        ASSERT_EQ(drawing->entityCount(), 5u);
        EXPECT_EQ(drawing->entityType(0), "LINE");
        EXPECT_EQ(drawing->line(0).end, (Vec3{100, 0, 0}));
        EXPECT_EQ(drawing->entityLayer(0), "WIRE");
        const InsertData insert = drawing->insert(1);
        EXPECT_EQ(insert.blockName, "TERM");
        EXPECT_EQ(insert.insertion, (Vec3{10, 20, 0}));
        ASSERT_EQ(insert.attributeCount, 1u);
        EXPECT_EQ(drawing->attribute(1, 0).tag, "NO");
        EXPECT_EQ(drawing->attribute(1, 0).value, c.japanese ? "端子1" : "T-1");
        EXPECT_EQ(drawing->text(2).text, c.japanese ? "配線番号" : "ABC");
        EXPECT_EQ(drawing->entityLayer(2), c.japanese ? "配線" : "WIRE");
        // R12 has no LWPOLYLINE entity, so in that file the same shape comes back as an old-style
        // POLYLINE.
        EXPECT_EQ(drawing->entityKind(3), c.japanese ? EntityKind::LwPolyline : EntityKind::Polyline);
        EXPECT_EQ(drawing->entityBounds(4).min, (geom::Vec2{45, 45}));
        const auto constants = drawing->constantAttributes(*insert.block);
        ASSERT_EQ(constants.size(), 1u);
        EXPECT_EQ(constants[0].layer, "ORG_SYM");
        // Writing without edits must reproduce ezdxf's bytes exactly.
        EXPECT_EQ(drawing->writeBytes(), readWholeFile(folder / c.file));

        // Edits, saved, then read and audited by ezdxf.
        const std::string value = c.japanese ? "端子２０ä" : "T-20";
        const std::string text = c.japanese ? "盤ä€" : "NEW";
        // One edit of each kind: an attribute value, a layer flag, a new polyline, new text and a
        // copied insert.
        drawing->setAttributeValue(1, 0, value);
        drawing->setLayerLocked(*term, false);
        drawing->addLwPolyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
        const std::size_t added = drawing->addText(text, {5, 5, 0}, 2.5);
        // With alignment 1 the text is placed by its alignment point rather than its insertion
        // point, so that point is set to the same spot.
        drawing->setTextHorizontalAlignment(added, 1);
        drawing->setTextAlignmentPoint(added, {5, 5, 0});
        // The INSERT at index 1 is found again by kind; the copy is moved by (30, 0), so insertion
        // (10, 20) becomes (40, 20).
        const std::size_t copy = drawing->copyEntity(*firstOfKind(*drawing, EntityKind::Insert), 30, 0);
        EXPECT_EQ(drawing->insert(copy).insertion, (Vec3{40, 20, 0}));
        const fs::path edited = folder / (std::string("edited_") + c.file);
        drawing->save(edited);
        // One log per case, printed on failure; the check mode gets the edited file plus the value
        // and the text it must find there.
        const fs::path log = folder / (std::string(c.file) + ".log");
        EXPECT_EQ(run(std::string(kPython) + " " + quoted(script().string()) + " check " + quoted(edited.string()) +
                          " " + quoted(value) + " " + quoted(text),
                      log),
                  0)
            << readWholeFile(log);
    }
}

} // namespace
} // namespace torvane::dxf
