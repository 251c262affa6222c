// `torvane-cli terminals` run as a program on a generated drawing: the list printed in the order
// of the sheet, the terminal CSV, the diagram saved only with --write, and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "shell/atomic_file.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::TestDrawing;
namespace fs = std::filesystem;

namespace {

// A terminal block with a handle, so that --pick can name it.
std::string terminalWithHandle(const std::string& handle, double x, double y, const std::string& name)
{
    // Builds DXF group-code text for an INSERT of block INCIR1 on layer WIRE with handle `handle`
    // and the attributes-follow flag 66=1. One ATTRIB tagged NAME carries the terminal name, and a
    // SEQEND closes the entity. The ATTRIB gets handle+"1" and the SEQEND handle+"2". %g prints
    // whole coordinates without decimals, so x 30 becomes "30".
    char point[96];
    std::snprintf(point, sizeof point, " 10\n%g\n 20\n%g\n 30\n0\n", x, y);
    return "  0\nINSERT\n  5\n" + handle + "\n  8\nWIRE\n 66\n1\n  2\nINCIR1\n" + point + "  0\nATTRIB\n  5\n" +
           handle + "1\n  8\nWIRE\n" + point + " 40\n1\n  1\n" + name + "\n  2\nNAME\n 70\n0\n  0\nSEQEND\n  5\n" +
           handle + "2\n  8\nWIRE\n";
}

class TerminalsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(CliRunner::program()))
            GTEST_SKIP() << CliRunner::program() << " is not built";
        dir = runner.dir();
        drawing = dir / "strip.dxf";
        // The file order is A1 at x 30, A2 at x 10, A3 at x 20, so the expected order TB1, 端子台１,
        // X1-12 follows x and neither the file order nor the handles. A3's name is stored with \U+
        // escapes, and the output shows it decoded as 端子台１.
        writeFileAtomically(drawing, TestDrawing()
                                         .title("3")
                                         .raw(terminalWithHandle("A1", 30, 100, "X1-12"))
                                         .raw(terminalWithHandle("A2", 10, 100, "TB1"))
                                         .raw(terminalWithHandle("A3", 20, 100, "\\U+7AEF\\U+5B50\\U+53F0\\U+FF11"))
                                         .dxf());
    }

    // Runs `terminals` in the test's folder, without a terminal on stdin; returns the exit code.
    int run(const std::string& arguments)
    {
        // out and err keep the last run's streams for the assertions that follow.
        const CliResult r = runner.run("terminals " + arguments);
        out = r.out;
        err = r.err;
        return r.exitCode;
    }

    CliRunner runner;
    fs::path dir, drawing;
    std::string out, err;
};

TEST_F(TerminalsCommand, PrintsThePickedTerminalsInSheetOrder)
{
    // The rows follow x position, not the order of --pick. The two 記名 columns split each number,
    // e.g. 端子台１ into 端子台 and １, and X1-12 into X1- and 12, while TB1 stays whole in the first.
    ASSERT_EQ(run("--pick A1,A2,A3 strip.dxf"), 0) << err;
    EXPECT_EQ(out, "No.  シート  端子番号  記名１  記名２\n"
                   "1    3       TB1       TB1\n"
                   "2    3       端子台１  端子台  １\n"
                   "3    3       X1-12     X1-     12\n");
    // The terminal and selection counts go to stderr, which leaves stdout holding only the table.
    EXPECT_NE(err.find("端子数 = 3\n選択数 = 3\n"), std::string::npos) << err;

    ASSERT_EQ(run("--pick A1,A2,A3 --format json strip.dxf"), 0) << err;
    EXPECT_EQ(out, R"({
  "format": 1,
  "terminals": [
    {
      "row": 1,
      "sheet": "3",
      "number": "TB1",
      "line1": "TB1",
      "line2": "",
      "marked": false
    },
    {
      "row": 2,
      "sheet": "3",
      "number": "端子台１",
      "line1": "端子台",
      "line2": "１",
      "marked": false
    },
    {
      "row": 3,
      "sheet": "3",
      "number": "X1-12",
      "line1": "X1-",
      "line2": "12",
      "marked": false
    }
  ]
}
)");
}

TEST_F(TerminalsCommand, AnEmptyPickListsNoTerminal)
{
    // A window far from every terminal and a pick of A1 alone are both expected to select nothing
    // and to print an empty terminals array.
    for (const char* arguments :
         {"--window 500,500,600,600 --format json strip.dxf", "--pick A1 --format json strip.dxf"}) {
        ASSERT_EQ(run(arguments), 0) << arguments << "\n" << err;
        EXPECT_EQ(out, "{\n  \"format\": 1,\n  \"terminals\": []\n}\n") << arguments;
        EXPECT_NE(err.find("選択数 = 0\n"), std::string::npos) << arguments << "\n" << err;
    }
}

