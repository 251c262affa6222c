// torvane: the desktop program. Arguments are drawings to open (torvane --help).
#include <QApplication>
#include <QLocale>
#include <QStringList>

#include "app/command_line.h"
#include "app/main_window.h"
#include "settings/settings.h"

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.3"));
    // Help and version are answered without a window system, so that they work without a display.
    if (torvane::app::asksForHelpOrVersion(argc, argv)) {
        const QCoreApplication console(argc, argv);
        return torvane::app::parseCommandLine(QCoreApplication::arguments()).exitCode.value_or(2);
    }

    QApplication application(argc, argv);
    const auto parsed = torvane::app::parseCommandLine(QApplication::arguments());
    if (parsed.exitCode) {
        return *parsed.exitCode;
    }
    torvane::app::installTranslations(
        torvane::app::chooseLanguage(parsed.commandLine.language, QLocale::system().uiLanguages()));

    const std::filesystem::path executable(QCoreApplication::applicationFilePath().toStdU16String());
    torvane::app::MainWindow window(torvane::defaultSettingsPath(executable));
    window.show();
    window.openDrawings(parsed.commandLine.drawings);
    window.activateWindow();
    return QApplication::exec();
}
