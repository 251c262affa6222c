// torvane-screenshots: pictures of the desktop program's panes, made offscreen, for looking at
// its layout without starting it by hand.
//
//   torvane-screenshots [--out DIR] [--lang ja|en] [DRAWING...]
//
// Opens the drawings (the project's sample sheets when none are given) in a main window over a
// settings file of its own in a temporary folder, answers every question with yes, and saves
// into DIR (./screenshots by default): the three list tabs before anything ran, the wire list
// after a scan, the relay list after a tally, the drawing view at its extents and zoomed in, the
// drawing check's findings, the settings dialog and the about box, in the language given (else the
// system's, as the program chooses it). The drawings are only read: nothing the commands change
// is saved.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/about_box.h"
#include "app/command_line.h"
#include "app/drawing_painter.h"
#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/findings_window.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/settings_dialog.h"

namespace {

using namespace torvane::app;

// Says yes to every question, no to saving and cancel to replacing a changed drawing; the
// messages go to the standard error.
class YesAnswerer : public Answerer {
public:
    void showMessage(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "torvane-screenshots: the program says: %s\n", qPrintable(text));
    }
    bool askYesNo(QWidget*, const QString&) override { return true; }
    SaveAnswer askSaveChanges(QWidget*, const QString&) override { return SaveAnswer::Cancel; }
    ChangedFileAnswer askChangedFile(QWidget*, const QString&) override { return ChangedFileAnswer::Cancel; }
    std::optional<QString> chooseSaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

class Pictures {
public:
    explicit Pictures(QString folder) : folder_(std::move(folder)) {}

    // Saves the widget as <folder>/<name>.png, replacing only a regular file of that name.
    bool save(QWidget& widget, const QString& name)
    {
        const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
        const QFileInfo existing(file);
        if (existing.exists() && (!existing.isFile() || existing.isSymLink())) {
            std::fprintf(stderr, "torvane-screenshots: %s is not a regular file; not replaced\n", qPrintable(file));
            return failed();
        }
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !widget.grab().toImage().save(&out, "PNG") || !out.commit()) {
            std::fprintf(stderr, "torvane-screenshots: cannot write %s: %s\n", qPrintable(file),
                         qPrintable(out.errorString()));
            return failed();
        }
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    bool allSaved() const { return allSaved_; }

private:
    bool failed()
    {
        allSaved_ = false;
        return false;
    }
    QString folder_;
    bool allSaved_ = true;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString folder = QStringLiteral("screenshots");
    QStringList drawings;
    QString language;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--out") && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else if (arguments[i] == QStringLiteral("--lang") && i + 1 < arguments.size() &&
                   (arguments[i + 1] == QStringLiteral("ja") || arguments[i + 1] == QStringLiteral("en"))) {
            language = arguments[++i];
        } else if (arguments[i].startsWith(QStringLiteral("-"))) {
            std::fprintf(stderr, "usage: torvane-screenshots [--out DIR] [--lang ja|en] [DRAWING...]\n");
            return 2;
        } else {
            drawings << arguments[i];
        }
    }
    if (drawings.isEmpty()) {
        const QString samples = QStringLiteral(TORVANE_SOURCE_DIR "/samples/");
        drawings = {samples + QStringLiteral("sheet1.dxf"), samples + QStringLiteral("sheet2.dxf"),
                    samples + QStringLiteral("sheet3.dxf")};
    }
    installTranslations(chooseLanguage(language, QLocale::system().uiLanguages()));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "torvane-screenshots: cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }

    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        std::fprintf(stderr, "torvane-screenshots: cannot make a temporary folder\n");
        return 1;
    }
    YesAnswerer answerer;
    MainWindow window(std::filesystem::path(settingsFolder.filePath(QStringLiteral("torvane.ini")).toStdU16String()));
    window.setAnswerer(answerer);
    window.show();
    window.openDrawings(drawings);
    QApplication::processEvents();

    Pictures pictures(folder);
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const QString tabNames[] = {QStringLiteral("tab1_wire_list"), QStringLiteral("tab2_terminal_list"),
                                QStringLiteral("tab3_relay_contacts")};
    for (int page = 0; tabs != nullptr && page < tabs->count() && page < 3; ++page) {
        tabs->setCurrentIndex(page);
        pictures.save(window, tabNames[page]);
    }
    if (tabs != nullptr) {
        window.scanWireNumbers();
        tabs->setCurrentIndex(0);
        pictures.save(window, QStringLiteral("tab1_after_scan"));
        window.tallyRelayContacts();
        tabs->setCurrentIndex(2);
        pictures.save(window, QStringLiteral("tab3_after_tally"));
    }

    DrawingWorkspace& workspace = window.drawings();
    if (DrawingView* view = window.application().documentCount() > 0 ? workspace.view(0) : nullptr) {
        workspace.documentActivated(0);
        view->zoomExtents();
        pictures.save(workspace, QStringLiteral("drawing_view_extents"));
        const torvane::geom::Box extents = view->painter().extents();
        view->zoomTo(extents.min.x + (extents.max.x - extents.min.x) * 0.3,
                     extents.min.y + (extents.max.y - extents.min.y) * 0.6, (extents.max.y - extents.min.y) / 4);
        pictures.save(workspace, QStringLiteral("drawing_view_zoomed"));
    }

    window.checkDrawings();
    if (FindingsWindow* findings = window.checkFindings()) {
        QApplication::processEvents();
        pictures.save(*findings, QStringLiteral("drawing_check"));
        findings->close();
    }

    SettingsDialog settings(answerer, &window);
    settings.show();
    QApplication::processEvents();
    pictures.save(settings, QStringLiteral("settings_dialog"));
    settings.close();

    AboutBox about(&window);
    about.show();
    QApplication::processEvents();
    pictures.save(about, QStringLiteral("about_box"));
    return pictures.allSaved() ? 0 : 1;
}
