// `torvane-cli relays` run as a program on generated drawings: what it prints, what it writes
// (only with --write, only the drawings that change) and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/relay_drawing.h"

using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::RelayDrawing;
namespace fs = std::filesystem;

namespace {

using torvane::readWholeFile;

void writeAll(const fs::path& path, const std::string& bytes)
{
    torvane::writeFileAtomically(path, bytes);
}

class RelaysCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        dir_ = runner_.dir();
        // R1's TYPE and TYPE1 attributes join into MY2-DC24. Its a contact 13–C1 and b contact
        // 17–C1 share C1 and count as one c contact, so 3 a and 2 b become 2a,1b,1c with a total
        // of 4, as RelayTable shows.
        sheet1_ = RelayDrawing("1")
                      .coil(20, 200, "R1", "", {{"TYPE", "MY2"}, {"TYPE1", "-DC24"}})
                      .a(50, 100, "R1", "11", "12")
                      .a(70, 100, "R1", "13", "C1")
                      .a(90, 100, "R1", "15", "16")
                      .b(110, 100, "R1", "17", "C1")
                      .b(130, 100, "R1", "19", "20")
                      .coil(40, 200, "R2", "(1a)")
                      .a(150, 100, "R2")
                      .drawing.dxf();
        // R3's coil already says (1b), but the b contact belongs to K5, which has no coil. So R3's
        // count becomes 0 and its SPEC (), while K5 is listed with the sheet *2.
        sheet2_ = RelayDrawing("2").coil(20, 200, "R3", "(1b)").b(50, 100, "K5").drawing.dxf();
        writeAll(dir_ / "sheet1.dxf", sheet1_);
        writeAll(dir_ / "sheet2.dxf", sheet2_);
    }

    // Runs `relays` in the test folder with the default settings; stdin is not a terminal.
    CliResult run(const std::string& arguments) { return runner_.run("relays " + arguments); }

    CliRunner runner_;
    fs::path dir_;
    std::string sheet1_, sheet2_;
};

const char* const RelayTable = "No.  シート  リレー名  A接点  B接点  A + B  C接点  合計  TYPE      内訳\n"
                               "4    *2      K5               1      1             1               1b\n"
                               "1    1       R1        3      2      5      1      4     MY2-DC24  2a,1b,1c\n"
                               "2    1       R2        1             1             1               1a\n"
                               "3    2       R3                      0             0\n";

// Without --write, both drawings keep their bytes and get no backup, while standard error lists
// each SPEC change as old → new.
TEST_F(RelaysCli, WithoutWriteListsWhatWouldChangeAndWritesNothing)
{
    const CliResult r = run("--yes sheet1.dxf sheet2.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, RelayTable);
    EXPECT_EQ(r.err, "coil attributes that would change (nothing written; pass --write to write them):\n"
                     "  sheet1.dxf: coil R1 (line 865) SPEC \"\" → \"(2a,1b,1c)\"\n"
                     "  sheet2.dxf: coil R3 (line 865) SPEC \"(1b)\" → \"()\"\n");
    EXPECT_EQ(readWholeFile(dir_ / "sheet1.dxf"), sheet1_);
    EXPECT_EQ(readWholeFile(dir_ / "sheet2.dxf"), sheet2_);
    EXPECT_FALSE(fs::exists(dir_ / "sheet1.dxf.bak"));
}

TEST_F(RelaysCli, WriteSavesOnlyTheDrawingsThatChangeWithABackup)
{
    // sheet2.dxf is rewritten with R3's SPEC already at (), so only sheet1 has a change, and
    // sheet2 is neither rewritten nor backed up.
    writeAll(dir_ / "sheet2.dxf", RelayDrawing("2").coil(20, 200, "R3", "()").b(50, 100, "K5").drawing.dxf());
    const std::string unchanged = readWholeFile(dir_ / "sheet2.dxf");
    const CliResult r = run("--yes --write sheet1.dxf sheet2.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "coil attributes written:\n"
                     "  sheet1.dxf: coil R1 (line 865) SPEC \"\" → \"(2a,1b,1c)\"\n"
                     "wrote sheet1.dxf (1 attribute; the previous file kept as sheet1.dxf.bak)\n");
    EXPECT_EQ(readWholeFile(dir_ / "sheet1.dxf.bak"), sheet1_);
    EXPECT_NE(readWholeFile(dir_ / "sheet1.dxf").find("(2a,1b,1c)"), std::string::npos);
    EXPECT_EQ(readWholeFile(dir_ / "sheet2.dxf"), unchanged);
    EXPECT_FALSE(fs::exists(dir_ / "sheet2.dxf.bak"));

    const CliResult again = run("--yes --write sheet1.dxf sheet2.dxf");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "no coil attribute changes\n");
}

TEST_F(RelaysCli, ARelayStickingOutOfTheLimitsIsAWarningOnStderr)
{
    writeAll(dir_ / "long.dxf",
             RelayDrawing("3").coil(20, 200, "R9").a(60, 100, std::string(20000, 'L')).drawing.dxf());
    const CliResult r = run("--yes long.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The 20000-character name is shown cut to 40 characters plus "...", and the relay is left out
    // of the count with only a warning. rfind with 0 checks that standard error starts with that
    // message.
    EXPECT_EQ(
        r.err.rfind("warning: long.dxf: relay \"" + std::string(40, 'L') + "...\" (block ACON) is not counted", 0), 0u)
        << r.err;
}

TEST_F(RelaysCli, CsvCarriesTheHiddenColumns)
{
    const CliResult r = run("--yes --format csv sheet2.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The CSV adds DocID and ObjectID, which the table hides; K5, which has no coil, has both
    // empty.
    EXPECT_EQ(r.out, "No.,シート,リレー名,A接点,B接点,A + B,C接点,合計,DocID,ObjectID,TYPE,内訳\n"
                     "2,*2,K5,,1,1,,1,,,,1b\n"
                     "1,2,R3,,,0,,0,0,2,,\n");
}

TEST_F(RelaysCli, RefusalsAndErrors)
{
    const CliResult unanswered = run("sheet1.dxf");
    EXPECT_EQ(unanswered.exitCode, 1) << "no terminal to answer on and no --yes";
    EXPECT_EQ(unanswered.out, "");
    EXPECT_NE(unanswered.err.find("--yes"), std::string::npos);
    EXPECT_NE(unanswered.err.find("cancelled\n"), std::string::npos);

    const CliResult twice = run("--yes --write sheet1.dxf ./sheet1.dxf");
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("given twice"), std::string::npos) << twice.err;

    // A LINE whose X value is not a number makes the drawing unreadable: exit 1, with the file
    // named.
    writeAll(dir_ / "broken.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n");
    const CliResult broken = run("--yes broken.dxf");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("broken.dxf"), std::string::npos) << broken.err;
    EXPECT_EQ(readWholeFile(dir_ / "sheet1.dxf"), sheet1_);
}

} // namespace
