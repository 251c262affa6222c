/*
 * Registers the command-line options that the drawing subcommands share, each bound to a variable
 * the caller owns so the parsed value lands there. The drawings come either from positional files
 * or from --bricscad. The tuning flags need --bricscad, and files exclude it, so CLI11 refuses a
 * mix while parsing. drawingSourceProblem catches what the parser cannot: no source given at all,
 * or --bricscad on a build that cannot reach BricsCAD.
 */
#include <CLI/CLI.hpp>

#include "cli/cli.h"

namespace torvane::cli {

void addDrawingsOption(CLI::App& command, std::vector<std::string>& files)
{
    // required() makes CLI11 refuse a command line with no file. addDrawingSourceOptions leaves
    // files optional because --bricscad may stand in for them.
    command.add_option("files", files, "DXF drawings, opened as documents in this order")->required();
}

void addGridFormatOption(CLI::App& command, std::string& format)
{
    // IsMember makes the parser refuse any other word, so the value stored is always one of the
    // three.
    command
        .add_option("--format", format,
                    "table: the visible columns, aligned; csv: the whole grid with the hidden columns; json: the "
                    "list as data (see README.md)")
        ->check(CLI::IsMember({"table", "csv", "json"}));
}

void addYesFlag(CLI::App& command, bool& yes)
{
    command.add_flag("--yes,-y", yes,
                     "Answer the questions with Yes (needed without a terminal; a No cancels the command)");
}

} // namespace torvane::cli

namespace torvane::cli {

CLI::Option* addBricscadOptions(CLI::App& command, DrawingSource& source, CLI::Option* files)
{
    CLI::Option* bricscad = command.add_flag("--bricscad", source.bricscad,
                                             "Work on the drawings open in the running BricsCAD, in its document "
                                             "order, instead of on files (Windows builds)");
    command
        .add_flag("--call-counts", source.callCounts,
                  "With --bricscad: the automation calls made, per member, on "
                  "stderr")
        ->needs(bricscad);
    command
        .add_flag("--walk", source.walk,
                  "With --bricscad: read the drawings call by call instead of from one exported copy "
                  "each")
        ->needs(bricscad);
    command
        .add_option("--busy-wait", source.busyWait,
                    "With --bricscad: seconds each call waits while BricsCAD is busy (a command, a dialog or a "
                    "regeneration running in it) before the command ends; Ctrl-C ends the wait (default 30)")
        ->check(CLI::Range(0.0, 86400.0))
        ->needs(bricscad);
    // The answer timeout starts at 0.1 seconds, so unlike --busy-wait it cannot be zero. Both stop
    // at 86400 seconds.
    command
        .add_option("--answer-timeout", source.answerTimeout,
                    "With --bricscad: seconds a call BricsCAD has taken may go unanswered (BricsCAD hung, or "
                    "waiting in a dialog) before the command ends; Ctrl-C gives the call up at once (default 120)")
        ->check(CLI::Range(0.1, 86400.0))
        ->needs(bricscad);
    // Giving drawing files together with --bricscad is a parse error.
    files->excludes(bricscad);
    return bricscad;
}

void addDrawingSourceOptions(CLI::App& command, DrawingSource& source)
{
    CLI::Option* files = command.add_option("files", source.files, "DXF drawings, opened as documents in this order");
    addBricscadOptions(command, source, files);
}

// Returns an empty string when the source can be used. Example: command "list" with neither files
// nor --bricscad gives "list: give the drawings (DXF files) or --bricscad".
std::string drawingSourceProblem(const std::string& command, const DrawingSource& source)
{
    if (source.bricscad && !bricscadReachable())
        return command + ": --bricscad needs the Windows build of torvane-cli (BricsCAD is reached through its "
                         "automation server)";
    if (!source.bricscad && source.files.empty())
        return command + ": give the drawings (DXF files) or --bricscad";
    return {};
}

} // namespace torvane::cli
