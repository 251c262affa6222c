/*
 * Handles the desktop program's command line both before and after the window system starts.
 * asksForHelpOrVersion scans the raw argv, so that help and version can be answered without a GUI.
 * parseCommandLine runs QCommandLineParser: it either prints text and sets an exit code, or
 * returns the drawings and the --lang value. chooseLanguage resolves an empty language against the
 * system's preferred languages, and installTranslations loads Qt's and the program's translation
 * files for the result. Languages is the list of codes shared by the --lang check and
 * chooseLanguage.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace torvane::app {

namespace {

// The only codes taken from --lang or from the system's languages; any other --lang value is a
// usage error, and any other system language falls through to English.
const QStringList Languages{QStringLiteral("ja"), QStringLiteral("en")};

// Converts to the local 8-bit encoding and flushes at once, so the text is written out before the
// caller returns its exit code.
void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

bool asksForHelpOrVersion(int argc, const char* const* argv)
{
    // Starts at 1 to skip the program's name. A help or version name counts only before a "--",
    // after which every argument is a drawing, so "torvane -- -h" gives false.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) {
            return false;
        }
        for (const char* name : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argument, name) == 0) {
                return true;
            }
        }
    }
    return false;
}

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Torvane: wire numbers, terminal lists and relay contacts from schematic drawings (DXF)."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption languageOption(
        QStringLiteral("lang"),
        QStringLiteral("Language of the program's texts: ja or en (default: the system's language when it is "
                       "Japanese, else English)."),
        QStringLiteral("ja|en"));
    parser.addOption(languageOption);
    parser.addPositionalArgument(QStringLiteral("drawings"), QStringLiteral("DXF drawings to open, each in a tab."),
                                 QStringLiteral("[DRAWING...]"));

    ParsedCommandLine parsed;
    const QString program = QStringLiteral("torvane");
    // Unknown options and an --lang without a value fail here, and the program ends with the
    // usage-error code.
    if (!parser.parse(arguments)) {
        print(stderr, program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\n"));
        parsed.exitCode = 2;
        return parsed;
    }
    // process() handles --help-all itself, printing Qt's options as well and ending the program,
    // so the steps below run only when it is not set.
    if (parser.isSet(QStringLiteral("help-all"))) {
        parser.process(arguments); // prints Qt's own options too, and ends the program
    }
    if (parser.isSet(helpOption)) {
        print(stdout, parser.helpText());
        parsed.exitCode = 0;
        return parsed;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, program + QStringLiteral(" ") + QCoreApplication::applicationVersion() + QStringLiteral("\n"));
        parsed.exitCode = 0;
        return parsed;
    }
    // value() is empty when --lang is absent, and empty means the system's language. The
    // membership test runs only when the option was given, so an explicit "--lang=" with nothing
    // after it is rejected.
    const QString language = parser.value(languageOption);
    if (parser.isSet(languageOption) && !Languages.contains(language)) {
        print(stderr, program + QStringLiteral(": unknown language '") + language +
                          QStringLiteral("' for --lang (ja or en)\n"));
        parsed.exitCode = 2;
        return parsed;
    }
    parsed.commandLine.language = language;
    parsed.commandLine.drawings = parser.positionalArguments();
    return parsed;
}

QString chooseLanguage(const QString& requested, const QStringList& systemLanguages)
{
    if (!requested.isEmpty()) {
        return requested;
    }
    // The first language the user prefers that the program speaks; English for all the others.
    for (const QString& preferred : systemLanguages) {
        // Keeps the part before the first '-' or '_', in lower case, so "ja-JP" and "JA_jp" both
        // give "ja" and "en-US" gives "en"; "fr-FR" matches nothing and the loop goes on.
        const QString code = preferred.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (Languages.contains(code)) {
            return code;
        }
    }
    return QStringLiteral("en");
}

void installTranslations(const QString& language)
{
    // Owned by the application, which outlives every window. Qt's own texts first, then the
    // program's, which are asked first.
    const auto install = [](const QString& name, const QString& folder) {
        // Parented to the application object, so it lives as long as the application; a file that
        // fails to load is deleted at once instead of being installed.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    };
    // A missing file (for example Qt's translations not installed) just leaves those texts
    // untranslated.
    install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(QStringLiteral("torvane_") + language, QStringLiteral(":/translations"));
}

} // namespace torvane::app
