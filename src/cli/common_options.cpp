#include <CLI/CLI.hpp>

#include "cli/cli.h"

namespace torvane::cli {

void addDrawingsOption(CLI::App& command, std::vector<std::string>& files)
{
    command.add_option("files", files, "DXF drawings, opened as documents in this order")->required();
}

void addGridFormatOption(CLI::App& command, std::string& format)
{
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
