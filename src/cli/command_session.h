// What every drawing subcommand does around its command, once: the settings, the drawings
// opened as documents, the host, the list printed in the chosen format, the CSV file written,
// the modified drawings saved, and how the command ended mapped to the exit code.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "commands/command_outcome.h"
#include "commands/csv_export.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "shell/text_grid.h"

namespace CLI {
class App;
}

namespace torvane::cli {

// The options of a CSV file a command writes: --csv, --encoding, --force.
struct CsvFileOptions {
    std::string file;
    std::string encoding = "cp932";
    bool force = false;
};
void addCsvFileOptions(CLI::App& command, CsvFileOptions& options, const std::string& description);

class DrawingSession {
public:
    // Loads the settings and opens the files in order; assumeYes answers the questions.
    DrawingSession(const Context& context, const std::vector<std::string>& files, bool assumeYes);
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    const std::vector<std::string>& files() const noexcept { return files_; }

    // Saves each modified drawing atomically, the previous file kept as .bak, and says so:
    // "wrote FILE (<what the drawing got>; the previous file kept as FILE.bak)".
    void saveModifiedDrawings(const std::function<std::string(int documentIndex)>& whatChanged);

    // The exit code for how the command ended: "cancelled" on stderr for a refused question,
    // 130 when stopped.
    int exitCode(CommandEnd end) const;

    Settings settings;
    engine::ScriptedPort port;
    engine::EmbeddedApplication app{&port};
    FixedConnector connector{app};
    CliHost host;

private:
    std::vector<std::string> files_;
};

// Where --csv writes: nullopt without --csv. An existing file needs --force or, when
// askFirst, a Yes to the overwrite question; any other answer ends the command (end =
// Cancelled). Throws for an unknown encoding, and without askFirst for an existing file.
struct CsvTarget {
    std::string name;
    CsvExportOptions options;
};
std::optional<CsvTarget> csvTarget(const CsvFileOptions& options, Host* askFirst, CommandEnd& end);

// Says on stderr what the export did; rows and kind name them: "fewer than two <rows>: no
// <kind> file written".
void reportCsvExport(const CsvTarget& target, const CsvExportResult& result, const std::string& rows,
                     const std::string& kind);

// The list on stdout: table and csv from the grid, json as the command's data.
void printList(const TextGrid& grid, GridFormat format, const nlohmann::ordered_json& data);

} // namespace torvane::cli
