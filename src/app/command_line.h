// The desktop program's command line: drawings to open, --lang, --help and --version.
#pragma once

#include <QStringList>
#include <optional>

namespace torvane::app {

struct CommandLine {
    QStringList drawings; // in the order given
    QString language;     // "ja", "en" or empty for the system's
};

// True when the arguments ask only for the help or the version, which need no window system.
bool asksForHelpOrVersion(int argc, const char* const* argv);

// Parses the arguments of the running application (the program's name first). Help and version
// are printed to stdout and usage errors to stderr; then the exit code to return is set (0 after
// help or version, 2 after a usage error) and the command line is of no use.
struct ParsedCommandLine {
    CommandLine commandLine;
    std::optional<int> exitCode;
};
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The language to show: the one asked for on the command line, else the first of the system's
// languages (as QLocale::uiLanguages() gives them) that the program speaks, else English.
QString chooseLanguage(const QString& requested, const QStringList& systemLanguages);

// Installs the translations of the language ("ja" or "en"): the program's own texts, and Qt's
// (standard buttons, file dialogs) when they are installed.
void installTranslations(const QString& language);

} // namespace torvane::app
