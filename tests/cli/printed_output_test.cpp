// What torvane-cli prints reaches its reader whole and safe: a list that cannot be written to
// standard output is an error, and names from the command line or a drawing never carry raw
// control characters to the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

#include "cli/support/cli_runner.h"
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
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

#ifndef _WIN32
namespace {

// A drawing whose reading takes a while: 1000 turned inserts of a block that draws 4 million
// lines through nested blocks (refused in the end as past the drawing's limit).
std::string slowDrawing()
{
    std::string dxf = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n70\n0\n10\n0\n20\n0\n";
    for (int i = 0; i < 100; ++i)
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + "\n21\n1\n";
    dxf += "0\nENDBLK\n";
    for (const auto& [name, inner, count] : {std::tuple{"B1", "B0", 100}, {"B2", "B1", 100}, {"TB", "B2", 4}}) {
        dxf += std::string("0\nBLOCK\n2\n") + name + "\n70\n0\n10\n0\n20\n0\n";
        for (int i = 0; i < count; ++i)
            dxf += std::string("0\nINSERT\n8\n0\n2\n") + inner + "\n10\n0\n20\n" + std::to_string(i) + "\n";
        dxf += "0\nENDBLK\n";
    }
    dxf += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 1000; ++i)
        dxf += "0\nINSERT\n8\n0\n2\nTB\n10\n" + std::to_string(i % 40 * 10) + "\n20\n" + std::to_string(i / 40 * 10) +
               "\n50\n30\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

// Ctrl-C while `info` reads a drawing ends it as a stopped command (exit 130), not by the signal.
TEST_F(PrintedOutput, CtrlCDuringInfoEndsItAsStopped)
{
    writeFileAtomically(runner.dir() / "slow.dxf", slowDrawing());
    const std::string program = CliRunner::program().string();
    const std::string drawing = (runner.dir() / "slow.dxf").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(program.c_str(), program.c_str(), "info", drawing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The program starts at once; the reading takes far longer than the wait before the first signal.
    int status = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    // 1 only where the reading ended before the first signal.
    EXPECT_TRUE(WEXITSTATUS(status) == 130 || WEXITSTATUS(status) == 1) << WEXITSTATUS(status);
}
#endif
