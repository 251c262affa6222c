// Runs the built torvane-cli in a folder of its own, as a script would: no terminal on stdin,
// stdout and stderr captured, settings from an empty file in its folder (the defaults).
#pragma once

#include <filesystem>
#include <string>

namespace torvane::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliRunner {
public:
    // A fresh folder for this test with an empty settings.ini (removed again by the destructor
    // unless the test failed).
    CliRunner();
    ~CliRunner();
    CliRunner(const CliRunner&) = delete;
    CliRunner& operator=(const CliRunner&) = delete;

    static std::filesystem::path program();
    const std::filesystem::path& dir() const noexcept { return dir_; }

    // `torvane-cli --settings <settingsFile> <arguments>` run in dir().
    CliResult run(const std::string& arguments, const std::string& settingsFile = "settings.ini") const;
    // The same with standard output sent to the given file (out stays empty), e.g. /dev/full.
    CliResult runWithOutputTo(const std::string& arguments, const std::string& standardOutput) const;

private:
    CliResult runCommand(const std::string& arguments, const std::string& standardOutput) const;
    std::filesystem::path dir_;
};

} // namespace torvane::testing
