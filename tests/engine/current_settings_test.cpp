// Entities added through the CAD interface take the drawing's current settings, as the CAD does:
// layer ($CLAYER), colour ($CECOLOR) and, for texts, text style ($TEXTSTYLE). Checked with an
// independent reader, Debian's python3-ezdxf, which also writes the drawing (skipped without it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Writes the drawing (argument "write") or prints what the engine added (argument "read"):
// one line per polyline and text, "TYPE layer colour style".
constexpr const char* kScript = R"(import sys
import ezdxf
path = sys.argv[2]
if sys.argv[1] == "write":
    doc = ezdxf.new("R2010")
    doc.layers.add("WIRE", color=1)
    doc.styles.add("KANJI", font="romans.shx")
    doc.header["$CLAYER"] = "WIRE"
    doc.header["$CECOLOR"] = 3
    doc.header["$TEXTSTYLE"] = "KANJI"
    doc.modelspace().add_line((0, 0), (10, 0))
    doc.saveas(path)
else:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        print("audit errors")
    for e in doc.modelspace().query("LWPOLYLINE TEXT"):
        style = e.dxf.style if e.dxftype() == "TEXT" else "-"
        print(e.dxftype(), e.dxf.layer, e.dxf.color, style)
)";

bool ezdxfInstalled()
{
    return fs::exists(kPython) &&
           std::system((std::string(kPython) + " -c 'import ezdxf' > /dev/null 2>&1").c_str()) == 0;
}

// Runs the script with the mode and drawing; its output, or "failed".
std::string python(const fs::path& script, const char* mode, const fs::path& drawing, const fs::path& log)
{
    const std::string command = std::string(kPython) + " '" + script.string() + "' " + mode + " '" + drawing.string() +
                                "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream out;
    out << in.rdbuf();
    return status == 0 ? out.str() : "failed: " + out.str();
}

TEST(CurrentSettings, AddedEntitiesTakeTheCurrentLayerColourAndTextStyle)
{
    if (!ezdxfInstalled())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const fs::path folder = fs::path(TORVANE_BINARY_DIR) / "engine_current_settings";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path script = folder / "settings.py";
    std::ofstream(script) << kScript;
    const fs::path drawing = folder / "current.dxf";
    ASSERT_EQ(python(script, "write", drawing, folder / "write.log"), "");

    engine::EmbeddedApplication app;
    app.open(drawing);
    auto doc = app.activeDocument();
    auto space = doc->modelSpace();
    auto polyline = space->addPolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
    polyline->setClosed(true);
    auto text = space->addText("T", {1, 1, 0}, 2.5);
    EXPECT_EQ(polyline->layer(), "WIRE");
    ASSERT_TRUE(app.saveIfModified(0));

    EXPECT_EQ(python(script, "read", drawing, folder / "read.log"), "LWPOLYLINE WIRE 3 -\nTEXT WIRE 3 KANJI\n");
}

} // namespace
