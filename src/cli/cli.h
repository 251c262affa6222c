// torvane-cli: the headless front end. Each command is a subcommand registered by its own file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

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

// Options several commands share, declared in one place so that their texts and checks agree:
// the drawings opened as documents in the given order, --format table|csv|json for a list, and
// --yes for the confirmation.
void addDrawingsOption(CLI::App& command, std::vector<std::string>& files);
void addGridFormatOption(CLI::App& command, std::string& format);
void addYesFlag(CLI::App& command, bool& yes);

// Where a command's drawings come from: DXF files opened as documents in the given order, or
// (--bricscad) the drawings open in the running BricsCAD, in its document order.
struct DrawingSource {
    std::vector<std::string> files;
    bool bricscad = false;
    bool callCounts = false;    // with bricscad: the automation calls made, per member, on stderr
    bool walk = false;          // with bricscad: read call by call instead of from exported copies
    double busyWait = 30;       // with bricscad: seconds a call waits while BricsCAD is busy
    double answerTimeout = 120; // with bricscad: seconds a call BricsCAD took may go unanswered
};
// FILE... (not required by the parser) and the BricsCAD options; the two exclude each other.
void addDrawingSourceOptions(CLI::App& command, DrawingSource& source);
// --bricscad and --call-counts for a command that declares its file option itself; files and
// the options given here exclude each other. Returns --bricscad.
CLI::Option* addBricscadOptions(CLI::App& command, DrawingSource& source, CLI::Option* files);
// The usage error of a source that names no drawing, or that names BricsCAD on a build without
// the automation client; empty when the source can be used.
std::string drawingSourceProblem(const std::string& command, const DrawingSource& source);
// True on builds that reach a running BricsCAD (Windows).
bool bricscadReachable();

// The running program's own path.
std::filesystem::path executablePath(const char* argv0);

} // namespace torvane::cli
