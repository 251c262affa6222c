// torvane: the desktop program. Arguments are drawings to open.
#include <QApplication>
#include <QStringList>

#include "app/main_window.h"
#include "settings/settings.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.3"));

    const std::filesystem::path executable(QCoreApplication::applicationFilePath().toStdU16String());
    torvane::app::MainWindow window(torvane::defaultSettingsPath(executable));
    window.show();
    QStringList files = QApplication::arguments();
    files.removeFirst();
    window.openDrawings(files);
    window.activateWindow();
    return QApplication::exec();
}
