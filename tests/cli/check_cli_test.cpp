// torvane-cli check: its exit codes (clean, errors, warnings only, bad input), its three formats,
// its setting in [Check], and wires --explain on the sample project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/test_drawing.h"

using torvane::writeFileAtomically;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::TestDrawing;
namespace fs = std::filesystem;

namespace {

// Runs the built torvane-cli check on small generated drawings and on the three sample sheets, and
// reads its exit code, standard output and standard error. Before each test the fixture writes
// clean.dxf, open.dxf and tjoint.dxf into the runner's folder, all grown from cleanSheet. A test
// can mix them to get no findings, warnings only, or an error. Other tests add their own drawings
// and settings files beside these and pass a settings file as the second argument to run.
const std::string Samples = std::string(TORVANE_SOURCE_DIR) + "/samples/";

// A wire between two terminals with its number: nothing to find.
TestDrawing cleanSheet()
{
    // The drawing is returned by value, so each caller chains more entities onto its own copy, as
    // open.dxf and tjoint.dxf do, and the clean one stays clean.
    return TestDrawing()
        .terminal(99, 100, "X1-", "1")
        .line(100, 100, 120, 100)
        .terminal(121, 100, "X1-", "2")
        .wireNumberBlock(110, 100, "101");
}

class CheckCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        writeFileAtomically(runner.dir() / "clean.dxf", cleanSheet().dxf());
        // The same wire ending in the open, and with a branch ending on it without a mark.
        writeFileAtomically(runner.dir() / "open.dxf",
                            cleanSheet().line(130, 100, 140, 100).wireNumberBlock(135, 100, "102").dxf());
        // The branch runs from the middle of the main wire at (110,100) down to a terminal, and
        // its number is turned by 90. The T-joint is then reported at (110,100), as the error row
        // below expects.
        writeFileAtomically(runner.dir() / "tjoint.dxf", cleanSheet()
                                                             .line(110, 100, 110, 90)
                                                             .terminal(110, 89, "X1-", "3")
                                                             .wireNumberBlock(110, 95, "102", 90)
                                                             .dxf());
    }

    CliRunner runner;
};

TEST_F(CheckCli, ExitCodesTellCleanErrorsAndWarnings)
{
    // Exit codes: 0 with no findings, 4 with warnings only, 3 once any error is present
    // (tjoint.dxf with open.dxf still gives 3), 1 when a drawing cannot be read, and 2 for a usage
    // error such as giving no drawings.
    const CliResult clean = runner.run("check clean.dxf");
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_NE(clean.err.find("no findings in 1 drawing"), std::string::npos) << clean.err;

    const CliResult open = runner.run("check clean.dxf open.dxf");
    EXPECT_EQ(open.exitCode, 4) << open.err;
    // Table rows are matched with their column padding (severity, kind, drawing, X, Y); open.dxf's
    // extra line from 130 to 140 yields one warning at each end.
    EXPECT_NE(open.out.find("warning   dangling-end  open.dxf  130  100"), std::string::npos) << open.out;
    EXPECT_NE(open.out.find("warning   dangling-end  open.dxf  140  100"), std::string::npos) << open.out;
    EXPECT_NE(open.err.find("0 errors, 2 warnings"), std::string::npos) << open.err;

    const CliResult tjoint = runner.run("check tjoint.dxf open.dxf");
    EXPECT_EQ(tjoint.exitCode, 3) << tjoint.err;
    EXPECT_NE(tjoint.out.find("error     t-joint       tjoint.dxf  110  100"), std::string::npos) << tjoint.out;

    const CliResult missing = runner.run("check missing.dxf");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.dxf"), std::string::npos) << missing.err;
    EXPECT_EQ(runner.run("check").exitCode, 2);
}

