// What torvane-cli refuses before a command runs, so that no input is overwritten and only
// regular files are replaced: a drawing given twice by any name, an output that is a drawing,
// an output that is a FIFO, device or folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "support/relay_drawing.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using torvane::readWholeFile;
using torvane::writeFileAtomically;
using torvane::testing::CliResult;
using torvane::testing::CliRunner;
using torvane::testing::RelayDrawing;
namespace fs = std::filesystem;

namespace {

// Runs torvane-cli on two relay drawings written fresh in the runner's folder. It checks what the
// program refuses to read twice, overwrite or replace, and where it writes when links are
// involved. expectRefused runs each case and requires exit 1, empty standard output and the
// message in standard error. It then calls expectDrawingsUntouched, which requires both drawings
// unchanged and without a backup. The tests rely on links, FIFOs, permission bits and POSIX paths,
// so all of them are compiled only off Windows.
class FileSafetyCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        dir = runner.dir();
        // Both drawings give relays --write a coil attribute to change, which the write tests
        // below rely on when they expect a written drawing and a backup.
        sheet1 = RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1", "11", "12").drawing.dxf();
        sheet2 = RelayDrawing("2").coil(20, 200, "R3").b(50, 100, "R3").drawing.dxf();
        writeFileAtomically(dir / "sheet1.dxf", sheet1);
        writeFileAtomically(dir / "sheet2.dxf", sheet2);
    }

    // Both drawings as they were, and no backup of either.
    void expectDrawingsUntouched(const std::string& arguments)
    {
        EXPECT_EQ(readWholeFile(dir / "sheet1.dxf"), sheet1) << arguments;
        EXPECT_EQ(readWholeFile(dir / "sheet2.dxf"), sheet2) << arguments;
        EXPECT_FALSE(fs::exists(dir / "sheet1.dxf.bak")) << arguments;
        EXPECT_FALSE(fs::exists(dir / "sheet2.dxf.bak")) << arguments;
    }

    struct Case {
        std::string arguments;
        std::string message;
    };
    // Each case ends with exit code 1 before anything is listed, naming the problem.
    void expectRefused(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            const CliResult r = runner.run(c.arguments);
            EXPECT_EQ(r.exitCode, 1) << c.arguments << "\n" << r.err;
            EXPECT_EQ(r.out, "") << c.arguments;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
            expectDrawingsUntouched(c.arguments);
        }
    }

    CliRunner runner;
    fs::path dir;
    std::string sheet1, sheet2;
};

#ifndef _WIN32
TEST_F(FileSafetyCli, AnOutputNeverOverwritesADrawingAndNoDrawingCountsTwice)
{
    // The symlink and the hard link reach sheet1.dxf by other names, so the refusals must come
    // from comparing files, not spelled paths; a hard link has no link to follow at all.
    fs::create_symlink("sheet1.dxf", dir / "link.dxf");
    fs::create_hard_link(dir / "sheet1.dxf", dir / "hard.dxf");
    const std::string absolute = (dir / "sheet1.dxf").string();
    // The first five cases name sheet1.dxf as the CSV output by its own name, a link, a hard link
    // or its absolute path; the last four give it twice as input; --force lifts neither refusal.
    expectRefused({
        {"wires --csv sheet1.dxf --force sheet1.dxf", "sheet1.dxf: is the drawing sheet1.dxf, an input"},
        {"wires --csv ./link.dxf --force sheet2.dxf sheet1.dxf", "./link.dxf: is the drawing sheet1.dxf"},
        {"wires --csv hard.dxf --force sheet1.dxf", "hard.dxf: is the drawing sheet1.dxf"},
        {"wires --csv '" + absolute + "' --force sheet1.dxf", "is the drawing sheet1.dxf"},
        {"terminals --pick A1 --csv sheet1.dxf --force sheet1.dxf", "is the drawing sheet1.dxf"},
        {"wires sheet1.dxf ./sheet1.dxf", "./sheet1.dxf: given twice (the same drawing as sheet1.dxf)"},
        {"relays --yes --write sheet1.dxf sheet2.dxf hard.dxf", "hard.dxf: given twice"},
        {"relays --yes sheet1.dxf link.dxf", "link.dxf: given twice"},
        {"info sheet1.dxf '" + absolute + "'", "given twice"},
    });
}

TEST_F(FileSafetyCli, OnlyRegularFilesAreReplaced)
{
    ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.csv");
    expectRefused({
        {"wires --csv fifo.csv --force sheet1.dxf", "fifo.csv: is a FIFO, not a regular file"},
        {"wires --csv folder.csv --force sheet1.dxf", "folder.csv: is a folder, not a regular file"},
        {"wires --csv /dev/null --force sheet1.dxf", "/dev/null: is a device, not a regular file"},
        {"terminals --pick A1 --csv fifo.csv --force sheet1.dxf", "fifo.csv: is a FIFO"},
    });
    const CliResult save = runner.run("settings --save", "fifo.csv");
    EXPECT_EQ(save.exitCode, 1) << save.err;
    EXPECT_NE(save.err.find("fifo.csv"), std::string::npos) << save.err;
}