TEST_F(TerminalsCommand, WritesTheCsvAndSavesTheDiagramOnlyWithWrite)
{
    // The original bytes show that a run without --write leaves the drawing untouched, and that
    // the .bak made by --write holds them.
    const std::string original = readWholeFile(drawing);
    ASSERT_EQ(run("--window 0,90,40,110 --csv t.csv --diagram 100,50 strip.dxf"), 0) << err;
    // The first run uses the default CSV encoding and the second uses utf-8, so only the second
    // run's expected text can be read as characters. Each row ends in CRLF.
    EXPECT_EQ(readWholeFile(dir / "t.csv"), "TB1,,, 1\r\n\x92\x5b\x8e\x71\x91\xe4,\x82\x50,, 1\r\nX1-,12,, 1\r\n");
    EXPECT_EQ(readWholeFile(drawing), original);
    // Without --write the diagram only appears as a report on stderr, with the advice to pass
    // --write.
    EXPECT_NE(err.find("diagram: 3 boxes of 5 x 15"), std::string::npos) << err;
    EXPECT_NE(err.find("pass --write"), std::string::npos) << err;

    // t.csv already exists from the first run. The old.csv case in BadInput shows such a run
    // cancelling without an answer, which is why --force is given here.
    ASSERT_EQ(run("--window 0,90,40,110 --csv t.csv --force --encoding utf-8 --diagram 100,50 --write strip.dxf"), 0)
        << err;
    EXPECT_EQ(readWholeFile(dir / "t.csv"), "TB1,,, 1\r\n端子台,１,, 1\r\nX1-,12,, 1\r\n");
    // Saving with --write first keeps the previous drawing as strip.dxf.bak.
    EXPECT_EQ(readWholeFile(dir / "strip.dxf.bak"), original);
    // The saved drawing is read back through the engine, and its TEXT entities and polylines are
    // counted as the diagram's labels and boxes.
    engine::EmbeddedApplication app;
    app.open(drawing);
    const dxf::Drawing& saved = app.drawing(0);
    std::vector<std::string> texts;
    int boxes = 0;
    for (std::size_t e = 0; e < saved.entityCount(); ++e) {
        if (saved.entityKind(e) == dxf::EntityKind::Text)
            texts.push_back(saved.text(e).text);
        if (saved.entityKind(e) == dxf::EntityKind::Polyline || saved.entityKind(e) == dxf::EntityKind::LwPolyline)
            ++boxes;
    }
    // One box for each terminal, labelled in sheet order.
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"TB1", "端子台１", "X1-12"}));
}

TEST_F(TerminalsCommand, BadInput)
{
    // Exit 2 marks a bad command line, and exit 1 marks a failure while running: an unknown
    // handle, a missing or unreadable drawing, or a refused overwrite. Every case must leave
    // stdout empty.
    struct Case {
        const char* arguments;
        int exit;
        const char* message;
    };
    // old.csv exists, so the --csv old.csv case reaches the overwrite question. With stdin not a
    // terminal it is cancelled, and the final check confirms the file is unchanged.
    writeFileAtomically(dir / "old.csv", "old");
    // nan, -inf, 1e400 (beyond double range), Infinity and NaN must each be refused as window or
    // diagram numbers, and so must a --pick list with an empty item.
    for (const Case& c :
         {Case{"strip.dxf", 2, "--pick or --window"}, Case{"--pick A1 --window 0,0,1,1 strip.dxf", 2, "excludes"},
          Case{"--window 0,90,40 strip.dxf", 2, "X1,Y1,X2,Y2"},
          Case{"--pick A1,A2 --write strip.dxf", 2, "--write requires --diagram"},
          Case{"--pick A1,FF strip.dxf", 1, "strip.dxf: no entity with handle FF"},
          Case{"--pick A1,A2 --csv old.csv strip.dxf", 1, "--yes to answer Yes)\ncancelled\n"},
          Case{"--pick A1,A2 missing.dxf", 1, "missing.dxf"}, Case{"--pick A1,A2 .", 1, "."},
          Case{"--window 0,90,nan,110 strip.dxf", 2, "X1,Y1,X2,Y2"},
          Case{"--window=-inf,90,40,110 strip.dxf", 2, "X1,Y1,X2,Y2"},
          Case{"--window 0,90,1e400,110 strip.dxf", 2, "X1,Y1,X2,Y2"},
          Case{"--pick A1 --diagram Infinity,50 strip.dxf", 2, "X,Y"},
          Case{"--pick A1 --diagram 100,NaN strip.dxf", 2, "X,Y"}, Case{"--pick , strip.dxf", 2, "--pick"},
          Case{"--pick '' strip.dxf", 2, "--pick"}, Case{"--pick A1,,A2 strip.dxf", 2, "--pick"}}) {
        EXPECT_EQ(run(c.arguments), c.exit) << c.arguments << "\n" << err;
        EXPECT_EQ(out, "") << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << "\n" << err;
    }
    EXPECT_EQ(readWholeFile(dir / "old.csv"), "old");
}

} // namespace
