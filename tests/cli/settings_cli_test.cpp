// Settings that are wrong stop torvane-cli with a message naming the file and the key: a named
// file that is not there, diagram sizes out of range, a colour or a pattern the filters cannot
// use. And what `settings` prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/relay_drawing.h"

using torvane::writeFileAtomically;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::RelayDrawing;
namespace fs = std::filesystem;

namespace {

class SettingsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        // The drawing holds R1's coil and one more R1 element, so each command has readable input
        // and the outcome of every case below depends on the settings alone.
        writeFileAtomically(runner.dir() / "sheet.dxf",
                            RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1", "11", "12").drawing.dxf());
    }

    CliRunner runner;
};

TEST_F(SettingsCli, WrongSettingsNameTheFileAndTheKey)
{
    struct Case {
        const char* settings; // the [Settei] lines of bad.ini
        const char* arguments;
        const char* message;
    };
    // Each case writes a new bad.ini holding one bad key. The run must exit 1, print nothing on
    // stdout and name both the key and bad.ini on stderr. The two size cases pass --diagram and
    // the others do not.
    for (const Case& c : {
             Case{"TBBOXH=0", "terminals --window 0,0,500,500 --diagram 10,10 sheet.dxf", "TBBOXH"},
             Case{"TBTXTW=5000", "terminals --window 0,0,500,500 --diagram 10,10 sheet.dxf", "TBTXTW"},
             Case{"WICO=", "wires --yes sheet.dxf", "(setting WICO in bad.ini)"},
             Case{"WICO=", "relays --yes sheet.dxf", "(setting WICO in bad.ini)"},
             Case{"TBLAY=[WIRE", "terminals --window 0,0,500,500 sheet.dxf", "(setting TBLAY in bad.ini)"},
             Case{"WILAY=W[", "wires --yes sheet.dxf", "(setting WILAY in bad.ini)"},
         }) {
        // The ini uses CRLF line ends under a [Settei] header. Rewriting the file in every round
        // replaces the previous case's bad key.
        writeFileAtomically(runner.dir() / "bad.ini", std::string("[Settei]\r\n") + c.settings + "\r\n");
        const CliResult r = runner.run(c.arguments, "bad.ini");
        EXPECT_EQ(r.exitCode, 1) << c.settings << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.settings;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.settings << "\n" << r.err;
        EXPECT_NE(r.err.find("bad.ini"), std::string::npos) << c.settings << "\n" << r.err;
    }
}

TEST_F(SettingsCli, ANamedSettingsFileMustExist)
{
    // Of these four commands, only info is expected to succeed with a settings file that does not
    // exist. The other three must exit 1 and name missing.ini.
    for (const char* arguments : {"wires --yes sheet.dxf", "relays --yes sheet.dxf", "info sheet.dxf", "settings"}) {
        const CliResult r = runner.run(arguments, "missing.ini");
        if (std::string(arguments) == "info sheet.dxf") {
            EXPECT_EQ(r.exitCode, 0) << "info reads no settings\n" << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << arguments << "\n" << r.err;
        EXPECT_NE(r.err.find("missing.ini"), std::string::npos) << arguments << "\n" << r.err;
    }
    // None of the failed runs may create the file it could not find.
    EXPECT_FALSE(fs::exists(runner.dir() / "missing.ini"));

    // settings --save creates a named settings file that does not exist yet. The plain settings
    // run after it reads that file back and must print newline-ended lines that include
    // RYSPEC=SPEC.
    const CliResult created = runner.run("settings --save", "new.ini");
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_TRUE(fs::exists(runner.dir() / "new.ini"));
    const CliResult shown = runner.run("settings", "new.ini");
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    ASSERT_FALSE(shown.out.empty());
    EXPECT_EQ(shown.out.back(), '\n');
    EXPECT_NE(shown.out.find("\nRYSPEC=SPEC\n"), std::string::npos) << shown.out;
}

} // namespace