TEST_F(CheckCli, PrintsTheFindingsAsCsvAndJson)
{
    const CliResult csv = runner.run("check --format csv tjoint.dxf");
    EXPECT_EQ(csv.exitCode, 3);
    // rfind(prefix, 0) == 0 checks that the output starts with the header and the first finding's
    // leading fields; the entities and message of that row are left unchecked.
    EXPECT_EQ(csv.out.rfind("Severity,Kind,Drawing,X,Y,Entities,Message\nerror,t-joint,tjoint.dxf,110,100,", 0), 0u)
        << csv.out;

    const CliResult json = runner.run("check --format json tjoint.dxf");
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_EQ(json.out.rfind("{\n  \"format\": 1,\n  \"findings\": [\n    {\n      \"severity\": \"error\",\n      "
                             "\"kind\": \"t-joint\",\n      \"document\": 0,\n      \"file\": \"tjoint.dxf\",",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("\"handle\": "), std::string::npos) << json.out;
}

TEST_F(CheckCli, TheNearMissDistanceComesFromTheSettingsFile)
{
    writeFileAtomically(runner.dir() / "gap.dxf", cleanSheet().line(121.5, 100, 140, 100).dxf());
    writeFileAtomically(runner.dir() / "near.ini", "[Settei]\n[Check]\nNEARDIST=3\n");
    // Only with near.ini, which raises NEARDIST to 3, is the gap at the start of the added line
    // reported as a near-miss; with no settings file the same drawing has none.
    const CliResult near = runner.run("check gap.dxf", "near.ini");
    EXPECT_NE(near.out.find("near-miss"), std::string::npos) << near.out;
    EXPECT_EQ(runner.run("check gap.dxf").out.find("near-miss"), std::string::npos);

    const CliResult shown = runner.run("settings", "near.ini");
    EXPECT_NE(shown.out.find("\n[Check]\nNEARDIST=3\n"), std::string::npos) << shown.out;

    // A NEARDIST of 0.01 is refused as a bad setting with exit 1, and the message names the file,
    // section, key and value.
    writeFileAtomically(runner.dir() / "bad.ini", "[Settei]\n[Check]\nNEARDIST=0.01\n");
    const CliResult bad = runner.run("check gap.dxf", "bad.ini");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("bad.ini: [Check] NEARDIST = 0.01"), std::string::npos) << bad.err;

    const CliResult saved = runner.run("settings --save", "new.ini");
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_NE(torvane::readWholeFile(runner.dir() / "new.ini").find("[Check]\nNEARDIST=1\n"), std::string::npos);
}

// Lines at the largest numbers: the table shows the finite values JSON has, and no message
// speaks of an infinite or undefined distance.
TEST_F(CheckCli, LinesAtTheLargestNumbersShowFiniteValues)
{
    // Each coordinate is within the double range but the spans between them are not: 1.7e308 -
    // (-1.7e308) = 3.4e308, which overflows to infinity, and that is what no format may print.
    writeFileAtomically(runner.dir() / "huge.dxf", cleanSheet()
                                                       .line(1.7e308, 100, 1.7e308, 120)
                                                       .line(-1.7e308, 120, 1.7e308, 120.5)
                                                       .line(-1.7e308, 100, -1.7e308, 119.5)
                                                       .dxf());
    for (const char* format : {"table", "csv", "json"}) {
        const CliResult r = runner.run(std::string("check --format ") + format + " huge.dxf");
        // Findings may give exit 3 or 4 here; only 1, an input failure, is wrong.
        EXPECT_NE(r.exitCode, 1) << r.err;
        EXPECT_NE(r.out.find(format == std::string("json") ? "1.7e+308" : "1.7E308"), std::string::npos) << r.out;
        for (const char* word : {"inf", "nan"})
            EXPECT_EQ(r.out.find(word), std::string::npos) << word << "\n" << r.out;
    }
}

TEST_F(CheckCli, TheSampleProjectIsClean)
{
    // Its rails end at continuation texts, its spare cores in the open, its earth at the bar's label.
    const std::string sheets = Samples + "sheet1.dxf " + Samples + "sheet2.dxf " + Samples + "sheet3.dxf";
    const CliResult r = runner.run("check --format csv " + sheets);
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.err.find("no findings in 3 drawings"), std::string::npos) << r.err << r.out;
}

