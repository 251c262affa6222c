// What torvane-cli prints reaches its reader whole and safe: a list that cannot be written to
// standard output is an error, and names from the command line or a drawing never carry raw
// control characters to the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/relay_drawing.h"

using torvane::readWholeFile;
using torvane::writeFileAtomically;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::RelayDrawing;
namespace fs = std::filesystem;

namespace {

class PrintedOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        sheet = RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1", "11", "12").drawing.dxf();
        writeFileAtomically(runner.dir() / "sheet.dxf", sheet);
    }

    CliRunner runner;
    std::string sheet;
};

#ifndef _WIN32
// A full disk behind standard output: every command fails naming it, and a command that would
// write drawings after its list writes none.
TEST_F(PrintedOutput, AListThatCannotBeWrittenIsAnError)
{
    for (const std::string arguments :
         {"wires --yes --format json sheet.dxf", "wires --yes sheet.dxf", "relays --yes sheet.dxf",
          "relays --yes --format csv --write sheet.dxf", "terminals --window 0,0,420,297 sheet.dxf", "info sheet.dxf",
          "check sheet.dxf", "settings"}) {
        const CliResult r = runner.runWithOutputTo(arguments, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << arguments << "\n" << r.err;
        EXPECT_NE(r.err.find("cannot write standard output: No space left on device"), std::string::npos)
            << arguments << "\n"
            << r.err;
    }
    EXPECT_EQ(readWholeFile(runner.dir() / "sheet.dxf"), sheet);
    EXPECT_FALSE(fs::exists(runner.dir() / "sheet.dxf.bak"));
}

// Names with an escape sequence or a line break are shown escaped where a command reports what
// it did, as in its error messages.
TEST_F(PrintedOutput, NamesOnTheSuccessPathAreEscaped)
{
    const std::string name = "red\x1b[31m\nsheet.dxf";
    fs::rename(runner.dir() / "sheet.dxf", runner.dir() / name);
    const CliResult write = runner.run("relays --yes --write '" + name + "'");
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_NE(write.err.find("wrote red\\x1b[31m\\nsheet.dxf ("), std::string::npos) << write.err;
    EXPECT_NE(write.err.find("  red\\x1b[31m\\nsheet.dxf: coil R1"), std::string::npos) << write.err;
    const CliResult info = runner.run("info '" + name + "'");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out.rfind("red\\x1b[31m\\nsheet.dxf\n", 0), 0u) << info.out;
    for (const CliResult& r : {write, info})
        EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.out << r.err;
}
#endif

} // namespace
