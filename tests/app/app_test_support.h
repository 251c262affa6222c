// What the desktop program's tests share: an answerer that replies from a script and records what
// the program said, a window with its own settings file, and pictures of the window on request.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_window.h"
#include "app/qt_host.h"

namespace torvane::app::testing {

class ScriptedAnswerer : public Answerer {
public:
    std::deque<bool> answers;
    // Answers to "save the changes?", in order; none left cancels.
    std::deque<SaveAnswer> saveAnswers;
    // Answers to "changed by another program", in order; none left cancels.
    std::deque<ChangedFileAnswer> changedFileAnswers;
    // Files chosen in the save dialog, in order; a null string (or none left) cancels.
    std::deque<QString> saveChoices;
    QStringList messages;
    QStringList questions;

    void showMessage(QWidget*, const QString& text) override { messages << text; }
    bool askYesNo(QWidget*, const QString& text) override;
    SaveAnswer askSaveChanges(QWidget*, const QString& text) override;
    ChangedFileAnswer askChangedFile(QWidget*, const QString& text) override;
    std::optional<QString> chooseSaveFile(QWidget*, const QString& defaultSuffix, const QString& filter) override;
};

// A main window over a settings file in a fresh temporary folder, answered by a ScriptedAnswerer.
struct WindowFixture {
    QTemporaryDir folder;
    ScriptedAnswerer answerer;
    std::unique_ptr<MainWindow> window;

    WindowFixture();
    std::filesystem::path settingsFile() const;
    QString path(const QString& name) const { return folder.filePath(name); }
    // A child of the window (or of its drawing view) by object name; fails the test when missing.
    template <typename T> T* child(const QString& name) const { return window->findChild<T*>(name); }
};

// The sample drawings shipped with the project.
QStringList sampleDrawings();
// A generated project of that many sheets (one drawing each) written into the fixture's folder;
// its files, and the wiring lines of all sheets in `wiringLines` when given.
QStringList writeProject(const WindowFixture& f, int sheets, int linesPerSheet, int* wiringLines = nullptr);

// What the window did while a long command ran, from the start button's click to the command's
// end: the pumps, the paints of a list and of the drawing views, the list's model resets, and the
// progress bar's values above 0 with the texts of some labels at each.
class CommandWatch : public QObject {
public:
    struct Progress {
        int value;
        int maximum;
        QStringList labels;
    };

    CommandWatch(MainWindow& window, const QString& list, const QStringList& labels);
    ~CommandWatch() override;
    // Clicks the start button and waits for the command's end.
    void run(const QString& button);

    std::uint64_t pumps = 0;
    std::uint64_t pumpRequests = 0;
    qint64 milliseconds = 0;
    int listPaintsWhileBusy = 0;
    int drawingPaintsWhileBusy = 0;
    int listResets = 0;
    std::vector<Progress> progress;

    // Empty when the bar at `p` stands within the share of the drawing its first label names
    // ("[ i / n ]": between (i - 1) / n and i / n of the whole); else what is wrong.
    static QString outsideDrawingShare(const Progress& p, int drawings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& window_;
    QWidget* list_;
};
// Saves the widget as <name>.png in the folder the environment variable TORVANE_SCREENSHOTS
// names, when it names one: pictures of what a test left on screen, on request only (the panes
// as such come from torvane-screenshots).
void saveScreenshot(QWidget& widget, const QString& name);

} // namespace torvane::app::testing
