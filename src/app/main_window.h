// The main window: three tabs (wire numbers, terminal numbers, relay contacts), the menu bar,
// the progress bar along the bottom and the stop button; the drawing view beside it shows the
// open drawings. Every control carries the name it has always had as its object name.
#pragma once

#include <QMainWindow>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/command_runner.h"
#include "app/findings_window.h"
#include "app/qt_host.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "shell/text_grid.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QUndoStack;

namespace torvane::app {

class AnchoredPage;
class DrawingWorkspace;
class FindingsWindow;
class GridView;
class PathLabel;
class SettingsDialog;
class UpDown;
class WindowArrangement;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // settingsFile: read now; written when "更新" changes a setting, only the keys changed (a
    // write that failed is tried again when the window closes). A number the file holds that
    // does not read is told once the window runs, and its text stays in the file.
    explicit MainWindow(std::filesystem::path settingsFile, QWidget* parent = nullptr);
    ~MainWindow() override;

    QtHost& host() noexcept { return *host_; }
    const Settings& settings() const noexcept { return settings_; }
    engine::EmbeddedApplication& application() noexcept { return app_; }
    DrawingWorkspace& drawings() noexcept { return *drawings_; }
    WindowArrangement& arrangement() noexcept { return *arrangement_; }
    TextGrid& wireList() noexcept { return wireList_; }
    TextGrid& terminalList() noexcept { return terminalList_; }
    TextGrid& relayList() noexcept { return relayList_; }
    // The drawing check's findings window, made by the first check.
    FindingsWindow* checkFindings() const noexcept { return findingsWindow_; }
    // True while a long command (scan, tally, pick, diagram, check) runs.
    bool busy() const noexcept { return busy_; }
    // Replaces the answers to questions, messages and file choices (tests).
    void setAnswerer(Answerer& answerer) { host_->setAnswerer(answerer); }
    // Replaces running the settings dialog modally (tests); returns the dialog's result.
    void setSettingsDialogRunner(std::function<int(SettingsDialog&)> run) { runSettingsDialog_ = std::move(run); }
    // Opens drawings as documents, each in its tab of the drawing view; errors are reported.
    // What a load had to assume is listed below the drawing. A drawing already open is not
    // opened a second time.
    void openDrawings(const QStringList& files);
    // The drawings opened last, the latest first (at most MaxRecentDrawings), kept in a file
    // of their own beside the settings file: read at start-up, written at exit when it changed.
    static constexpr int MaxRecentDrawings = 8;
    const QStringList& recentDrawings() const noexcept { return recentDrawings_; }
    std::filesystem::path recentDrawingsFile() const;

public slots:
    void scanWireNumbers();
    void stopCommand();
    void tallyRelayContacts();
    void pickTerminals();
    void drawTerminalDiagram();
    void saveTubeMarkerCsv();
    void saveTerminalCsv();
    // "図面チェック": checks the open drawings and lists the findings in their window.
    void checkDrawings();
    // Shows the finding of that index in the findings window: zoom, marker and its entities lit.
    void showFinding(int index);
    // Where the findings window keeps accepted findings: beside the first open drawing file.
    AcceptedFindingsPlace acceptedFindingsPlace();
    void moveMarkedTerminalsUp();
    void moveMarkedTerminalsDown();
    void clearTerminalMarks();
    void moveInscriptionSplitLeft();
    void moveInscriptionSplitRight();
    void insertBlankTerminalRow();
    void deleteTerminalRow();
    void clearTerminalList();
    void showSettingsDialog();
    void showAboutBox();
    void chooseDrawingsToOpen();
    // Closes the drawing of the current tab, or the one of that index; a modified drawing is
    // asked about first (Yes saves it, No drops the changes, Cancel keeps it open). Returns
    // whether it was closed.
    bool closeCurrentDrawing();
    bool closeDrawing(int documentIndex);
    // Opens a drawing of the recent list; one that is no longer there leaves the list.
    void openRecentDrawing(const QString& file);
    // Writes every drawing a command changed back to its file (the previous one kept as .bak),
    // all or none (saveDrawings).
    void saveChangedDrawings();
    // Saves the drawing of the current tab under a name the user chooses (名前を付けて保存): the
    // drawing then belongs to that file. Asks before replacing an existing file; refuses the
    // file of another open drawing.
    void saveCurrentDrawingAs();
    void showWire();
    void showWireNumber();
    void showNextRow(bool showWire);
    void showPreviousRow(bool showWire);
    // The search box of the wire list: selects the next row whose wire number, sheet or "No."
    // is the text (see findWireListRow); the status bar says when none is.
    void findInWireList();
    // The edits of the terminal list, undone and redone with Ctrl+Z and Ctrl+Y.
    QUndoStack& terminalEdits() noexcept { return *terminalEdits_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // main_window_layout.cpp: the widgets, their places and the menus.
    void buildWindow();
    QWidget* buildWireListPage();
    QWidget* buildTerminalListPage();
    QWidget* buildRelayPage();
    void buildMenus();
    void connectControls();
    HostWidgets hostWidgets();

    // Runs a command; what it throws is reported in a message box and the window goes on.
    // Returns false when it threw.
    bool runReported(const std::function<void()>& command);
    // A long command: one at a time, the other start buttons off meanwhile. The list it
    // rewrites, if any, is not repainted until it is done.
    void runLongCommand(const std::function<void()>& command, GridView* rewrittenList = nullptr,
                        const QString& activity = {});
    void setStartButtonsEnabled(bool enabled);
    void refreshLists();
    // The status bar: what the running command does (nothing when idle), the rows of the list on
    // screen; the "*" of each changed drawing's tab.
    void showStatus(const QString& activity);
    void resetEntrySpinners();
    // Runs an edit of the terminal list and records it for undo when it changed the list.
    void editTerminalList(const std::function<void()>& edit);
    // Undo and redo act on the terminal list while its page is on screen and no command runs.
    void updateEditActions();
    // The CSV files and the diagram are made of two rows or more: with fewer they are off and say so.
    void updateListActions();
    void moveWireListRow(int row, bool showWire);
    void loadSettingsFile();
    // Writes the settings changed since the file was read or last written, and the recent list
    // when it changed.
    void saveSettingsFile();
    // Asks whether to save a modified drawing before it goes. True when it may go: saved, or
    // its changes dropped by the answer No. False for Cancel or a save that failed.
    bool settleModifiedDrawing(int documentIndex);
    // Saves the modified drawings among these documents, all or none: every one is checked
    // before the first is written, and what stands in the way is named for each. Read-only
    // files are replaced only when the user agrees. A write that still fails midway is reported
    // naming the drawings written (with their backups) and those not. The warnings of the
    // writes are shown. Returns whether every modified drawing was written.
    bool saveDrawings(const std::vector<int>& documents);
    // Of these modified drawings, those another program changed since they were read are asked
    // about: reloaded (left out of the save and read again afterwards), overwritten (added to
    // `overwrite`), or the save cancelled (false).
    bool settleChangedFiles(std::vector<int>& documents, std::vector<int>& overwrite, std::vector<int>& reload);
    // Drops a document with its changes and opens its file again (as the last tab).
    void reloadDrawings(std::vector<int> documents);
    // Shows the warnings of a write that went through, naming the file.
    void showWriteWarnings(const QString& file, const Warnings& warnings);
    void showCsvExportResult(const CsvExportResult& result);
    // The drawing view's highlights: the current wire-list row's net, the listed terminals.
    void updateHighlights();
    void loadRecentDrawings();
    void rememberDrawings(const QStringList& files);
    void writeRecentDrawings();
    void rebuildRecentMenu();

    std::filesystem::path settingsFile_;
    Settings settings_;
    // The settings as the file was read or last written with: what differs from them is a change.
    Settings settingsInFile_;
    TextGrid wireList_;
    TextGrid terminalList_;
    TextGrid relayList_;
    DialogAnswerer dialogAnswerer_;
    std::unique_ptr<DrawingWorkspace> drawings_;
    // Raised by the stop button (and a close during a command), lowered as each command starts:
    // the engine's selections end early while it is raised. Outlives app_, which points to it.
    std::atomic<bool> stopRequested_{false};
    engine::EmbeddedApplication app_;
    std::unique_ptr<QtHost> host_;
    std::unique_ptr<CommandRunner> runner_;
    std::function<int(SettingsDialog&)> runSettingsDialog_;
    FindingsWindow* findingsWindow_ = nullptr;
    // The drawing pane beside the lists and what the window remembers of its panes.
    WindowArrangement* arrangement_ = nullptr;
    bool busy_ = false;
    bool closeWhenIdle_ = false;
    bool settingsSaved_ = false;
    QStringList recentDrawings_;
    bool recentDrawingsChanged_ = false;
    // The wire-list state the net highlight was made for: revision, current row, documents.
    std::tuple<std::uint64_t, int, std::uint64_t> netHighlightFor_{};
    std::uint64_t documentsChanged_ = 0;

    // The controls, named by what they do; each keeps its own object name (main_window_layout.cpp).
    QTabWidget* listTabs_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* scanButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* pickTerminalsButton_ = nullptr;
    QPushButton* clearTerminalsButton_ = nullptr;
    QPushButton* tallyButton_ = nullptr;
    QToolButton* nextWireButton_ = nullptr;
    QToolButton* previousWireButton_ = nullptr;
    QToolButton* nextWireNumberButton_ = nullptr;
    QToolButton* previousWireNumberButton_ = nullptr;
    QToolButton* showWireButton_ = nullptr;
    QToolButton* showWireNumberButton_ = nullptr;
    QToolButton* terminalDiagramButton_ = nullptr;
    QToolButton* moveTerminalsUpButton_ = nullptr;
    QToolButton* moveTerminalsDownButton_ = nullptr;
    QToolButton* clearMarksButton_ = nullptr;
    QToolButton* splitLeftButton_ = nullptr;
    QToolButton* splitRightButton_ = nullptr;
    QToolButton* terminalCsvButton_ = nullptr;
    QToolButton* insertBlankRowButton_ = nullptr;
    QToolButton* deleteRowButton_ = nullptr;
    QLineEdit* wirePositionEdit_ = nullptr;
    QLineEdit* wireNumberPositionEdit_ = nullptr;
    QLineEdit* terminalNumberEdit_ = nullptr;
    UpDown* wirePositionSpinner_ = nullptr;
    UpDown* wireNumberPositionSpinner_ = nullptr;
    PathLabel* scanDocumentLabel_ = nullptr;
    QLabel* scanProgressLabel_ = nullptr;
    QLabel* terminalCountLabel_ = nullptr;
    QLabel* selectionCountLabel_ = nullptr;
    QLabel* relayCounterLabel_ = nullptr;
    QLabel* relayDocumentLabel_ = nullptr;
    QLabel* relayStageLabel_ = nullptr;
    GridView* wireGrid_ = nullptr;
    GridView* terminalGrid_ = nullptr;
    GridView* relayGrid_ = nullptr;
    QMenu* terminalRowMenu_ = nullptr;
    QAction* saveTubeMarkerCsv_ = nullptr;
    QAction* checkDrawings_ = nullptr;
    QAction* undoTerminalEdit_ = nullptr;
    QAction* redoTerminalEdit_ = nullptr;
    QAction* findInWireList_ = nullptr;
    QLineEdit* wireListSearch_ = nullptr;
    QUndoStack* terminalEdits_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* showSettings_ = nullptr;
    QAction* showAbout_ = nullptr;
    QAction* insertBlankRow_ = nullptr;
    QAction* deleteRow_ = nullptr;
    QAction* openDrawing_ = nullptr;
    QAction* saveDrawings_ = nullptr;
    QAction* saveDrawingAs_ = nullptr;
    QAction* closeDrawing_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* statusActivity_ = nullptr;
    QLabel* statusCounts_ = nullptr;
};

} // namespace torvane::app
