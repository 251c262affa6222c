// The terminal arrangement diagram drawn by the embedded engine, read back from the drawing; and
// once more from the saved file by an independent DXF reader (Debian's python3-ezdxf).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "cad/support/fake_cad.h"
#include "commands/connection_prelude.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "scripted/scripted_host.h"
#include "shell/atomic_file.h"
#include "support/cad_readback.h"
#include "support/cad_under_test.h"
#include "support/test_drawing.h"
#include "terminals/arrangement_diagram.h"

using namespace torvane;
using torvane::testing::TestDrawing;
namespace fs = std::filesystem;

namespace {

// Row 0 is left alone, and each number goes into the TerminalNumber column one row lower, so three
// numbers make a four-row grid with the numbers in rows 1 to 3.
TextGrid terminalList(const std::vector<std::string>& numbers)
{
    TextGrid grid;
    layOutTerminalList(grid);
    grid.setRowCount(static_cast<int>(numbers.size()) + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        grid.setCell(static_cast<int>(i) + 1, TerminalNumber, numbers[i]);
    return grid;
}

// A drawn box as the CAD reports it: the extents of a polyline. (Its vertices and closing are
// read from the saved file below.)
using DrawnBox = cad::Extents;

// The box expected around centre (x, y), h wide and w high.
DrawnBox boxAround(double x, double y, double h, double w)
{
    // h is the extent along X and w the extent along Y, each split evenly about the centre:
    // boxAround(100, 50, 5, 15) spans 97.5 to 102.5 in X and 42.5 to 57.5 in Y, with z 0 at both
    // corners.
    return {{x - h / 2, y - w / 2, 0}, {x + h / 2, y + w / 2, 0}};
}

// Only X and Y of the two corners are compared, each within 1e-9, so rounding in the reported
// extents does not fail a test and z is never checked.
void expectBox(const DrawnBox& actual, const DrawnBox& expected)
{
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-9);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-9);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-9);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-9);
}

// Members are built in declaration order, and the code needs that order: the application takes the
// port's address and the CAD wrapper takes the application. The constructor opens the drawing
// first and then records how many entities it already holds, so a test can tell whether a run
// added any.
struct Diagram {
    engine::ScriptedPort port;
    engine::EmbeddedApplication app{&port};
    torvane::testing::CadUnderTest cad{app};
    ScriptedHost host;
    Settings settings;
    TextGrid grid;
    std::size_t entitiesBefore = 0;

    Diagram(const TestDrawing& drawing, const std::vector<std::string>& numbers) : grid(terminalList(numbers))
    {
        drawing.openIn(app);
        entitiesBefore = entityCount();
    }

    DiagramOutcome run(std::optional<cad::Point> point)
    {
        // Each run queues exactly one answer for the point prompt before drawing, and std::nullopt
        // stands for a pick that yields no point; only the outcome of the result is returned.
        port.pointPicks.push_back(point);
        return drawTerminalDiagram(cad.connector(), settings, host, grid).outcome;
    }

    // The entities of the drawing, read through the CAD.
    std::size_t entityCount() { return torvane::testing::selectAll(*cad.application().activeDocument()).size(); }

    std::vector<DrawnBox> boxes()
    {
        // Group code 0 selects by entity type, so both polyline kinds are accepted; each box is
        // then reported only by its extents, in selection order.
        cad::Filter polylines;
        polylines.add(0, "LWPOLYLINE,POLYLINE");
        std::vector<DrawnBox> out;
        for (const auto& entity : torvane::testing::selectAll(*cad.application().activeDocument(), polylines))
            out.push_back(entity->extents());
        return out;
    }

    // The texts' properties, which the CAD interface does not read back, from the drawing model.
    std::vector<dxf::TextData> texts() const
    {
        // Drawing 0 is the one opened by the constructor; texts are collected in entity order,
        // which the tests take to be the order of the rows.
        const dxf::Drawing& d = app.drawing(0);
        std::vector<dxf::TextData> out;
        for (std::size_t e = 0; e < d.entityCount(); ++e)
            if (d.entityKind(e) == dxf::EntityKind::Text)
                out.push_back(d.text(e));
        return out;
    }
};