TEST_F(CheckCli, AcceptedFindingsAreRememberedAndNotCounted)
{
    // open.dxf: two open ends (warnings); tjoint.dxf: a T-joint (error).
    const CliResult before = runner.run("check open.dxf tjoint.dxf");
    EXPECT_EQ(before.exitCode, 3) << before.err;
    EXPECT_NE(before.out.find("Kind          Severity  Findings  Accepted\n"
                              "t-joint       error     1         0\n"
                              "dangling-end  warning   2         0\n"),
              std::string::npos)
        << before.out;

    // Kind names are matched exactly: the plural t-joints is a usage error, and so is an empty
    // reason for --accept.
    const CliResult bad = runner.run("check --kind t-joints open.dxf");
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
    EXPECT_NE(bad.err.find("--kind t-joints: no such kind"), std::string::npos) << bad.err;
    EXPECT_EQ(runner.run("check --kind t-joint --accept \"\" tjoint.dxf").exitCode, 2);

    const CliResult accept =
        runner.run("check --kind t-joint --accept \"drawn so: the strip joins them\" open.dxf tjoint.dxf");
    // The accepting run ends with 0 even though open.dxf's warnings remain. The accepted finding
    // goes to torvane-accepted.txt in the runner's folder as a tab-separated line with the reason
    // last.
    EXPECT_EQ(accept.exitCode, 0) << accept.err << accept.out;
    EXPECT_NE(accept.err.find("accepted 1 finding in"), std::string::npos) << accept.err;
    const std::string file = torvane::readWholeFile(runner.dir() / "torvane-accepted.txt");
    EXPECT_NE(file.find("\nt-joint\ttjoint.dxf\t"), std::string::npos) << file;
    EXPECT_NE(file.find("\tdrawn so: the strip joins them\n"), std::string::npos) << file;

    // Only the open ends count now; --all shows the accepted one with its reason.
    const CliResult after = runner.run("check open.dxf tjoint.dxf");
    // Exit 4: the accepted error no longer counts, so only warnings remain, yet the summary still
    // lists it with 1 finding and 1 accepted.
    EXPECT_EQ(after.exitCode, 4) << after.err;
    EXPECT_EQ(after.out.find("error     t-joint"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("t-joint       error     1         1"), std::string::npos) << after.out;
    const CliResult all = runner.run("check --all --format json open.dxf tjoint.dxf");
    EXPECT_NE(all.out.find("\"accepted\": \"drawn so: the strip joins them\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"summary\""), std::string::npos) << all.out;

    // Accepting again adds nothing; the file is written only when something is added.
    const CliResult again = runner.run("check --kind t-joint --accept other tjoint.dxf open.dxf");
    // The two finds agree only when the first "accepted" on standard error is the one in "accepted
    // not counted", or when neither appears. So no "accepted N finding" line was printed, and the
    // file compared next must be unchanged byte for byte.
    EXPECT_EQ(again.err.find("accepted"), again.err.find("accepted not counted")) << again.err;
    EXPECT_EQ(torvane::readWholeFile(runner.dir() / "torvane-accepted.txt"), file);

    // A line that is no accepted finding is named by file and line.
    writeFileAtomically(runner.dir() / "torvane-accepted.txt", file + "t-joint tjoint.dxf 2F\n");
    const CliResult broken = runner.run("check open.dxf");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("torvane-accepted.txt:3: not an accepted finding"), std::string::npos) << broken.err;
}

TEST_F(CheckCli, SeveritiesComeFromTheSettingsFile)
{
    // In [CheckSeverity], off drops dangling-end from the output and Warning, capitalised, lowers
    // t-joint, so the run is left with warnings only and exits 4.
    writeFileAtomically(runner.dir() / "t.ini", "[Settei]\n[CheckSeverity]\ndangling-end=off\nt-joint=Warning\n");
    const CliResult r = runner.run("check open.dxf tjoint.dxf", "t.ini");
    EXPECT_EQ(r.exitCode, 4) << r.err << r.out;
    EXPECT_EQ(r.out.find("dangling-end"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warning   t-joint"), std::string::npos) << r.out;
    writeFileAtomically(runner.dir() / "u.ini", "[Settei]\n[CheckSeverity]\nt-joint=fatal\n");
    const CliResult wrong = runner.run("check open.dxf", "u.ini");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("[CheckSeverity] t-joint = \"fatal\""), std::string::npos) << wrong.err;
}

TEST_F(CheckCli, WiresExplainSaysWhyRowsWereMerged)
{
    const std::string sheets = Samples + "sheet1.dxf " + Samples + "sheet2.dxf " + Samples + "sheet3.dxf";
    // --explain adds a Merged rows section saying why rows with the same wire number were joined;
    // the JSON form carries that reason as "merged" and names the block.
    const CliResult r = runner.run("wires --yes --explain " + sheets);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\nMerged rows:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("予備: 2 nets carry the wire number \"予備\" and the list merges rows of equal number; 2 on "),
              std::string::npos)
        << r.out;
    const CliResult json = runner.run("wires --yes --explain --format json " + sheets);
    EXPECT_NE(json.out.find("\"merged\": \"2 nets carry"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"block\": \"SENBAN\""), std::string::npos) << json.out;
}

} // namespace
