// --bricscad (the drawings open in a running BricsCAD) on a build without the automation client,
// and the options it excludes: every misuse is a usage error (exit 2) that says what to give,
// before any drawing is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/test_drawing.h"

using torvane::testing::CliResult;
using torvane::testing::CliRunner;
namespace fs = std::filesystem;

namespace {

// Runs each misuse of --bricscad, and of the options tied to it, against a build without the
// automation client. Every case must end with exit code 2, print nothing on standard output, and
// have the case's message somewhere in standard error. A sheet.dxf is written first so that the
// cases naming a drawing meet a real file. Afterwards that file must match what was written byte
// for byte and have no backup, even though several cases pass --write.
TEST(BricscadOption, MisuseIsAUsageErrorNamingWhatToGive)
{
    CliRunner runner;
    if (!fs::exists(CliRunner::program()))
        GTEST_SKIP() << CliRunner::program() << " is not built";
    const std::string sheet = torvane::testing::TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "1").dxf();
    torvane::writeFileAtomically(runner.dir() / "sheet.dxf", sheet);
    struct Case {
        const char* arguments;
        const char* message;
    };
    // Messages are matched as substrings, so "excludes" stands for any exclusion message whatever
    // options it names, and "X,Y" only checks that the message for --diagram here shows that form.
    const Case cases[] = {
        {"wires --yes --bricscad", "wires: --bricscad needs the Windows build"},
        {"relays --yes --bricscad --write", "relays: --bricscad needs the Windows build"},
        {"terminals --bricscad --diagram pick", "terminals: --bricscad needs the Windows build"},
        {"wires --yes --bricscad --explain", "--bricscad excludes --explain"},
        {"check --bricscad", "check: --bricscad needs the Windows build"},
        {"check --bricscad --format json sheet.dxf", "excludes"},
        {"check --call-counts sheet.dxf", "--call-counts requires --bricscad"},
        {"check --format csv", "check: give the drawings (DXF files) or --bricscad"},
        {"wires --yes --bricscad sheet.dxf", "excludes"},
        {"relays --yes --bricscad sheet.dxf", "excludes"},
        {"terminals --bricscad sheet.dxf", "excludes"},
        {"terminals --bricscad --pick A1", "excludes"},
        {"terminals --bricscad --window 0,0,1,1", "excludes"},
        {"relays --yes --bricscad --write --force", "excludes"},
        {"wires --yes --call-counts sheet.dxf", "--call-counts requires --bricscad"},
        {"wires --yes", "wires: give the drawings (DXF files) or --bricscad"},
        {"relays --yes --write", "relays: give the drawings (DXF files) or --bricscad"},
        {"terminals --window 0,0,1,1", "terminals: give the drawings (DXF files) or --bricscad"},
        {"terminals --pick A1 --diagram pick sheet.dxf", "terminals: --diagram pick needs --bricscad"},
        {"terminals --pick A1 --diagram here sheet.dxf", "X,Y"},
    };
    for (const Case& c : cases) {
        const CliResult r = runner.run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
    }
    // This is checked once, after all cases: had any case read or written the drawing before
    // refusing, its bytes or a sheet.dxf.bak would show it.
    EXPECT_EQ(torvane::readWholeFile(runner.dir() / "sheet.dxf"), sheet);
    EXPECT_FALSE(fs::exists(runner.dir() / "sheet.dxf.bak"));
}

} // namespace