TEST(ArrangementDiagram, DrawsAStripOfBoxesWithUprightTextsFromThePickedPoint)
{
    // With DIMSCALE 1 and default settings each box is 5 along X and 15 along Y, and box k is
    // centred at x = 100 + 5k, so three touching boxes run from 97.5 to 112.5.
    Diagram d(TestDrawing().dimScale(1), {"X1-12", "TB2", "101,102"});
    EXPECT_EQ(d.run(cad::Point{100, 50, 0}), DiagramOutcome::Drawn);

    const std::vector<DrawnBox> boxes = d.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("box " + std::to_string(k));
        expectBox(boxes[k], boxAround(100 + 5.0 * static_cast<double>(k), 50, 5, 15));
    }

    const std::vector<dxf::TextData> texts = d.texts();
    ASSERT_EQ(texts.size(), 3u);
    const char* numbers[] = {"X1-12", "TB2", "101,102"};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("text " + std::to_string(k));
        const dxf::TextData& t = texts[k];
        const double x = 100 + 5.0 * static_cast<double>(k);
        EXPECT_EQ(t.text, numbers[k]);
        // Insertion and alignment point are both the box centre; horizontal 1 and vertical 2 are
        // the DXF codes for centred, middle-aligned text.
        EXPECT_EQ(t.insertion, (dxf::Vec3{x, 50, 0}));
        EXPECT_EQ(t.alignment, (dxf::Vec3{x, 50, 0}));
        EXPECT_DOUBLE_EQ(t.height, 2.5);
        EXPECT_DOUBLE_EQ(t.widthFactor, 0.8);
        EXPECT_DOUBLE_EQ(t.rotation, std::numbers::pi / 2);
        EXPECT_EQ(t.horizontal, 1) << "centre";
        EXPECT_EQ(t.vertical, 2) << "middle";
    }
    // Exactly one point prompt is issued, and the CAD window and the host each come to front once.
    EXPECT_EQ(d.port.prompts, (std::vector<std::string>{"作成点を指示 : "}));
    EXPECT_EQ(d.host.cadToFront, 1);
    EXPECT_EQ(d.host.toFront, 1);
    EXPECT_TRUE(d.host.messages.empty());
    EXPECT_TRUE(d.app.drawing(0).modified());
}

