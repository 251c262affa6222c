// torvane-cli: the headless front end. Each command is a subcommand registered by its own file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace torvane::cli {

// Exit codes of every command.
enum ExitCode : int {
    ExitDone = 0,
    ExitError = 1,
    ExitUsage = 2,
    ExitCheckErrors = 3,   // check: findings of severity error
    ExitCheckWarnings = 4, // check: warnings only
    ExitStopped = 130,
};

// What all commands share: the global options, filled in before a command runs.
struct Context {
    std::filesystem::path executable;
    std::string settingsFile; // --settings; empty: the default location
    // The command chosen on the command line; returns the exit code.
    std::function<int()> run;

    std::filesystem::path settingsPath() const;
};

void addSettingsCommand(CLI::App& app, Context& context);
void addInfoCommand(CLI::App& app, Context& context);
void addWiresCommand(CLI::App& app, Context& context);
void addTerminalsCommand(CLI::App& app, Context& context);
void addRelaysCommand(CLI::App& app, Context& context);
void addCheckCommand(CLI::App& app, Context& context);
// Windows builds: `bricscad wires`, the scan over a running BricsCAD; elsewhere nothing.
void addBricscadCommand(CLI::App& app, Context& context);

// Options several commands share, declared in one place so that their texts and checks agree:
// the drawings opened as documents in the given order, --format table|csv|json for a list, and
// --yes for the confirmation.
void addDrawingsOption(CLI::App& command, std::vector<std::string>& files);
void addGridFormatOption(CLI::App& command, std::string& format);
void addYesFlag(CLI::App& command, bool& yes);

// The running program's own path.
std::filesystem::path executablePath(const char* argv0);

} // namespace torvane::cli
