#include "cli/command_session.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace torvane::cli {

void addCsvFileOptions(CLI::App& command, CsvFileOptions& options, const std::string& description)
{
    command.add_option("--csv", options.file, description);
    command.add_option("--encoding", options.encoding, "Encoding of that file: cp932 (default) or utf-8")
        ->check(CLI::IsMember({"cp932", "utf-8", "utf8", "shift_jis", "sjis"}, CLI::ignore_case));
    command.add_flag("--force", options.force, "Replace an existing file without asking");
}

DrawingSession::DrawingSession(const Context& context, const std::vector<std::string>& files, bool assumeYes)
    : settings(loadSettings(context.settingsPath())), host(assumeYes), files_(files)
{
    for (const std::string& file : files)
        app.open(std::filesystem::u8path(file));
}

void DrawingSession::saveModifiedDrawings(const std::function<std::string(int documentIndex)>& whatChanged)
{
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const int index = static_cast<int>(i);
        if (app.saveIfModified(index))
            std::cerr << "wrote " << files_[i] << " (" << whatChanged(index) << "; the previous file kept as "
                      << files_[i] << ".bak)\n";
    }
}

int DrawingSession::exitCode(CommandEnd end) const
{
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

std::optional<CsvTarget> csvTarget(const CsvFileOptions& options, Host* askFirst, CommandEnd& end)
{
    const std::optional<CsvEncoding> encoding = parseCsvEncoding(options.encoding);
    if (!encoding)
        throw Error("unknown encoding \"" + options.encoding + "\" (cp932 or utf-8)");
    if (options.file.empty())
        return std::nullopt;
    const std::filesystem::path file = std::filesystem::u8path(options.file);
    if (!options.force && std::filesystem::exists(file)) {
        if (!askFirst)
            throw IoError(options.file + ": exists already (pass --force to replace it)");
        if (!askFirst->askYesNo(options.file + ": " + OverwriteQuestion)) {
            end = CommandEnd::Cancelled;
            return std::nullopt;
        }
    }
    return CsvTarget{options.file, CsvExportOptions{*encoding, file}};
}

void reportCsvExport(const CsvTarget& target, const CsvExportResult& result, const std::string& rows,
                     const std::string& kind)
{
    if (result.tooFewRows)
        std::cerr << "fewer than two " << rows << ": no " << kind << " file written\n";
    else if (result.written) {
        for (const std::string& warning : result.warnings)
            std::cerr << "warning: " << terminalText(warning) << '\n';
        std::cerr << "wrote " << target.name << '\n';
    }
}

void printList(const TextGrid& grid, GridFormat format, const nlohmann::ordered_json& data)
{
    if (format == GridFormat::Json)
        std::cout << data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
        printGrid(grid, format, std::cout);
    std::cout.flush();
}

} // namespace torvane::cli
