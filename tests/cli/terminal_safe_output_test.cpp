// Texts from a drawing printed by `torvane-cli`: a table, `info` and error messages show control
// characters escaped, and a table cuts very long cells; CSV and JSON output keep the whole text; a CSV file's texts
// that the file cannot hold as they are come with warnings naming their rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::TestDrawing;
namespace fs = std::filesystem;

namespace {

class TerminalSafeOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This fixture skips when the program is not built, where SettingsCli fails its assertion
        // instead.
        if (!fs::exists(CliRunner::program()))
            GTEST_SKIP() << CliRunner::program() << " is not built";
    }

    // The odd name is placed at x 10 and TB2 at x 20, both at y 100, so the window 0,90 to
    // 5000,110 encloses both terminals.
    CliResult terminals(const std::string& name, const std::string& arguments)
    {
        writeFileAtomically(runner.dir() / "odd.dxf",
                            TestDrawing().title("1").terminal(10, 100, name).terminal(20, 100, "TB2").dxf());
        return runner.run("terminals --window 0,90,5000,110 " + arguments + " odd.dxf");
    }

    CliRunner runner;
};

TEST_F(TerminalSafeOutput, ControlCharactersAreEscapedInTables)
{
    // raw is the text written into the drawing and shown is what the table must print: each
    // control byte becomes \x followed by two hex digits (ESC gives \x1b, BEL gives \x07, DEL
    // gives \x7f). The literal "1" is split off so that it is not read as part of the hex escape
    // before it.
    const struct {
        const char* name;
        std::string raw;
        std::string shown;
    } cases[] = {
        {"escape sequence", "TB\x1b[2J1", "TB\\x1b[2J1"},
        {"bell and delete",
         "T\aB\x7f"
         "1",
         "T\\x07B\\x7f"
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult table = terminals(c.raw, "");
        ASSERT_EQ(table.exitCode, 0) << table.err;
        EXPECT_NE(table.out.find(c.shown), std::string::npos) << table.out;
        EXPECT_EQ(table.out.find(c.raw), std::string::npos);
        // DEL (0x7f) passes this byte check, so the failed search for raw above is what catches an
        // unescaped DEL. UTF-8 bytes read as unsigned are at least 0x80 and also pass.
        for (const char ch : table.out)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
    }
}

TEST_F(TerminalSafeOutput, InfoAndErrorMessagesEscapeControlCharacters)
{
    writeFileAtomically(runner.dir() / "odd.dxf",
                        TestDrawing().layer("W\x1b[2JIRE").line(0, 0, 10, 0, "W\x1b[2JIRE").dxf());
    const CliResult info = runner.run("info odd.dxf");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("W\\x1b[2JIRE"), std::string::npos) << info.out;
    // The file name with the ESC in it does not exist, so the error message that repeats it must
    // show the escape sequence instead.
    const CliResult missing = runner.run("info 'no\x1b[2Jne.dxf'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no\\x1b[2Jne.dxf"), std::string::npos) << missing.err;
    for (const CliResult* r : {&info, &missing})
        for (const char ch : r->out + r->err)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
}

TEST_F(TerminalSafeOutput, LongCellsAreCutInTablesOnly)
{
    // The name is 242 characters long. The table cell must end in 197 sevens followed by U+2026
    // (UTF-8 E2 80 A6), and must never contain 200 sevens in a row.
    const std::string name = "TB" + std::string(240, '7');
    const CliResult table = terminals(name, "");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out.find(name), std::string::npos);
    EXPECT_NE(table.out.find(std::string(197, '7') + "\xE2\x80\xA6"), std::string::npos);
    EXPECT_EQ(table.out.find(std::string(200, '7')), std::string::npos);
    // CSV and JSON output must contain all 242 characters of the name.
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const CliResult whole = terminals(name, std::string("--format ") + format);
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_NE(whole.out.find(name), std::string::npos);
    }
}

TEST_F(TerminalSafeOutput, CsvTextsTheFileCannotHoldAreWarnedOnStderr)
{
    // The second terminal's text holds both a comma and an ESC. Ordered by x it becomes row 2, the
    // row the warning must name.
    writeFileAtomically(runner.dir() / "odd.dxf", TestDrawing()
                                                      .title("1")
                                                      .terminal(10, 100, "TB1")
                                                      .terminal(20, 100,
                                                                "X,\x1b"
                                                                "Y1")
                                                      .dxf());
    const CliResult r = runner.run("terminals --window 0,90,40,110 --csv t.csv odd.dxf");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: row 2: terminal text \"X,\\x1b\" holds a comma"), std::string::npos) << r.err;
    // The warning must come before the "wrote t.csv" line on stderr.
    EXPECT_LT(r.err.find("warning: row 2"), r.err.find("wrote t.csv"));
}

} // namespace
