#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "cli/cli.h"
#include "cli/grid_output.h"
#include "shell/error.h"

namespace {

// The list a command printed reaches its reader only when every byte of it was written: a full
// disk or a closed pipe behind standard output is an error, not a silent success (reported
// once: a command that failed on it said so already).
int withStandardOutputWritten(int code)
{
    const std::string problem = torvane::cli::standardOutputProblem();
    if (problem.empty())
        return code;
    if (code != torvane::cli::ExitError)
        std::cerr << "torvane-cli: " << problem << '\n';
    return torvane::cli::ExitError;
}

int runCommand(const torvane::cli::Context& context)
{
    using namespace torvane::cli;
    try {
        return context.run ? context.run() : ExitUsage;
    } catch (const torvane::Error& e) {
        // A message may quote a file name or a drawing's value: control characters escaped.
        std::cerr << "torvane-cli: " << terminalText(e.what(), true) << '\n';
        return ExitError;
    } catch (const std::exception& e) {
        std::cerr << "torvane-cli: unexpected error: " << terminalText(e.what(), true) << '\n';
        return ExitError;
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace torvane::cli;
    Context context;
    context.executable = executablePath(argc > 0 ? argv[0] : "torvane-cli");

    CLI::App app{"Torvane: wire numbers, terminal lists and relay contacts from schematic drawings (DXF).",
                 "torvane-cli"};
    app.set_version_flag("--version", "torvane-cli 1.3");
    app.require_subcommand(1);
    app.add_option("--settings", context.settingsFile,
                   "Settings file to use instead of the default one (INI, section [Settei])");
    app.footer("Exit codes: 0 done, 1 error, 2 usage, 3 check found errors, 4 check found warnings only, 130 "
               "stopped (Ctrl-C).");

    addInfoCommand(app, context);
    addWiresCommand(app, context);
    addTerminalsCommand(app, context);
    addRelaysCommand(app, context);
    addCheckCommand(app, context);
    addSettingsCommand(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return withStandardOutputWritten(code == 0 ? ExitDone : ExitUsage);
    }

    return withStandardOutputWritten(runCommand(context));
}
