// What every drawing subcommand does around its command, once: the settings, the drawings
// opened as documents, the host, the list printed in the chosen format, the CSV file written,
// the modified drawings saved, and how the command ended mapped to the exit code.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "cli/cli.h"
#include "cli/cli_host.h"
#include "cli/grid_output.h"
#include "commands/command_outcome.h"
#include "commands/csv_export.h"
#include "engine/drawing_saves.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "shell/atomic_file.h"
#include "shell/text_grid.h"
#include "wiring/drawing_items.h"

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

// The settings in force: the file given with --settings, which must exist, or the default one,
// which may be absent (the defaults). Throws SettingsError naming the file.
Settings loadContextSettings(const Context& context);

// The running BricsCAD as the CAD of a session (Windows builds, cli/bricscad_link.cpp).
class BricscadLink {
public:
    virtual ~BricscadLink() = default;
    virtual CadConnector& connector() = 0;
    // The name BricsCAD gives the document at that index; empty before the command connected.
    virtual std::string documentName(int index) = 0;
    // The automation calls made so far, per member, and the member ids asked.
    virtual void printCallCounts(std::ostream& out) = 0;
};
// nullptr on builds without the automation client.
// walk: every read a call of its own instead of one exported copy per drawing.
// Calls wait up to busyWait for a busy BricsCAD and up to answerTimeout for its answer, less
// when stopRequested turns true.
std::unique_ptr<BricscadLink> linkToBricscad(bool walk, std::chrono::milliseconds busyWait,
                                             std::chrono::milliseconds answerTimeout,
                                             std::function<bool()> stopRequested);

class DrawingSession {
public:
    // Loads the settings and opens the files in order; assumeYes answers the questions.
    DrawingSession(const Context& context, const std::vector<std::string>& files, bool assumeYes);
    // The drawings of the source: the files, or those open in the running BricsCAD, which the
    // command reaches through its connection prelude.
    DrawingSession(const Context& context, const DrawingSource& source, bool assumeYes);
    // With --call-counts, prints the automation calls on stderr.
    ~DrawingSession();
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    const std::vector<std::string>& files() const noexcept { return files_; }
    // True when the drawings are BricsCAD's: edits go into the open drawings, which BricsCAD
    // saves; no file of the session is written.
    bool overBricscad() const noexcept { return bricscad_ != nullptr; }
    // The document at that index as messages name it: its file, or BricsCAD's document name.
    std::string documentName(int index) const;

    // Saves each modified drawing atomically, the previous file kept as .bak (a read-only one
    // only with overwriteReadOnly). Before writing any, checks that every one can be replaced
    // and is unchanged since it was read (shell/file_checks.h): when one cannot, none is
    // written. A save that fails all the same is an
    // Error listing the drawings written (with their .bak) and those not written. Once all are
    // written, afterWriting runs and each is reported with the write's warnings: "wrote FILE
    // (<what the drawing got>; the previous file kept as FILE.bak)".
    void saveModifiedDrawings(bool overwriteReadOnly, const std::function<std::string(int documentIndex)>& whatChanged,
                              const std::function<void()>& afterWriting = {});

    // The exit code for how the command ended: "cancelled" on stderr for a refused question,
    // 130 when stopped.
    int exitCode(CommandEnd end) const;

    // Runs part of the command once the settings its selections read (keys) are checked: a
    // colour that is no number or a malformed wildcard pattern is a SettingsError naming the key
    // and the settings file (checkFilterSettings).
    template <typename Body> auto namingSettings(std::span<const std::string_view> keys, Body body) -> decltype(body())
    {
        checkFilterSettings(settings, keys, settingsFile_);
        return body();
    }

    Settings settings;
    // The embedded engine, which holds the files (and nothing over BricsCAD).
    engine::ScriptedPort port;
    engine::EmbeddedApplication app{&port};

private:
    FixedConnector embedded_{app};
    std::unique_ptr<BricscadLink> bricscad_;

public:
    // What the commands connect through: the engine, or the running BricsCAD.
    CadConnector& connector;
    CliHost host;

private:
    std::string partialSaveReport(const engine::DrawingSaveReport& saves) const;

    std::vector<std::string> files_;
    std::filesystem::path settingsFile_;
    bool callCounts_ = false;
};

// Where --csv writes: nullopt without --csv. An existing file needs --force or, when
// askFirst, a Yes to the overwrite question; any other answer ends the command (end =
// Cancelled). Throws for an unknown encoding, and without askFirst for an existing file.
struct CsvTarget {
    std::string name;
    CsvExportOptions options;
    // The file found and checked once, which the write replaces.
    FileReplacement replacement;
};
// Before that, finds the target once and refuses (Error) one that is one of the drawings, is no
// regular file, or is read-only without --force (shell/file_checks.h, prepareOutputFile).
std::optional<CsvTarget> csvTarget(const CsvFileOptions& options, const std::vector<std::string>& drawings,
                                   Host* askFirst, CommandEnd& end);

// Writes the list's CSV text to the target and says so on stderr, with the texts the file cannot
// hold as they are (textWarnings) and the write's own warnings; a
// list of fewer than two data rows is not written: "fewer than two <rows>: no <kind> file written".
void writeCsvList(CsvTarget& target, const TextGrid& list, const std::string& utf8Text, const Warnings& textWarnings,
                  const std::string& rows, const std::string& kind);

// Each warning on stderr as "warning: <text>".
void printWarnings(const Warnings& warnings);

// The list on stdout: table and csv from the grid, json as the command's data.
void printList(const TextGrid& grid, GridFormat format, const nlohmann::ordered_json& data);

} // namespace torvane::cli
