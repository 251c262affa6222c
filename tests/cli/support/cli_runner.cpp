/*
 * Runs the built torvane-cli through std::system in a temporary folder made for the current test,
 * and collects its exit code, stdout and stderr from files redirected into that folder. The
 * constructor names the folder after the test's suite and name, with the process id added outside
 * Windows, and leaves an empty settings.ini in it. run and runWithOutputTo both pass through
 * runCommand, which changes into the folder before starting the program, so relative paths in the
 * arguments resolve there.
 */
#include "cli/support/cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/atomic_file.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace torvane::testing {

namespace fs = std::filesystem;

fs::path CliRunner::program()
{
    return fs::path(TORVANE_BINARY_DIR) / "torvane-cli";
}

CliRunner::CliRunner()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "torvane-cli-";
#ifndef _WIN32
    name += std::to_string(getpid()) + "-";
#endif
    name += std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized gtest names contain '/', which would otherwise turn the folder name into a
    // nested path.
    for (char& c : name)
        if (c == '/')
            c = '_';
    dir_ = fs::temp_directory_path() / name;
    // Leftovers from an earlier failed run of the same test are cleared, because the destructor
    // keeps a failed test's folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeFileAtomically(dir_ / "settings.ini", "");
}

CliRunner::~CliRunner()
{
    // After a failure the folder stays behind with the drawings, stdout.txt and stderr.txt, so the
    // run can be inspected.
    if (!::testing::Test::HasFailure()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

CliResult CliRunner::run(const std::string& arguments, const std::string& settingsFile) const
{
    return runCommand("--settings '" + settingsFile + "' " + arguments, "stdout.txt");
}

CliResult CliRunner::runWithOutputTo(const std::string& arguments, const std::string& standardOutput) const
{
    // runCommand reads stdout.txt only when it exists, so deleting it here stops an earlier run's
    // output from appearing as this run's out.
    fs::remove(dir_ / "stdout.txt");
    return runCommand("--settings settings.ini " + arguments, standardOutput);
}

CliResult CliRunner::runCommand(const std::string& arguments, const std::string& standardOutput) const
{
    // Standard input comes from /dev/null, so the program never sees a terminal, and the single
    // quotes let paths with spaces through.
    const std::string command = "cd '" + dir_.string() + "' && '" + program().string() + "' " + arguments +
                                " </dev/null >'" + standardOutput + "' 2>stderr.txt";
    const int status = std::system(command.c_str());
    CliResult result;
#ifndef _WIN32
    // A child killed by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    result.exitCode = status;
#endif
    if (fs::exists(dir_ / "stdout.txt"))
        result.out = readWholeFile(dir_ / "stdout.txt");
    result.err = readWholeFile(dir_ / "stderr.txt");
    return result;
}

} // namespace torvane::testing