TEST(ArrangementDiagram, DimscaleScalesTheBoxesAndTheTextHeightButNotTheWidthFactor)
{
    struct Case {
        const char* name;
        TestDrawing drawing;
        double scale;
    };
    // A header without DIMSCALE and a DIMSCALE of 0 both behave like 1; only the last case scales,
    // giving boxes 50 by 150 and text 25 high.
    const std::vector<Case> cases{{"no DIMSCALE in the header", TestDrawing(), 1},
                                  {"DIMSCALE 0 counts as 1", TestDrawing().dimScale(0), 1},
                                  {"DIMSCALE 1", TestDrawing().dimScale(1), 1},
                                  {"DIMSCALE 10", TestDrawing().dimScale(10), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diagram d(c.drawing, {"T1", "", "T3"});
        ASSERT_EQ(d.run(cad::Point{-20, 7.5, 0}), DiagramOutcome::Drawn);
        // h is both the box size along X and the step between centres: for DIMSCALE 10 the centres
        // are at -20, 30 and 80.
        const double h = 5 * c.scale;
        const std::vector<DrawnBox> boxes = d.boxes();
        ASSERT_EQ(boxes.size(), 3u) << "the blank row keeps its box";
        for (std::size_t k = 0; k < 3; ++k)
            expectBox(boxes[k], boxAround(-20 + h * static_cast<double>(k), 7.5, h, 15 * c.scale));
        const std::vector<dxf::TextData> texts = d.texts();
        ASSERT_EQ(texts.size(), 2u) << "no text for the blank row";
        EXPECT_EQ(texts[0].alignment, (dxf::Vec3{-20, 7.5, 0}));
        // The blank middle row gets a box but no text, so the second text sits at the third box's
        // centre, -20 + 2h.
        EXPECT_EQ(texts[1].alignment, (dxf::Vec3{-20 + 2 * h, 7.5, 0})) << "the box after the blank keeps its place";
        for (const dxf::TextData& t : texts) {
            EXPECT_DOUBLE_EQ(t.height, 2.5 * c.scale);
            EXPECT_DOUBLE_EQ(t.widthFactor, 0.8);
        }
    }
}

TEST(ArrangementDiagram, TheSizesComeFromTheSettings)
{
    Diagram d(TestDrawing().dimScale(2), {"A", "B"});
    // diagramBoxHeight sets the size along X and diagramBoxWidth the size along Y; with DIMSCALE 2
    // the boxes are 8 by 20, so box 1 is centred at 0 + 8 = 8.
    d.settings.diagramBoxHeight = 4;
    d.settings.diagramBoxWidth = 10;
    d.settings.diagramTextHeight = 3;
    d.settings.diagramTextWidth = 0.6;
    ASSERT_EQ(d.run(cad::Point{0, 0, 0}), DiagramOutcome::Drawn);
    const std::vector<DrawnBox> boxes = d.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    expectBox(boxes[1], boxAround(8, 0, 8, 20));
    ASSERT_EQ(d.texts().size(), 2u);
    // The text height scales to 3 × 2 = 6, while the width factor 0.6 is used as given.
    EXPECT_DOUBLE_EQ(d.texts()[1].height, 6);
    EXPECT_DOUBLE_EQ(d.texts()[1].widthFactor, 0.6);
    EXPECT_DOUBLE_EQ(d.settings.diagramBoxHeight, 4) << "the settings are not changed";
}

TEST(ArrangementDiagram, OneRowAsksForThePointAndDrawsNothing)
{
    // One number makes a grid with a single terminal row; the point is still asked for, then
    // nothing is drawn and no message appears.
    Diagram d(TestDrawing(), {"T1"});
    EXPECT_EQ(d.run(cad::Point{0, 0, 0}), DiagramOutcome::NothingToDraw);
    EXPECT_EQ(d.port.prompts.size(), 1u);
    EXPECT_EQ(d.entityCount(), d.entitiesBefore);
    EXPECT_TRUE(d.host.messages.empty());
    EXPECT_EQ(d.host.toFront, 1);
}

TEST(ArrangementDiagram, ACancelledPickShowsErrorAndDrawsNothing)
{
    Diagram d(TestDrawing(), {"T1", "T2"});
    // A pick with no point fails with a single ERROR message, adds no entity and leaves the
    // drawing unmodified, yet the host still comes to front once.
    EXPECT_EQ(d.run(std::nullopt), DiagramOutcome::Failed);
    EXPECT_EQ(d.host.messages, (std::vector<std::string>{"ERROR"}));
    EXPECT_EQ(d.entityCount(), d.entitiesBefore);
    EXPECT_FALSE(d.app.drawing(0).modified());
    EXPECT_EQ(d.host.toFront, 1);
}

TEST(ArrangementDiagram, AFailureWhileDrawingKeepsWhatWasDrawn)
{
    // The engine refuses an array of more than 100000 copies.
    Diagram d(TestDrawing(), {});
    // Of the 100002 rows only row 1 holds a number, so the strip needs 100001 boxes.
    d.grid.setRowCount(100002);
    d.grid.setCell(1, TerminalNumber, "T1");
    EXPECT_EQ(d.run(cad::Point{0, 0, 0}), DiagramOutcome::Failed);
    EXPECT_EQ(d.host.messages, (std::vector<std::string>{"ERROR"}));
    // The failure comes after the first box and before any text, and what was drawn is not
    // removed.
    EXPECT_EQ(d.boxes().size(), 1u) << "the first box stays";
    EXPECT_TRUE(d.texts().empty());
    EXPECT_EQ(d.host.toFront, 1);
}

TEST(ArrangementDiagram, AFailureBeforeThePickIsNotCaught)
{
    fake::FakeApplication app; // its DIMSCALE is not a number
    app.documents_.push_back(std::make_shared<fake::FakeDocumentData>());
    FixedConnector connector(app);
    ScriptedHost host;
    const TextGrid grid = terminalList({"T1", "T2"});
    // The CadError raised before the pick passes out of drawTerminalDiagram uncaught, with no
    // message shown and both front counters left at 0.
    EXPECT_THROW(drawTerminalDiagram(connector, Settings{}, host, grid), CadError);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.toFront, 0);
    EXPECT_EQ(host.cadToFront, 0);
}

// A connector that never connects: it reports Unsupported through the out parameter and returns
// null.
class NoCad : public CadConnector {
public:
    cad::Application* connect(ConnectionFailure& failure) override
    {
        failure = ConnectionFailure::Unsupported;
        return nullptr;
    }
};

