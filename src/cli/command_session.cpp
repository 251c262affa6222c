/*
 * Holds the plumbing the drawing commands share. DrawingSession loads the settings and chooses the
 * CAD connector: a BricsCAD link, or the embedded application. It also opens the drawing files,
 * names documents, saves modified drawings and turns a CommandEnd into an exit code. The free
 * functions prepare and write CSV output files, print warnings, and print a list as a grid or as
 * JSON on stdout. A command builds the session first and then reads through session.connector. It
 * saves through saveModifiedDrawings and ends with exitCode.
 */
#include "cli/command_session.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "cli/grid_output.h"
#include "dxf/drawing.h"
#include "engine/drawing_saves.h"
#include "shell/atomic_file.h"
#include "shell/csv_file.h"
#include "shell/file_checks.h"

namespace torvane::cli {

void addCsvFileOptions(CLI::App& command, CsvFileOptions& options, const std::string& description)
{
    command.add_option("--csv", options.file, description);
    // The check accepts these spellings in any case; parseCsvEncoding in csvTarget turns them into
    // an encoding.
    command.add_option("--encoding", options.encoding, "Encoding of that file: cp932 (default) or utf-8")
        ->check(CLI::IsMember({"cp932", "utf-8", "utf8", "shift_jis", "sjis"}, CLI::ignore_case));
    command.add_flag("--force", options.force, "Replace an existing file without asking (a read-only one too)");
}

Settings loadContextSettings(const Context& context)
{
    return loadSettings(context.settingsPath(),
                        context.settingsFile.empty() ? SettingsFileRule::MayBeAbsent : SettingsFileRule::MustExist);
}

// A plain file list: no BricsCAD, so the call-count, walk and wait options keep their defaults.
DrawingSession::DrawingSession(const Context& context, const std::vector<std::string>& files, bool assumeYes)
    : DrawingSession(context, DrawingSource{files}, assumeYes)
{
}

namespace {

// For example, 30 seconds gives 30000 ms, and 0.0005 seconds rounds half away from zero to 1 ms.
std::chrono::milliseconds millisecondsOf(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

// Over BricsCAD files_ stays empty, and the document names come from the link. The stop test given
// to the link reads host only when a call asks it.
DrawingSession::DrawingSession(const Context& context, const DrawingSource& source, bool assumeYes)
    : settings(loadContextSettings(context)),
      bricscad_(source.bricscad
                    ? linkToBricscad(source.walk, millisecondsOf(source.busyWait), millisecondsOf(source.answerTimeout),
                                     [this] { return host.stopRequested(); })
                    : nullptr),
      connector(bricscad_ ? bricscad_->connector() : static_cast<CadConnector&>(embedded_)), host(assumeYes),
      files_(source.bricscad ? std::vector<std::string>{} : source.files), settingsFile_(context.settingsPath()),
      callCounts_(source.callCounts)
{
    // Without the automation client, linkToBricscad gives no link, so --bricscad fails here.
    if (source.bricscad && !bricscad_)
        throw Error("--bricscad needs the Windows build of torvane-cli");
    // Repeated drawings are refused before any of them is opened.
    rejectRepeatedDrawings(files_);
    app.setStopRequest(&host.stopFlag());
    // While the files open, Ctrl-C ends the program at once, because nothing has been done yet.
    host.setNothingDoneYet(true);
    for (const std::string& file : files_)
        app.open(std::filesystem::u8path(file));
    host.setNothingDoneYet(false);
}

DrawingSession::~DrawingSession()
{
    // The counts go out as the session ends, after the command's own output. Any exception from
    // printing them is swallowed, so it cannot escape the destructor.
    if (callCounts_ && bricscad_) {
        try {
            bricscad_->printCallCounts(std::cerr);
        } catch (const std::exception&) {
            // The counts are a report on the side: the command's own outcome stands.
        }
    }
}

std::string DrawingSession::documentName(int index) const
{
    if (bricscad_)
        return bricscad_->documentName(index);
    // at() throws for an index outside the opened files.
    return files_.at(static_cast<std::size_t>(index));
}

void DrawingSession::saveModifiedDrawings(bool overwriteReadOnly,
                                          const std::function<std::string(int documentIndex)>& whatChanged,
                                          const std::function<void()>& afterWriting)
{
    // Every opened file is offered, and modifiedDrawings keeps the changed ones. Over BricsCAD
    // files_ is empty, so nothing is saved.
    std::vector<int> documents;
    for (std::size_t i = 0; i < files_.size(); ++i)
        documents.push_back(static_cast<int>(i));
    const engine::DrawingSaveReport report =
        engine::saveDrawings(app, engine::modifiedDrawings(app, documents), overwriteReadOnly, forceOptionHint());
    // An incomplete save throws, with the lists of the files written and not written appended to
    // the error.
    if (!report.complete())
        throw Error(report.error + partialSaveReport(report));
    // afterWriting runs only after a complete save, before the "wrote" lines are printed.
    if (afterWriting)
        afterWriting();
    for (const engine::SavedDrawing& w : report.written) {
        std::cerr << "wrote " << terminalText(files_[static_cast<std::size_t>(w.document)]) << " ("
                  << whatChanged(w.document) << "; the previous file kept as " << terminalText(pathToUtf8(w.backup))
                  << ")\n";
        printWarnings(w.warnings);
    }
    // A stop during the command does not undo files already written; it is only reported.
    if (!report.written.empty() && host.stopRequested())
        std::cerr << "stopped after saving: the drawings above were written\n";
}

std::string DrawingSession::partialSaveReport(const engine::DrawingSaveReport& saves) const
{
    // For example, one file a.dxf written and nothing left unwritten gives "\nwritten:\n  a.dxf
    // (the previous file kept as …)\nnot written:".
    std::string report = "\nwritten:";
    for (const engine::SavedDrawing& w : saves.written)
        report += "\n  " + files_[static_cast<std::size_t>(w.document)] + " (the previous file kept as " +
                  pathToUtf8(w.backup) + ")";
    if (saves.written.empty())
        report += " none";
    report += "\nnot written:";
    for (const int document : saves.notWritten)
        report += "\n  " + files_[static_cast<std::size_t>(document)];
    return report;
}

int DrawingSession::exitCode(CommandEnd end) const
{
    // Cancelled prints "cancelled" and NotConnected stays silent; both give ExitError. A finished
    // command still gives ExitStopped when Ctrl-C was pressed.
    switch (end) {
    case CommandEnd::Cancelled:
        std::cerr << "cancelled\n";
        return ExitError;
    case CommandEnd::NotConnected:
        return ExitError;
    case CommandEnd::Stopped:
        return ExitStopped;
    case CommandEnd::Done:
        break;
    }
    return host.stopRequested() ? ExitStopped : ExitDone;
}

std::optional<CsvTarget> csvTarget(const CsvFileOptions& options, const std::vector<std::string>& drawings,
                                   Host* askFirst, CommandEnd& end)
{
    // The encoding is checked even when no --csv file is given.
    const std::optional<CsvEncoding> encoding = parseCsvEncoding(options.encoding);
    if (!encoding)
        throw Error("unknown encoding \"" + options.encoding + "\" (cp932 or utf-8)");
    // With no --csv file the result is nullopt and end is left as it was. A Cancelled end is what
    // tells the caller that the user declined.
    if (options.file.empty())
        return std::nullopt;
    FileReplacement replacement = prepareOutputFile(options.file, drawings, options.force);
    const std::filesystem::path file = std::filesystem::u8path(options.file);
    // For an existing file without --force, there is no host to ask, the error names --force. With
    // a host, a No answer sets Cancelled.
    if (!options.force && replacement.fileInPlace()) {
        if (!askFirst)
            throw IoError(options.file + ": exists already (pass --force to replace it)");
        if (!askFirst->askYesNo(options.file + ": " + OverwriteQuestion)) {
            end = CommandEnd::Cancelled;
            return std::nullopt;
        }
    }
    return CsvTarget{options.file, CsvExportOptions{*encoding, file}, std::move(replacement)};
}

void writeCsvList(CsvTarget& target, const TextGrid& list, const std::string& utf8Text, const Warnings& textWarnings,
                  const std::string& rows, const std::string& kind)
{
    const CsvExportResult result =
        writeListCsv(target.replacement, list.rowCount() - 1, utf8Text, target.options.encoding, textWarnings);
    // When there are too few rows, no file is written, and neither the text's warnings nor the
    // "wrote" line are printed.
    if (result.tooFewRows) {
        std::cerr << "fewer than two " << rows << ": no " << kind << " file written\n";
        return;
    }
    printWarnings(result.warnings);
    std::cerr << "wrote " << terminalText(target.name) << '\n';
    printWarnings(result.writeWarnings);
}

void printWarnings(const Warnings& warnings)
{
    for (const UserText& warning : warnings)
        std::cerr << "warning: " << terminalText(warning.text()) << '\n';
}

void printList(const TextGrid& grid, GridFormat format, const nlohmann::ordered_json& data)
{
    if (format == GridFormat::Json)
        std::cout << data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
        printGrid(grid, format, std::cout);
    // Runs after either format, so every list output goes through the same standard-output check.
    requireStandardOutputWritten();
}

} // namespace torvane::cli
