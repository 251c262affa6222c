// torvane-cli on the sample project (samples/sheet1.dxf ... sheet3.dxf) compared with the expected
// output kept under tests/cli/golden/: the whole wire grid as CSV, the wire table, the tube-marker
// file in both encodings and the relay list as CSV. The drawings are copied into the test's
// folder and named relatively, so no absolute path reaches the output; the elapsed-time message
// goes to stderr, which is not compared.
//
// After an intended change of the output, run with TORVANE_UPDATE_GOLDEN=1: the expected files
// are rewritten instead of compared (review them with git diff). A mismatch prints diff -u.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/support/cli_runner.h"
#include "shell/atomic_file.h"
#include "shell/code_page.h"

using torvane::testing::CliResult;
using torvane::testing::CliRunner;
namespace fs = std::filesystem;

namespace {

const fs::path SourceDir = TORVANE_SOURCE_DIR;
const fs::path GoldenDir = SourceDir / "tests" / "cli" / "golden";
const char* const Sheets = "sheet1.dxf sheet2.dxf sheet3.dxf";

bool updatingGolden()
{
    const char* value = std::getenv("TORVANE_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// The output of a command run in the shell, stdout and stderr together.
std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class SamplesGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(CliRunner::program())) << CliRunner::program() << " is not built";
        for (const char* sheet : {"sheet1.dxf", "sheet2.dxf", "sheet3.dxf"})
            fs::copy_file(SourceDir / "samples" / sheet, runner.dir() / sheet);
    }

    CliResult run(const std::string& arguments)
    {
        CliResult r = runner.run(arguments);
        EXPECT_EQ(r.exitCode, 0) << arguments << "\n" << r.err;
        return r;
    }

    // Compares `actual` with the expected file `name`, or rewrites that file when updating.
    void expectGolden(const std::string& name, const std::string& actual)
    {
        const fs::path expected = GoldenDir / name;
        if (updatingGolden()) {
            fs::create_directories(GoldenDir);
            torvane::writeFileAtomically(expected, actual);
            std::printf("rewrote %s\n", expected.string().c_str());
            return;
        }
        ASSERT_TRUE(fs::exists(expected)) << expected << " is missing: run with TORVANE_UPDATE_GOLDEN=1";
        if (torvane::readWholeFile(expected) == actual)
            return;
        const fs::path actualFile = runner.dir() / (name + ".actual");
        torvane::writeFileAtomically(actualFile, actual);
        ADD_FAILURE() << name << " differs from the expected output (TORVANE_UPDATE_GOLDEN=1 accepts it):\n"
                      << commandOutput("diff -u --label expected/" + name + " --label actual/" + name + " '" +
                                       expected.string() + "' '" + actualFile.string() + "'");
    }

    CliRunner runner;
};

TEST_F(SamplesGolden, WireGridAsCsv)
{
    const CliResult r = run("wires --yes --format csv " + std::string(Sheets));
    EXPECT_NE(r.err.find("終了しました．("), std::string::npos) << r.err;
    expectGolden("wires.csv", r.out);
}

TEST_F(SamplesGolden, ListsAsJson)
{
    expectGolden("wires.json", run("wires --yes --format json " + std::string(Sheets)).out);
    expectGolden("relays.json", run("relays --yes --format json " + std::string(Sheets)).out);
}

TEST_F(SamplesGolden, WireTable)
{
    expectGolden("wires.txt", run("wires --yes " + std::string(Sheets)).out);
}

TEST_F(SamplesGolden, TubeMarkerFileInBothEncodings)
{
    run("wires --yes --csv markers.csv " + std::string(Sheets));
    run("wires --yes --csv markers-utf8.csv --encoding utf-8 " + std::string(Sheets));
    const std::string cp932 = torvane::readWholeFile(runner.dir() / "markers.csv");
    const std::string utf8 = torvane::readWholeFile(runner.dir() / "markers-utf8.csv");
    expectGolden("tube-markers-cp932.csv", cp932);
    expectGolden("tube-markers-utf8.csv", utf8);
    // The two files hold the same lines; the spare cores' "予備" makes their bytes differ.
    EXPECT_EQ(torvane::CodePage("CP932").toUtf8(cp932), utf8);
    EXPECT_NE(cp932, utf8);
}

TEST_F(SamplesGolden, RelayListAsCsv)
{
    expectGolden("relays.csv", run("relays --yes --format csv " + std::string(Sheets)).out);
    EXPECT_FALSE(fs::exists(runner.dir() / "sheet1.dxf.bak")) << "relays wrote a drawing without --write";
}

// The committed drawings are what samples/project.txt describes (when the generator is built).
TEST(SamplesSource, DrawingsMatchTheirSource)
{
    const fs::path generator = fs::path(TORVANE_BINARY_DIR) / "tools" / "torvane-gen";
    if (!fs::exists(generator))
        GTEST_SKIP() << generator << " is not built";
    const fs::path out = fs::temp_directory_path() / ("torvane-samples-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string log =
        commandOutput("'" + generator.string() + "' --project-file '" +
                      (SourceDir / "samples" / "project.txt").string() + "' --out '" + out.string() + "'");
    for (const char* sheet : {"sheet1.dxf", "sheet2.dxf", "sheet3.dxf"}) {
        ASSERT_TRUE(fs::exists(out / sheet)) << log;
        EXPECT_TRUE(torvane::readWholeFile(out / sheet) == torvane::readWholeFile(SourceDir / "samples" / sheet))
            << "samples/" << sheet << " is not what samples/project.txt gives: regenerate it (samples/README.md)";
    }
    fs::remove_all(out);
}

} // namespace