TEST(ArrangementDiagram, NoCadShowsThePreludesMessage)
{
    NoCad connector;
    ScriptedHost host;
    EXPECT_EQ(drawTerminalDiagram(connector, Settings{}, host, terminalList({"T1", "T2"})).outcome,
              DiagramOutcome::NotConnected);
    EXPECT_EQ(host.messages, (std::vector<std::string>{UnsupportedCadMessage}));
}

// Reads the diagram back from the saved file with ezdxf: one line per model-space entity.
constexpr const char* ReadBackScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def num(v):
    return "%.6f" % v
for e in doc.modelspace():
    t = e.dxftype()
    if t in ("POLYLINE", "LWPOLYLINE"):
        points = [p for p in e.points()] if t == "POLYLINE" else [p for p in e.vertices()]
        print(t, "closed" if e.is_closed else "open", " ".join(num(p[0]) + "," + num(p[1]) for p in points))
    elif t == "TEXT":
        d = e.dxf
        print(t, repr(d.text), "insert", num(d.insert[0]), num(d.insert[1]), "align", num(d.align_point[0]),
              num(d.align_point[1]), "height", num(d.height), "rotation", num(d.rotation), "width", num(d.width),
              "halign", d.halign, "valign", d.valign)
    else:
        print(t)
)";

TEST(ArrangementDiagram, AnIndependentReaderSeesTheDiagramInTheSavedDrawing)
{
    // std::system returns non-zero when python3 is absent or cannot import ezdxf, and the test is
    // then skipped rather than failed.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed";

    // The directory name carries the run's random seed; it is emptied first so that files left by
    // an earlier run with the same seed cannot interfere.
    const fs::path dir = fs::temp_directory_path() /
                         ("torvane-diagram-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "strip.dxf";
    // The drawing has DIMSCALE 10, so every size in the expected output is ten times the default.
    writeFileAtomically(file, TestDrawing().dimScale(10).dxf());
    writeFileAtomically(dir / "read_back.py", ReadBackScript);

    engine::ScriptedPort port;
    port.pointPicks = {cad::Point{100, 50, 0}};
    engine::EmbeddedApplication app(&port);
    app.open(file);
    FixedConnector connector(app);
    ScriptedHost host;
    ASSERT_EQ(drawTerminalDiagram(connector, Settings{}, host, terminalList({"X1-12", "", "TB3"})).outcome,
              DiagramOutcome::Drawn);
    // Saving succeeds because drawing 0 was modified by the draw, and the previous file is kept
    // beside it with a .bak suffix.
    ASSERT_TRUE(app.saveIfModified(0));
    EXPECT_TRUE(fs::exists(dir / "strip.dxf.bak"));

    const fs::path out = dir / "out.txt";
    // Paths are single-quoted for the shell, and stderr joins stdout in out.txt so a Python
    // traceback shows in the failure message below.
    const std::string command = "/usr/bin/python3 '" + (dir / "read_back.py").string() + "' '" + file.string() +
                                "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string lines = readWholeFile(out);
    ASSERT_EQ(status, 0) << lines;
    // ezdxf reads each box as a closed POLYLINE of four vertices, top-left first and then
    // clockwise: box 0 is centred at (100, 50) and spans 75 to 125 by -25 to 125. The blank row
    // again has a box but no text, and the rotation comes back as 90 degrees, the pi / 2 radians
    // of the model.
    EXPECT_EQ(
        lines,
        "POLYLINE closed 75.000000,125.000000 125.000000,125.000000 125.000000,-25.000000 75.000000,-25.000000\n"
        "POLYLINE closed 125.000000,125.000000 175.000000,125.000000 175.000000,-25.000000 125.000000,-25.000000\n"
        "POLYLINE closed 175.000000,125.000000 225.000000,125.000000 225.000000,-25.000000 175.000000,-25.000000\n"
        "TEXT 'X1-12' insert 100.000000 50.000000 align 100.000000 50.000000 height 25.000000 rotation "
        "90.000000 width 0.800000 halign 1 valign 2\n"
        "TEXT 'TB3' insert 200.000000 50.000000 align 200.000000 50.000000 height 25.000000 rotation "
        "90.000000 width 0.800000 halign 1 valign 2\n");
    fs::remove_all(dir);
}

} // namespace
