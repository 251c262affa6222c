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
// Saves the widget as <name>.png in the folder the environment variable TORVANE_SCREENSHOTS
// names, when it names one: pictures of what a test left on screen, on request only (the panes
// as such come from torvane-screenshots).
void saveScreenshot(QWidget& widget, const QString& name);

} // namespace torvane::app::testing