TEST_F(FileSafetyCli, TheBackupOfALinkedDrawingIsNamedWhereItIs)
{
    fs::create_directory(dir / "real");
    fs::rename(dir / "sheet2.dxf", dir / "real" / "sheet2.dxf");
    // sheet2.dxf is now a relative link into real/. The backup must go beside the real file and
    // appear in the message under its full canonical path.
    fs::create_symlink("real/sheet2.dxf", dir / "sheet2.dxf");
    const CliResult r = runner.run("relays --yes --write sheet2.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string bak = fs::canonical(dir / "real" / "sheet2.dxf").string() + ".bak";
    EXPECT_NE(r.err.find("wrote sheet2.dxf (1 attribute; the previous file kept as " + bak + ")"), std::string::npos)
        << r.err;
    EXPECT_EQ(readWholeFile(bak), sheet2);
}

// Root may write anything, so "read-only" here is a file without a write bit for anybody.
TEST_F(FileSafetyCli, RelaysWriteEveryDrawingOrNone)
{
    // With no write bit left, sheet2.dxf counts as read-only and the whole write is refused:
    // sheet1.dxf, which could be saved, is not written either.
    fs::permissions(dir / "sheet2.dxf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const CliResult refused = runner.run("relays --yes --write sheet1.dxf sheet2.dxf");
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("no drawing written, as these cannot be saved:\n  sheet2.dxf: is read-only (pass "
                               "--force to replace it)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find("wrote"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("coil attributes written"), std::string::npos) << refused.err;
    expectDrawingsUntouched("relays --write");

    // --force replaces the read-only drawing and keeps a backup. The file ends with the same
    // read-only bits it had, as the mask with perms::all checks.
    const CliResult forced = runner.run("relays --yes --write --force sheet1.dxf sheet2.dxf");
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("coil attributes written:\n"), std::string::npos) << forced.err;
    EXPECT_NE(forced.err.find("wrote sheet2.dxf (1 attribute; the previous file kept as sheet2.dxf.bak)"),
              std::string::npos)
        << forced.err;
    EXPECT_EQ(readWholeFile(dir / "sheet2.dxf.bak"), sheet2);
    EXPECT_EQ(fs::status(dir / "sheet2.dxf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The backup's place is checked with the drawings: a folder there stops the save before the
// first drawing is written.
TEST_F(FileSafetyCli, ABackupPlaceTakenStopsTheSaveBeforeAnyWrite)
{
    // A folder where sheet2.dxf.bak would go makes that backup impossible. sheet2 is listed after
    // sheet1, so an untouched sheet1.dxf with no backup shows that every place was checked before
    // the first write.
    fs::create_directory(dir / "sheet2.dxf.bak");
    const CliResult r = runner.run("relays --yes --write sheet1.dxf sheet2.dxf");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no drawing written, as these cannot be saved:\n  "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sheet2.dxf.bak: is a folder, not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile(dir / "sheet1.dxf"), sheet1);
    EXPECT_FALSE(fs::exists(dir / "sheet1.dxf.bak"));
    EXPECT_EQ(readWholeFile(dir / "sheet2.dxf"), sheet2);
}

// A link is followed as the system follows it: through a linked folder and then "..", the CSV
// goes where the system says, never over the input the text seems to name, and a drawing is
// read and written as one file with its backup beside it.
TEST_F(FileSafetyCli, LinksLeadWhereTheSystemSays)
{
    fs::create_directories(dir / "A" / "x");
    fs::create_directories(dir / "B");
    fs::copy_file(dir / "sheet1.dxf", dir / "B" / "sheet1.dxf");
    fs::copy_file(dir / "sheet2.dxf", dir / "B" / "sheet2.dxf");
    fs::create_symlink("../A/x", dir / "B" / "s");
    // Worked example: out.csv spells B/s/../sheet1.dxf, which read as text is B/sheet1.dxf, an
    // input. The system resolves B/s to A/x and then .. to A, so the link leads to A/sheet1.dxf.
    fs::create_symlink("B/s/../sheet1.dxf", dir / "out.csv");
    // It leads to A/sheet1.dxf, which does not exist: no file is made through a link.
    const CliResult dangling = runner.run("wires --yes --force --csv out.csv B/sheet1.dxf B/sheet2.dxf");
    // The message names out.csv as a link, and B/sheet1.dxf, the input the text points at, keeps
    // its bytes.
    EXPECT_EQ(dangling.exitCode, 1) << dangling.err;
    EXPECT_NE(dangling.err.find("out.csv: is a link to "), std::string::npos) << dangling.err;
    EXPECT_FALSE(fs::exists(dir / "A" / "sheet1.dxf"));
    EXPECT_EQ(readWholeFile(dir / "B" / "sheet1.dxf"), sheet1);

    // Once the target exists, the CSV replaces it, and the wire list's first row begins with
    // "11,". B/sheet1.dxf is still untouched.
    fs::copy_file(dir / "sheet2.dxf", dir / "A" / "sheet1.dxf");
    const CliResult written = runner.run("wires --yes --force --csv out.csv B/sheet1.dxf B/sheet2.dxf");
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(readWholeFile(dir / "B" / "sheet1.dxf"), sheet1);
    EXPECT_EQ(readWholeFile(dir / "A" / "sheet1.dxf").substr(0, 3), "11,");

    // A/sheet1.dxf is reset to a copy of sheet1 so that relays --write through linked.dxf has a
    // coil to update. The backup lands beside the resolved file in A, not beside the link or in B.
    fs::copy_file(dir / "sheet1.dxf", dir / "A" / "sheet1.dxf", fs::copy_options::overwrite_existing);
    fs::create_symlink("B/s/../sheet1.dxf", dir / "linked.dxf");
    const CliResult relays = runner.run("relays --yes --write linked.dxf");
    EXPECT_EQ(relays.exitCode, 0) << relays.err;
    const std::string bak = fs::canonical(dir / "A").string() + "/sheet1.dxf.bak";
    EXPECT_NE(relays.err.find("the previous file kept as " + bak + ")"), std::string::npos) << relays.err;
    EXPECT_EQ(readWholeFile(bak), sheet1);
    EXPECT_EQ(readWholeFile(dir / "B" / "sheet1.dxf"), sheet1);
}

// A --csv that is a loop of links or a name too long is an error naming it, not a crash.
TEST_F(FileSafetyCli, ACsvNameThatCannotBeResolvedIsNamed)
{
    fs::create_symlink("loop2.csv", dir / "loop1.csv");
    fs::create_symlink("loop1.csv", dir / "loop2.csv");
    // 300 bytes in one name exceeds the 255-byte name limit of common file systems, so the name
    // cannot be resolved.
    const std::string tooLong = std::string(300, 'n') + ".csv";
    expectRefused({{"wires --yes --force --csv loop1.csv sheet1.dxf", "loop1.csv: "},
                   {"wires --yes --force --csv " + tooLong + " sheet1.dxf", tooLong + ": "}});
    // A second pass over the same names checks that the refusal is the error naming the path, not
    // an "unexpected error" message.
    for (const std::string name : {"loop1.csv", tooLong.c_str()}) {
        const CliResult r = runner.run("wires --yes --force --csv " + name + " sheet1.dxf");
        EXPECT_EQ(r.err.find("unexpected error"), std::string::npos) << r.err;
    }
}

TEST_F(FileSafetyCli, AReadOnlyCsvIsReplacedOnlyWithForce)
{
    writeFileAtomically(dir / "ro.csv", "old");
    fs::permissions(dir / "ro.csv", fs::perms::owner_read);
    expectRefused({{"terminals --yes --pick A1 --csv ro.csv sheet1.dxf", "ro.csv: is read-only (pass --force"}});
    EXPECT_EQ(readWholeFile(dir / "ro.csv"), "old");

    const CliResult forced = runner.run("wires --yes --csv ro.csv --force sheet1.dxf");
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("\nwrote ro.csv\n"), std::string::npos) << forced.err;
    // The CSV replaces "old" whole: two rows, starting 11 and 12, each ending in CRLF.
    EXPECT_EQ(readWholeFile(dir / "ro.csv"), "11,,,2\r\n12,,,2\r\n");
}

TEST_F(FileSafetyCli, TheWritersWarningsAreShown)
{
    // Files named like a writer's temporaries from an interrupted save lie beside the drawing and
    // the CSV. Both runs still succeed with exit 0, and the warnings on standard error name those
    // files.
    writeFileAtomically(dir / "sheet1.dxf.new-1.tmp", "left by a killed save");
    writeFileAtomically(dir / "out.csv.new-1.tmp", "left by a killed save");
    const CliResult r = runner.run("relays --yes --write sheet1.dxf");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sheet1.dxf.new-1.tmp"), std::string::npos) << r.err;
    const CliResult csv = runner.run("wires --yes --csv out.csv sheet1.dxf");
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_NE(csv.err.find("out.csv.new-1.tmp"), std::string::npos) << csv.err;
}
#endif

} // namespace
