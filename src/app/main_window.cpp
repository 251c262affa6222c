/*
 * Main window tying the open drawings (app_ and the DrawingWorkspace views) to three lists: wires,
 * terminals and relay contacts. connectControls routes buttons and actions to short commands
 * through runReported, which reports errors and refreshes the lists. Long commands go through
 * runLongCommand, which sets busy_ so that most entry points do nothing until it returns. Each
 * terminal-list edit passes through editTerminalList, which records content before and after on
 * the terminalEdits_ undo stack. documentsChanged_ counts changes to the set of open drawings for
 * the net-highlight cache. Settings and the recent-drawings list are saved only when they differ
 * from their files.
 */
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <exception>
#include <numeric>

#include "app/about_box.h"
#include "app/drawing_workspace.h"
#include "app/findings_window.h"
#include "app/grid_view.h"
#include "app/list_history.h"
#include "app/list_order.h"
#include "app/settings_dialog.h"
#include "app/small_widgets.h"
#include "app/window_arrangement.h"
#include "check/check_settings.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "engine/drawing_saves.h"
#include "shell/atomic_file.h"
#include "shell/csv_file.h"
#include "shell/error.h"
#include "shell/file_checks.h"
#include "wires/tube_marker_csv.h"

namespace torvane::app {
namespace {

// The recent-drawings file holds one path a line, UTF-8; it is small and never needs more.
constexpr std::uintmax_t MaxRecentFileBytes = 64 * 1024;

QString displayName(const dxf::Drawing& drawing)
{
    return QString::fromStdString(drawing.fileName());
}

QString saveChangesQuestion(const dxf::Drawing& drawing)
{
    return MainWindow::tr("図面 %1 は変更されています．保存しますか？").arg(displayName(drawing));
}

// The entity indexes of the engine's object ids, by document (of the documents open).
std::map<int, std::vector<std::size_t>> entityIndexes(const engine::EmbeddedApplication& app,
                                                      const CommandRunner::ObjectsByDocument& objects)
{
    // The map entry is made before the range check, so a document index not open still appears,
    // with an empty list.
    std::map<int, std::vector<std::size_t>> out;
    for (const auto& [document, ids] : objects) {
        std::vector<std::size_t>& entities = out[document];
        if (document < 0 || document >= app.documentCount())
            continue;
        // Ids the engine has no entity index for are left out.
        for (const cad::ObjectId id : ids)
            if (const std::optional<std::size_t> entity = app.entityIndex(document, id))
                entities.push_back(*entity);
    }
    return out;
}

// A file name of the file checks (UTF-8) as the user's system writes it.
QString nativeFileName(const std::string& file)
{
    return QDir::toNativeSeparators(QString::fromStdString(file));
}

// After a save that failed midway: the drawings written before it, with their backups, and
// those not written (failed onwards).
QString partialSaveReport(const engine::EmbeddedApplication& app, const engine::DrawingSaveReport& saves)
{
    // Paths come from the documents themselves, so they must still be open when the report is
    // made.
    const auto fileName = [&app](int document) { return nativeFileName(pathToUtf8(app.drawing(document).path())); };
    QString report = QStringLiteral("\n\n") + MainWindow::tr("保存した図面:");
    for (const engine::SavedDrawing& written : saves.written)
        report +=
            QStringLiteral("\n  ") + MainWindow::tr("%1 (元の図面は %2 に残しました)")
                                         .arg(fileName(written.document), nativeFileName(pathToUtf8(written.backup)));
    // With nothing written, the heading for saved drawings is followed by "none" on the same line.
    if (saves.written.empty())
        report += QStringLiteral(" ") + MainWindow::tr("なし");
    report += QStringLiteral("\n") + MainWindow::tr("保存していない図面:");
    for (const int document : saves.notWritten)
        report += QStringLiteral("\n  ") + fileName(document);
    return report;
}

// The number settings the file holds as texts that do not read: each keeps its default, and the
// file keeps its text until the setting is changed in the dialog.
QString unreadableSettingsMessage(const std::filesystem::path& file, const LoadedSettings& loaded,
                                  const Settings& inForce)
{
    QString text = MainWindow::tr("設定ファイル %1 の次の値は数値として読めないため，既定値を使います．\n"
                                  "ファイルの値は「設定」で変更するまでそのまま残します．\n")
                       .arg(QDir::toNativeSeparators(QString::fromStdU16String(file.u16string())));
    // These are the texts of the settings in force, so each line shows the unreadable text and the
    // default that replaces it.
    const std::vector<std::string> texts = settingsFieldTexts(inForce);
    for (const UnreadableSetting& setting : loaded.unreadable) {
        // `texts` is indexed by the field's position in settingFields.
        const auto field = std::find_if(settingFields.begin(), settingFields.end(),
                                        [&](const SettingField& f) { return f.key == setting.key; });
        text += QStringLiteral("\n  %1=%2 → %3")
                    .arg(QString::fromUtf8(setting.key.data(), static_cast<qsizetype>(setting.key.size())),
                         QString::fromStdString(setting.text),
                         QString::fromStdString(texts[static_cast<std::size_t>(field - settingFields.begin())]));
    }
    return text;
}

} // namespace

MainWindow::MainWindow(std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)), drawings_(std::make_unique<DrawingWorkspace>(app_)),
      app_(drawings_.get())
{
    // The lists get their columns before buildWindow and the views shown on them.
    CommandRunner::layOutLists(wireList_, terminalList_, relayList_);
    buildWindow();
    arrangement_ = new WindowArrangement(
        *this, *drawings_,
        {wireGrid_->horizontalHeader(), terminalGrid_->horizontalHeader(), relayGrid_->horizontalHeader()},
        WindowArrangement::fileBeside(settingsFile_));
    // The host needs the widgets buildWindow made, and the runner needs the host, hence this
    // order.
    host_ = std::make_unique<QtHost>(hostWidgets(), dialogAnswerer_);
    host_->setOnCadToFront([this] { drawings_->bringToFront(); });
    runner_ = std::make_unique<CommandRunner>(app_, settings_, *host_);
    // The engine reads the same flag that stopCommand and closeEvent set, so a stop reaches a
    // command running inside it.
    app_.setStopRequest(&stopRequested_);
    // The settings dialog is run through this member; here it is a modal exec.
    runSettingsDialog_ = [](SettingsDialog& dialog) { return dialog.exec(); };
    connectControls();

    // The stop button is enabled only while a check runs (see checkDrawings).
    stopButton_->setEnabled(false);
    for (QLabel* l : {static_cast<QLabel*>(scanDocumentLabel_), scanProgressLabel_, terminalCountLabel_,
                      selectionCountLabel_, relayCounterLabel_, relayDocumentLabel_, relayStageLabel_})
        l->clear();
    terminalNumberEdit_->clear();
    loadSettingsFile();
    loadRecentDrawings();
    showStatus({});
    // The arrangement is restored last, after the settings and the recent list have been read.
    arrangement_->restore();
}

void MainWindow::loadSettingsFile()
{
    // A settings file that cannot be read leaves the defaults, a number that does not read its
    // default; start-up goes on, and the user is told once the window runs.
    QStringList problems;
    try {
        // A missing file is not an error here, so the defaults stand without a message.
        const LoadedSettings loaded = readSettings(settingsFile_, SettingsFileRule::MayBeAbsent);
        settings_ = loaded.settings;
        if (!loaded.unreadable.empty())
            problems << unreadableSettingsMessage(settingsFile_, loaded, settings_);
    } catch (const Error& error) {
        problems << shownText(error.userText());
    }
    // settingsInFile_ mirrors the file, so saveSettingsFile writes only what the user changed
    // afterwards.
    settingsInFile_ = settings_;
    if (problems.isEmpty())
        return;
    // A zero-delay timer defers the messages until the event loop runs, after the constructor
    // returns and the window is shown.
    QTimer::singleShot(0, this, [this, problems] {
        for (const QString& problem : problems)
            host_->answerer().showMessage(this, problem);
    });
}

MainWindow::~MainWindow()
{
    // The recorded edits go first: the stack's last signals reach this window.
    delete terminalEdits_;
    // Null after deletion: updateEditActions returns early on a null stack if a signal still
    // reaches it.
    terminalEdits_ = nullptr;
    // saveSettingsFile sets settingsSaved_, so a save already made by closeEvent is not repeated.
    if (!settingsSaved_)
        saveSettingsFile();
    app_.setPort(nullptr);
    // The views show the grids and drawings held by this object: they go before its members do.
    delete takeCentralWidget();
    drawings_.reset();
}

void MainWindow::connectControls()
{
    connect(scanButton_, &QPushButton::clicked, this, &MainWindow::scanWireNumbers);
    connect(stopButton_, &QPushButton::clicked, this, &MainWindow::stopCommand);
    connect(nextWireButton_, &QToolButton::clicked, this, [this] { showNextRow(true); });
    connect(previousWireButton_, &QToolButton::clicked, this, [this] { showPreviousRow(true); });
    connect(showWireButton_, &QToolButton::clicked, this, &MainWindow::showWire);
    connect(wirePositionSpinner_, &UpDown::clicked, this, &MainWindow::showWire);
    connect(nextWireNumberButton_, &QToolButton::clicked, this, [this] { showNextRow(false); });
    connect(previousWireNumberButton_, &QToolButton::clicked, this, [this] { showPreviousRow(false); });
    connect(showWireNumberButton_, &QToolButton::clicked, this, &MainWindow::showWireNumber);
    connect(wireNumberPositionSpinner_, &UpDown::clicked, this, &MainWindow::showWireNumber);
    // 作成数 takes only what the tube-marker file can hold.
    wireGrid_->gridModel().setCellCheck([](int column, const QString& text) {
        return column == WireLabelCount && !isMarkerCount(text.toStdString())
                   ? tr("作成数: '%1' は 0 以上の整数にしてください").arg(text)
                   : QString();
    });
    // Queued, so the message box opens after the model has finished refusing the edit, not inside
    // it.
    connect(
        &wireGrid_->gridModel(), &TextGridModel::cellEditRefused, this,
        [this](const QString& why) { host_->answerer().showMessage(this, why); }, Qt::QueuedConnection);
    // Moving to another row resets the spinners to that row's entry counts before the highlights
    // follow it.
    connect(wireGrid_, &GridView::currentRowChanged, this, &MainWindow::resetEntrySpinners);
    connect(wireGrid_, &GridView::currentRowChanged, this, &MainWindow::updateHighlights);
    connect(wireGrid_, &QAbstractItemView::activated, this, &MainWindow::showWire);
    for (GridView* list : {wireGrid_, terminalGrid_})
        connect(list, &GridView::refreshed, this, &MainWindow::updateListActions);
    connect(wireListSearch_, &QLineEdit::returnPressed, this, &MainWindow::findInWireList);
    connect(findInWireList_, &QAction::triggered, this, [this] {
        listTabs_->setCurrentIndex(0);
        wireListSearch_->setFocus(Qt::ShortcutFocusReason);
        wireListSearch_->selectAll();
    });

    connect(pickTerminalsButton_, &QPushButton::clicked, this, &MainWindow::pickTerminals);
    connect(clearTerminalsButton_, &QPushButton::clicked, this, &MainWindow::clearTerminalList);
    connect(terminalDiagramButton_, &QToolButton::clicked, this, &MainWindow::drawTerminalDiagram);
    connect(moveTerminalsUpButton_, &QToolButton::clicked, this, &MainWindow::moveMarkedTerminalsUp);
    connect(moveTerminalsDownButton_, &QToolButton::clicked, this, &MainWindow::moveMarkedTerminalsDown);
    connect(clearMarksButton_, &QToolButton::clicked, this, &MainWindow::clearTerminalMarks);
    connect(splitLeftButton_, &QToolButton::clicked, this, &MainWindow::moveInscriptionSplitLeft);
    connect(splitRightButton_, &QToolButton::clicked, this, &MainWindow::moveInscriptionSplitRight);
    connect(terminalCsvButton_, &QToolButton::clicked, this, &MainWindow::saveTerminalCsv);
    connect(insertBlankRowButton_, &QToolButton::clicked, this, &MainWindow::insertBlankTerminalRow);
    connect(deleteRowButton_, &QToolButton::clicked, this, &MainWindow::deleteTerminalRow);
    connect(insertBlankRow_, &QAction::triggered, this, &MainWindow::insertBlankTerminalRow);
    connect(deleteRow_, &QAction::triggered, this, &MainWindow::deleteTerminalRow);
    // A mark toggled by a press is an edit like any other and can be undone; the viewport is
    // repainted only when the mark changed.
    connect(terminalGrid_, &GridView::cellPressed, this, [this](int row, int column, bool left) {
        editTerminalList([&] {
            if (CommandRunner::toggleTerminalMark(terminalList_, row, column, left))
                terminalGrid_->viewport()->update();
        });
    });
    // Edits typed into the grid also run through editTerminalList, so they are recorded too.
    terminalGrid_->setOwnEditRunner([this](const std::function<void()>& edit) { editTerminalList(edit); });
    // updateEditActions returns early until this stack exists.
    terminalEdits_ = new QUndoStack(this);
    connect(undoTerminalEdit_, &QAction::triggered, terminalEdits_, &QUndoStack::undo);
    connect(redoTerminalEdit_, &QAction::triggered, terminalEdits_, &QUndoStack::redo);
    connect(terminalEdits_, &QUndoStack::indexChanged, this, &MainWindow::updateEditActions);
    connect(listTabs_, &QTabWidget::currentChanged, this, &MainWindow::updateEditActions);
    // The search box belongs to the wire list, so it is shown only on page 0.
    connect(listTabs_, &QTabWidget::currentChanged, this,
            [this](int page) { wireListSearch_->parentWidget()->setVisible(page == 0); });
    updateEditActions();
    updateListActions();
    connect(terminalGrid_, &QAbstractItemView::clicked, this,
            [this] { runReported([this] { runner_->showCurrentTerminalNumber(terminalList_); }); });
    connect(terminalGrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { terminalRowMenu_->popup(terminalGrid_->viewport()->mapToGlobal(at)); });

    connect(tallyButton_, &QPushButton::clicked, this, &MainWindow::tallyRelayContacts);
    // The counts in the status bar follow the tab shown; the activity text is kept as it is.
    connect(listTabs_, &QTabWidget::currentChanged, this, [this] { showStatus(statusActivity_->text()); });

    connect(openDrawing_, &QAction::triggered, this, &MainWindow::chooseDrawingsToOpen);
    connect(saveDrawings_, &QAction::triggered, this, &MainWindow::saveChangedDrawings);
    connect(saveDrawingAs_, &QAction::triggered, this, &MainWindow::saveCurrentDrawingAs);
    connect(closeDrawing_, &QAction::triggered, this, &MainWindow::closeCurrentDrawing);
    connect(drawings_.get(), &DrawingWorkspace::closeRequested, this, &MainWindow::closeDrawing);
    connect(drawings_.get(), &DrawingWorkspace::pickCancelledBySwitch, this, [this] {
        host_->answerer().showMessage(this, tr("別の図面が表示されたため，図面での選択を中止しました．"));
    });
    connect(saveTubeMarkerCsv_, &QAction::triggered, this, &MainWindow::saveTubeMarkerCsv);
    connect(checkDrawings_, &QAction::triggered, this, &MainWindow::checkDrawings);
    connect(quit_, &QAction::triggered, this, &QWidget::close);
    connect(showSettings_, &QAction::triggered, this, &MainWindow::showSettingsDialog);
    connect(showAbout_, &QAction::triggered, this, &MainWindow::showAboutBox);
}

// Returns false when the command threw an Error or a std::exception; the message is shown and the
// lists are still refreshed. Other exceptions pass through.
bool MainWindow::runReported(const std::function<void()>& command)
{
    bool done = true;
    // During a long command runLongCommand has already cleared the flag, so a stop pressed since
    // then is not lost here.
    if (!busy_)
        stopRequested_.store(false);
    try {
        command();
    } catch (const Error& error) {
        host_->answerer().showMessage(this, shownText(error.userText()));
        done = false;
    } catch (const std::exception& error) {
        host_->answerer().showMessage(this, QString::fromUtf8(error.what()));
        done = false;
    }
    host_->showPending();
    refreshLists();
    // While busy_, runLongCommand updates the highlights and status itself once the command ends.
    if (!busy_) {
        updateHighlights();
        showStatus({});
    }
    return done;
}

void MainWindow::runLongCommand(const std::function<void()>& command, GridView* rewrittenList, const QString& activity)
{
    // Only one long command runs at a time; a second start is ignored.
    if (busy_)
        return;
    showStatus(activity);
    busy_ = true;
    stopRequested_.store(false);
    setStartButtonsEnabled(false);
    // The bar starts as the whole command's, whatever a command that failed left it at.
    host_->setProgressPart(0, 1);
    // The list the command writes is shown once, when it is done.
    if (rewrittenList)
        rewrittenList->setUpdatesEnabled(false);
    runReported(command);
    if (rewrittenList)
        rewrittenList->setUpdatesEnabled(true);
    // busy_ is cleared before the highlights are updated, since updateHighlights does nothing
    // while busy.
    busy_ = false;
    showStatus({});
    drawings_->showModifiedMarks();
    setStartButtonsEnabled(true);
    stopButton_->setEnabled(false);
    updateHighlights();
    // closeEvent set this while the command ran; close() now runs closeEvent again with busy_
    // false, so the usual questions about saving are asked.
    if (closeWhenIdle_)
        close();
}

void MainWindow::setStartButtonsEnabled(bool enabled)
{
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{scanButton_, pickTerminalsButton_, tallyButton_})
        b->setEnabled(enabled);
    checkDrawings_->setEnabled(enabled);
    // The documents stay as they are while a command walks them.
    openDrawing_->setEnabled(enabled);
    saveDrawings_->setEnabled(enabled);
    saveDrawingAs_->setEnabled(enabled);
    closeDrawing_->setEnabled(enabled);
    // The recent menu stays off while empty, even when the other controls are enabled.
    recentMenu_->setEnabled(enabled && !recentDrawings_.isEmpty());
    // A header click reorders the wire list: not while a scan writes it.
    wireGrid_->horizontalHeader()->setSectionsClickable(enabled);
    updateEditActions();
    // Both update functions read busy_, so they run again each time it changes.
    updateListActions();
}

void MainWindow::refreshLists()
{
    for (GridView* grid : {wireGrid_, terminalGrid_, relayGrid_})
        grid->refresh();
}

void MainWindow::showStatus(const QString& activity)
{
    statusActivity_->setText(activity);
    // Tab pages 0, 1 and 2 show the wire, terminal and relay lists; any other index (-1 with no
    // tab) clears the counts.
    const TextGrid* lists[] = {&wireList_, &terminalList_, &relayList_};
    const int page = listTabs_->currentIndex();
    if (page < 0 || page >= static_cast<int>(std::size(lists))) {
        statusCounts_->clear();
        return;
    }
    const TextGrid& list = *lists[page];
    int rows = 0;
    // Only data rows with at least one non-empty cell are counted: rows 1..3 with row 2 blank
    // count 2.
    for (int r = 1; r < list.rowCount(); ++r) {
        for (int c = 0; c < list.columnCount(); ++c) {
            if (!list.cell(r, c).empty()) {
                ++rows;
                break;
            }
        }
    }
    statusCounts_->setText(tr("%1 %2 件").arg(listTabs_->tabText(page)).arg(rows));
}

void MainWindow::scanWireNumbers()
{
    if (busy_)
        return;
    // The net lit belongs to the list the scan replaces; the list the scan ends with lights its own.
    drawings_->setHighlighted(DrawingView::Highlight::Net, {});
    netHighlightFor_ = {};
    // The wire grid is repainted once, when the scan is done.
    runLongCommand([this] { runner_->scanWireNumbers(wireList_); }, wireGrid_, tr("線番取得中..."));
    // The scan's order is the list's own order, to which a sorted list returns.
    wireGrid_->takeOwnOrder();
}

void MainWindow::stopCommand()
{
    stopRequested_.store(true);
    host_->keepRunning = false;
    // Both the engine's flag and the host's keepRunning are set, then pending events are processed
    // right away.
    host_->pumpMessages();
}

void MainWindow::tallyRelayContacts()
{
    runLongCommand([this] { runner_->tallyRelayContacts(relayList_); }, relayGrid_, tr("リレー接点を集計中..."));
    // The views are refreshed after the tally.
    drawings_->refreshViews();
}

void MainWindow::pickTerminals()
{
    if (busy_)
        return;
    // The edits before a pick are not undone into the list it adds to.
    terminalEdits_->clear();
    drawings().setEntityPickPrompt(tr("端子を選択してください"));
    runLongCommand([this] { runner_->pickTerminals(terminalList_); }, nullptr,
                   tr("図面で端子を選択してください (Enter: 確定，Esc: 中止)"));
}

void MainWindow::drawTerminalDiagram()
{
    runLongCommand([this] { runner_->drawTerminalDiagram(terminalList_); }, nullptr,
                   tr("配列図を描く位置を図面でクリックしてください (Esc: 中止)"));
    // The views are refreshed so that the diagram drawn in the drawing appears.
    drawings_->refreshViews();
}

void MainWindow::saveTubeMarkerCsv()
{
    // Errors from the export are reported like any other short command.
    runReported([this] { showCsvExportResult(runner_->saveTubeMarkerCsv(wireList_)); });
}

void MainWindow::saveTerminalCsv()
{
    runReported([this] { showCsvExportResult(runner_->saveTerminalCsv(terminalList_)); });
}

void MainWindow::checkDrawings()
{
    if (busy_)
        return;
    // The findings window is made once and kept; later checks reuse it.
    if (!findingsWindow_) {
        findingsWindow_ = new FindingsWindow(this);
        connect(findingsWindow_, &FindingsWindow::findingChosen, this, &MainWindow::showFinding);
    }
    drawings_->setHighlighted(DrawingView::Highlight::Finding, {});
    runLongCommand([this] {
        // Check settings are read from the settings file on each run; a missing file gives
        // defaults.
        const CheckSettings checkSettings = loadCheckSettings(settingsFile_, SettingsFileRule::MayBeAbsent);
        // The check reports no controls of its own: the stop button is held on here.
        stopButton_->setEnabled(true);
        const DrawingCheckResult result = runner_->checkDrawings(checkSettings);
        // Nothing is shown when there was nothing to check against.
        if (result.end == CommandEnd::NotConnected)
            return;
        findingsWindow_->setAcceptedFindingsPlace(acceptedFindingsPlace());
        findingsWindow_->setResult(result);
        findingsWindow_->show();
        findingsWindow_->raise();
    });
}

AcceptedFindingsPlace MainWindow::acceptedFindingsPlace()
{
    // Beside the first drawing, naming entities by their handles; BricsCAD's drawings are no files.
    if (!runner_->usesEmbeddedDrawings() || app_.documentCount() == 0)
        return {};
    return {AcceptedFindings::fileFor(app_.drawing(0).path()),
            [this](std::int32_t document, cad::ObjectId id) {
                return acceptedEntityName(app_.drawing(document).entityHandle(static_cast<std::size_t>(id) - 1), id);
            },
            [this](std::int32_t document) { return pathToUtf8(app_.drawing(document).path().filename()); }};
}

void MainWindow::showFinding(int index)
{
    // The index comes from the findings window; an out-of-range index or a running command is
    // ignored.
    if (busy_ || !findingsWindow_ || index < 0 || index >= static_cast<int>(findingsWindow_->findings().size()))
        return;
    const Finding& finding = findingsWindow_->findings()[static_cast<std::size_t>(index)];
    std::map<int, std::vector<std::size_t>> lit;
    // Entities can be lit only in embedded drawings; otherwise the finding highlight is cleared.
    if (runner_->usesEmbeddedDrawings())
        lit = entityIndexes(app_, {{finding.document, finding.entities}});
    drawings_->setHighlighted(DrawingView::Highlight::Finding, lit);
    runReported([&] { runner_->showFinding(finding); });
}

void MainWindow::showCsvExportResult(const CsvExportResult& result)
{
    // Only an export that wrote a file has warnings to show; a cancelled one shows nothing.
    if (result.written)
        showWriteWarnings(QString::fromStdU16String(result.written->u16string()), result.warnings);
}

void MainWindow::showWriteWarnings(const QString& file, const Warnings& warnings)
{
    // A save with no warnings shows no message.
    if (warnings.empty())
        return;
    QString text = tr("%1 を保存しました．次の点に注意してください．\n").arg(QDir::toNativeSeparators(file));
    for (const UserText& warning : warnings)
        text += QStringLiteral("\n") + tr("・%1").arg(shownText(warning));
    host_->answerer().showMessage(this, text);
}

void MainWindow::moveMarkedTerminalsUp()
{
    editTerminalList([this] { CommandRunner::moveTerminalRowsUp(terminalList_); });
}

void MainWindow::moveMarkedTerminalsDown()
{
    editTerminalList([this] { CommandRunner::moveTerminalRowsDown(terminalList_); });
}

void MainWindow::clearTerminalMarks()
{
    editTerminalList([this] { CommandRunner::clearTerminalMarks(terminalList_); });
}

void MainWindow::moveInscriptionSplitLeft()
{
    // The selected rows are read before the edit, which passes them to the split move.
    const auto [first, last] = terminalGrid_->selectedRowRange();
    editTerminalList([&] { CommandRunner::moveInscriptionSplitLeft(terminalList_, first, last); });
}

void MainWindow::moveInscriptionSplitRight()
{
    const auto [first, last] = terminalGrid_->selectedRowRange();
    editTerminalList([&] { CommandRunner::moveInscriptionSplitRight(terminalList_, first, last); });
}

void MainWindow::insertBlankTerminalRow()
{
    editTerminalList([this] { runner_->insertBlankTerminalRow(terminalList_); });
}

void MainWindow::deleteTerminalRow()
{
    editTerminalList([this] { runner_->deleteTerminalRow(terminalList_); });
}

void MainWindow::clearTerminalList()
{
    editTerminalList([this] { runner_->clearTerminalList(terminalList_); });
}

void MainWindow::editTerminalList(const std::function<void()>& edit)
{
    // Before and after snapshots of the whole list; the header is not included.
    GridContent before = gridContent(terminalList_);
    runReported(edit);
    GridContent after = gridContent(terminalList_);
    // sameRows ignores the current row, so a click that only moves it, or a press that toggles no
    // mark, records nothing.
    if (after.sameRows(before))
        return;
    // While a command runs (a pick may be adding rows) an edit is not recorded, and what was
    // recorded before it can no longer be undone over it.
    if (busy_) {
        terminalEdits_->clear();
        return;
    }
    // The callback repaints the grid and the highlights after each undo and redo.
    terminalEdits_->push(new GridEditCommand(terminalList_, std::move(before), std::move(after), [this] {
        terminalGrid_->refresh();
        updateHighlights();
    }));
}

void MainWindow::updateEditActions()
{
    if (!terminalEdits_)
        return;
    // The tab page holds the grid inside a parent widget, so the page is compared with that
    // parent.
    const bool onTerminalList = listTabs_->currentWidget() == terminalGrid_->parentWidget();
    undoTerminalEdit_->setEnabled(!busy_ && onTerminalList && terminalEdits_->canUndo());
    redoTerminalEdit_->setEnabled(!busy_ && onTerminalList && terminalEdits_->canRedo());
    // The search action is off while a command runs, like findInWireList itself.
    findInWireList_->setEnabled(!busy_);
}

void MainWindow::updateListActions()
{
    const QString why = tr("一覧が2行以上のときに使えます");
    // More than two rows means the header plus at least two data rows: a rowCount of 3 enables
    // these, 2 does not.
    const bool wires = wireList_.rowCount() > 2;
    const bool terminals = terminalList_.rowCount() > 2;
    saveTubeMarkerCsv_->setEnabled(wires);
    saveTubeMarkerCsv_->setStatusTip(wires ? QString() : why);
    terminalCsvButton_->setEnabled(terminals);
    // The diagram also waits for any running command to finish, unlike the CSV button.
    terminalDiagramButton_->setEnabled(!busy_ && terminals);
    for (QWidget* control : std::initializer_list<QWidget*>{terminalCsvButton_, terminalDiagramButton_})
        control->setToolTip(terminals ? QString() : why);
}

void MainWindow::findInWireList()
{
    const QString text = wireListSearch_->text().trimmed();
    if (busy_ || text.isEmpty())
        return;
    // The search starts after the current row, so pressing Enter again moves to the next match.
    const int row = findWireListRow(wireList_, text.toStdString(), wireList_.currentRow());
    if (row == 0) {
        // The message stays for 5000 ms.
        statusBar()->showMessage(tr("見つかりません: %1").arg(text), 5000);
        return;
    }
    statusBar()->clearMessage();
    wireList_.setCurrentRow(row);
    wireGrid_->refresh();
    wireGrid_->scrollTo(wireGrid_->currentIndex());
}

void MainWindow::showSettingsDialog()
{
    SettingsDialog dialog(host_->answerer(), this);
    dialog.setFieldTexts(settingsFieldTexts(settings_));
    if (runSettingsDialog_(dialog) != QDialog::Accepted)
        return;
    // The dialog accepts only when every number field reads as a number.
    if (runReported([&] { applySettingsFields(settings_, dialog.fieldTexts()); }))
        saveSettingsFile();
}

void MainWindow::showAboutBox()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::chooseDrawingsToOpen()
{
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("図面を開く"), QString(), QStringLiteral("DXF (*.dxf *.DXF)"));
    openDrawings(files);
}

void MainWindow::saveChangedDrawings()
{
    // All document indexes 0..count-1 are passed; saveDrawings keeps the modified ones.
    std::vector<int> all(static_cast<std::size_t>(app_.documentCount()));
    std::iota(all.begin(), all.end(), 0);
    saveDrawings(all);
}

// Saves the modified drawings among `documents` together. Returns true only when each one was
// saved and none was reloaded, so callers that close stop when the user chose to reload.
bool MainWindow::saveDrawings(const std::vector<int>& documents)
{
    std::vector<int> modified;
    for (const int index : documents)
        if (app_.drawing(index).modified())
            modified.push_back(index);
    std::vector<int> overwrite;
    std::vector<int> reload;
    // Cancel on a changed-file question ends here with nothing saved or reloaded.
    if (!settleChangedFiles(modified, overwrite, reload))
        return false;
    const bool saved = [&] {
        std::vector<engine::DrawingSave> toSave;
        std::vector<std::string> files;
        for (const int index : modified) {
            // Documents answered "overwrite" are saved over the other program's changes.
            const bool replaceChanged = std::find(overwrite.begin(), overwrite.end(), index) != overwrite.end();
            files.push_back(pathToUtf8(app_.drawing(index).path()));
            toSave.push_back({index, replaceChanged});
        }
        if (toSave.empty())
            return true;

        // Read-only files are a question only when nothing else stands in the way; otherwise the
        // message names them with the rest.
        bool replaceReadOnly = false;
        // checkDrawingSaves with read-only allowed is a dry run: if it still throws, something
        // else stands in the way and the save below reports everything in one message.
        if (const std::vector<std::string> readOnly = readOnlyDrawings(files); !readOnly.empty()) {
            bool onlyReadOnly = true;
            try {
                engine::checkDrawingSaves(app_, toSave, true);
            } catch (const Error&) {
                onlyReadOnly = false;
            }
            if (onlyReadOnly) {
                QString question = tr("次の図面は読み取り専用です．上書きして保存しますか？\n");
                for (const std::string& file : readOnly)
                    question += QStringLiteral("\n  ") + nativeFileName(file);
                if (!host_->answerer().askYesNo(this, question))
                    return false;
                replaceReadOnly = true;
            }
        }
        engine::DrawingSaveReport report;
        // An error raised by the save is shown by runReported; nothing more is reported here.
        if (!runReported([&] { report = engine::saveDrawings(app_, toSave, replaceReadOnly); }))
            return false;
        // A partial save lists what was written, with backups, and what was not.
        if (!report.complete()) {
            host_->answerer().showMessage(this, shownText(report.errorText) + partialSaveReport(app_, report));
            return false;
        }
        for (const engine::SavedDrawing& written : report.written)
            showWriteWarnings(nativeFileName(pathToUtf8(app_.drawing(written.document).path())), written.warnings);
        return true;
    }();
    // Drawings answered "reload" are reread even when the save failed.
    reloadDrawings(reload);
    drawings_->showModifiedMarks();
    return saved && reload.empty();
}

// Asks about each drawing changed on disk since it was read. On return `documents` keeps the
// unchanged ones plus those to overwrite, which are also added to `overwrite`; those to reload are
// moved to `reload`. Cancel returns false at once, with the outputs partly filled.
bool MainWindow::settleChangedFiles(std::vector<int>& documents, std::vector<int>& overwrite, std::vector<int>& reload)
{
    std::vector<int> kept;
    for (const int index : documents) {
        const dxf::Drawing& drawing = app_.drawing(index);
        if (!drawing.changedOnDisk()) {
            kept.push_back(index);
            continue;
        }
        const QString question =
            QStringLiteral(
                "%1\nこの図面は読み込んだ後に他のプログラムで変更されています．\n"
                "再読み込み: ここでの変更を捨てて読み直します．\n上書き: 他のプログラムの変更を捨てて保存します．")
                .arg(nativeFileName(pathToUtf8(drawing.path())));
        switch (host_->answerer().askChangedFile(this, question)) {
        case ChangedFileAnswer::Reload:
            reload.push_back(index);
            break;
        case ChangedFileAnswer::Overwrite:
            overwrite.push_back(index);
            kept.push_back(index);
            break;
        case ChangedFileAnswer::Cancel:
            return false;
        }
    }
    documents = std::move(kept);
    return true;
}

void MainWindow::reloadDrawings(std::vector<int> documents)
{
    // The last first, so that the indexes of the others stay as they are.
    std::sort(documents.rbegin(), documents.rend());
    QStringList files;
    for (const int index : documents) {
        // prepend while walking down gives the files back in ascending document order for
        // reopening.
        files.prepend(QString::fromStdU16String(app_.drawing(index).path().u16string()));
        if (!runReported([&] { app_.close(index); }))
            continue;
        drawings_->removeDocument(index);
        CommandRunner::forgetDocument(wireList_, terminalList_, relayList_, index);
        // Recorded edits refer to the documents as they were open, so they cannot be undone across
        // the close.
        terminalEdits_->clear();
        if (findingsWindow_)
            findingsWindow_->forgetDocument(index);
        // The counter change makes updateHighlights walk the net again.
        ++documentsChanged_;
    }
    if (documents.empty())
        return;
    refreshLists();
    // The files are opened as new documents at the end of the workspace.
    openDrawings(files);
}

void MainWindow::saveCurrentDrawingAs()
{
    const int current = drawings_->currentDocument();
    if (busy_ || current < 0)
        return;
    const std::optional<QString> chosen =
        host_->answerer().chooseSaveFile(this, QStringLiteral(".dxf"), QStringLiteral("DXF (*.dxf)|*.dxf"));
    if (!chosen || chosen->isEmpty())
        return;
    const std::filesystem::path path(chosen->toStdU16String());
    const std::optional<FileIdentity> identity = fileIdentity(pathToUtf8(path));
    // A file open in another document is refused, whatever path names it, since two documents of
    // one file would overwrite each other's changes.
    for (int index = 0; identity && index < app_.documentCount(); ++index) {
        if (index != current && fileIdentity(pathToUtf8(app_.drawing(index).path())) == identity) {
            host_->answerer().showMessage(this,
                                          tr("図面はすでに開いています: %1").arg(QDir::toNativeSeparators(*chosen)));
            return;
        }
    }
    dxf::Drawing& drawing = app_.drawing(current);
    const bool sameFile = identity && identity == fileIdentity(pathToUtf8(drawing.path()));
    // When the chosen file has an identity that is not the current drawing's own, the user
    // confirms replacing it.
    if (identity && !sameFile &&
        !host_->answerer().askYesNo(this, QDir::toNativeSeparators(*chosen) + QStringLiteral(": ") +
                                              QString::fromUtf8(OverwriteQuestion)))
        return;
    bool replaceChanged = false;
    // Saving a drawing over its own file, after another program changed it, asks the same question
    // as saveDrawings.
    if (sameFile && drawing.changedOnDisk()) {
        std::vector<int> one{current};
        std::vector<int> overwrite;
        std::vector<int> reload;
        if (!settleChangedFiles(one, overwrite, reload))
            return;
        if (!reload.empty()) {
            reloadDrawings(reload);
            return;
        }
        replaceChanged = true;
    }
    Warnings warnings;
    // For its own file the drawing keeps its stored path and not the spelling chosen in the
    // dialog.
    if (!runReported([&] { warnings = drawing.save(sameFile ? drawing.path() : path, false, replaceChanged); }))
        return;
    // The view takes the new name and the file goes to the top of the recent list.
    drawings_->documentRenamed(current);
    showWriteWarnings(nativeFileName(pathToUtf8(path)), warnings);
    rememberDrawings({QFileInfo(*chosen).absoluteFilePath()});
}

// True when the drawing may be closed: it is unmodified, the user discarded the changes, or the
// save succeeded.
bool MainWindow::settleModifiedDrawing(int documentIndex)
{
    if (!app_.drawing(documentIndex).modified())
        return true;
    switch (host_->answerer().askSaveChanges(this, saveChangesQuestion(app_.drawing(documentIndex)))) {
    case SaveAnswer::Save:
        return saveDrawings({documentIndex});
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool MainWindow::closeCurrentDrawing()
{
    const int current = drawings_->currentDocument();
    return current >= 0 && closeDrawing(current);
}

bool MainWindow::closeDrawing(int documentIndex)
{
    // Ignored while a command runs or for an index not open.
    if (busy_ || documentIndex < 0 || documentIndex >= app_.documentCount())
        return false;
    if (!settleModifiedDrawing(documentIndex))
        return false;
    // The engine closes the document first; views, list entries and findings for it are dropped
    // only if that succeeded.
    if (!runReported([&] { app_.close(documentIndex); }))
        return false;
    drawings_->removeDocument(documentIndex);
    CommandRunner::forgetDocument(wireList_, terminalList_, relayList_, documentIndex);
    // The edits recorded name the drawings as they were open.
    terminalEdits_->clear();
    if (findingsWindow_)
        findingsWindow_->forgetDocument(documentIndex);
    ++documentsChanged_;
    refreshLists();
    updateHighlights();
    return true;
}

void MainWindow::updateHighlights()
{
    if (busy_ || !runner_)
        return;
    // The net highlight is recomputed only when the wire list's revision, its current row or the
    // set of open drawings changed.
    const std::tuple<std::uint64_t, int, std::uint64_t> state{wireList_.revision(), wireList_.currentRow(),
                                                              documentsChanged_};
    if (state != netHighlightFor_) {
        netHighlightFor_ = state;
        std::map<int, std::vector<std::size_t>> net;
        // The walk reads the drawings only; a drawing it cannot walk shows no highlight.
        try {
            net = entityIndexes(app_, runner_->currentWireListNet(wireList_));
        } catch (const std::exception&) {
            // Any std::exception from the walk leaves the net unlit and is not reported.
            net.clear();
        }
        drawings_->setHighlighted(DrawingView::Highlight::Net, net);
    }
    // The terminal highlights are set again on each call, without the cache.
    drawings_->setHighlighted(DrawingView::Highlight::Terminals,
                              entityIndexes(app_, CommandRunner::listedTerminals(terminalList_)));
}

void MainWindow::openDrawings(const QStringList& files)
{
    if (busy_)
        return;
    QStringList opened;
    {
        // The open documents' files are looked at once, not once for every file opened.
        std::vector<std::optional<FileIdentity>> openFiles;
        // One identity per open document, in document order.
        for (int index = 0; index < app_.documentCount(); ++index)
            openFiles.push_back(fileIdentity(pathToUtf8(app_.drawing(index).path())));
        const DrawingWorkspace::AddingDocuments adding(*drawings_);
        for (const QString& file : files) {
            const std::filesystem::path path(file.toStdU16String());
            const std::optional<FileIdentity> identity = fileIdentity(pathToUtf8(path));
            // A file without an identity is never taken as already open.
            const auto already = identity ? std::find(openFiles.begin(), openFiles.end(), identity) : openFiles.end();
            if (already != openFiles.end()) {
                // Two documents of one file would overwrite each other's changes when saved.
                host_->answerer().showMessage(this,
                                              tr("図面はすでに開いています: %1").arg(QDir::toNativeSeparators(file)));
                // The position found in openFiles is used as the document index to bring forward.
                drawings_->documentActivated(static_cast<int>(already - openFiles.begin()));
                continue;
            }
            // Each file is opened through runReported, so one that fails is reported and the rest
            // still open.
            runReported([&] {
                dxf::LoadFindings findings;
                const int index = app_.open(path, &findings);
                // The new identity is added, so the same file given twice in `files` opens once.
                openFiles.push_back(identity);
                drawings_->addDocument(index, std::move(findings));
                opened << QFileInfo(file).absoluteFilePath();
            });
        }
    }
    if (!opened.isEmpty()) {
        // The counter changes only when something was opened, which lets the net highlight be
        // recomputed.
        ++documentsChanged_;
        rememberDrawings(opened);
        updateHighlights();
    }
    if (app_.documentCount() > 0)
        drawings_->bringToFront();
}

std::filesystem::path MainWindow::recentDrawingsFile() const
{
    // The settings path with its extension replaced: "settings.ini" gives "settings.recent".
    return std::filesystem::path(settingsFile_).replace_extension(".recent");
}

void MainWindow::loadRecentDrawings()
{
    recentDrawings_.clear();
    // The list is a convenience: a file that is missing or cannot be read is an empty list.
    try {
        const QString text = QString::fromStdString(readRegularFile(recentDrawingsFile(), MaxRecentFileBytes));
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QString file = line.trimmed();
            // Blank lines and repeats are skipped, and at most MaxRecentDrawings entries are kept.
            if (!file.isEmpty() && !recentDrawings_.contains(file) && recentDrawings_.size() < MaxRecentDrawings)
                recentDrawings_ << file;
        }
    } catch (const Error&) {
        recentDrawings_.clear();
    }
    rebuildRecentMenu();
}

// Each file moves to the front, so the last one given ends up first: [A, B] after remembering [C,
// A] is [A, C, B]. The file is written later, by saveSettingsFile.
void MainWindow::rememberDrawings(const QStringList& files)
{
    for (const QString& file : files) {
        recentDrawings_.removeAll(file);
        recentDrawings_.prepend(file);
    }
    while (recentDrawings_.size() > MaxRecentDrawings)
        recentDrawings_.removeLast();
    recentDrawingsChanged_ = true;
    rebuildRecentMenu();
}

void MainWindow::writeRecentDrawings()
{
    runReported([this] {
        QString text;
        for (const QString& file : recentDrawings_)
            text += file + u'\n';
        createSettingsFolder(recentDrawingsFile());
        writeFileAtomically(recentDrawingsFile(), text.toStdString());
        // Cleared only after the write succeeded, so a failed write is tried again on the next
        // save.
        recentDrawingsChanged_ = false;
    });
}

void MainWindow::rebuildRecentMenu()
{
    recentMenu_->clear();
    for (int i = 0; i < recentDrawings_.size(); ++i) {
        const QString file = recentDrawings_[i];
        QAction* action =
            recentMenu_->addAction(QStringLiteral("%1  %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
        // Actions are numbered from 1, as the menu texts are.
        action->setObjectName(QStringLiteral("RecentDrawing%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, file] { openRecentDrawing(file); });
    }
    recentMenu_->setEnabled(!busy_ && !recentDrawings_.isEmpty());
}

void MainWindow::openRecentDrawing(const QString& file)
{
    if (busy_)
        return;
    // A missing drawing is removed from the list, and the file is rewritten on the next save.
    if (!QFileInfo(file).isFile()) {
        host_->answerer().showMessage(
            this,
            tr("図面が見つかりません: %1\n最近使った図面の一覧から外しました．").arg(QDir::toNativeSeparators(file)));
        recentDrawings_.removeAll(file);
        recentDrawingsChanged_ = true;
        rebuildRecentMenu();
        return;
    }
    openDrawings({file});
}

void MainWindow::resetEntrySpinners()
{
    // The counts are the wire entries and the wire-number entries of the current row.
    const int wires = CommandRunner::wireListEntryCount(wireList_, false);
    const int numbers = CommandRunner::wireListEntryCount(wireList_, true);
    wirePositionSpinner_->setRange(1, wires);
    // Each spinner starts at its last entry.
    wirePositionSpinner_->setPosition(wires);
    wireNumberPositionSpinner_->setRange(1, numbers);
    wireNumberPositionSpinner_->setPosition(numbers);
}

void MainWindow::showWire()
{
    runReported([this] {
        runner_->showWireListEntry(wireList_, true, wirePositionSpinner_->position(),
                                   wireNumberPositionSpinner_->position());
    });
}

void MainWindow::showWireNumber()
{
    runReported([this] {
        runner_->showWireListEntry(wireList_, false, wirePositionSpinner_->position(),
                                   wireNumberPositionSpinner_->position());
    });
}

void MainWindow::moveWireListRow(int row, bool showWire)
{
    // The grid is refreshed only when the row actually changes.
    if (row != wireList_.currentRow()) {
        wireList_.setCurrentRow(row);
        wireGrid_->refresh();
    }
    if (showWire)
        this->showWire();
    else
        showWireNumber();
}

void MainWindow::showNextRow(bool showWire)
{
    const int row = wireList_.currentRow();
    // Wraps round: with rowCount 4 (header plus three rows), row 3 goes to 1.
    moveWireListRow(row < wireList_.rowCount() - 1 ? row + 1 : 1, showWire);
}

void MainWindow::showPreviousRow(bool showWire)
{
    const int row = wireList_.currentRow();
    // Wraps round: row 1 goes to the last data row, rowCount - 1.
    moveWireListRow(row >= 2 ? row - 1 : wireList_.rowCount() - 1, showWire);
}

void MainWindow::saveSettingsFile()
{
    // Set first, so the destructor does not try again even if the write below fails.
    settingsSaved_ = true;
    if (recentDrawingsChanged_)
        writeRecentDrawings();
    // Settings equal to those read from the file are not written.
    if (settings_ == settingsInFile_)
        return;
    runReported([this] {
        const Warnings warnings = saveChangedSettings(settingsInFile_, settings_, settingsFile_);
        // settingsInFile_ is updated only after a successful write.
        settingsInFile_ = settings_;
        showWriteWarnings(QString::fromStdU16String(settingsFile_.u16string()), warnings);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Only the stop flag, the host's flag and the drawing interaction are set here; runLongCommand
    // calls close() again once the command has returned.
    if (busy_) {
        // Stop the running command first; the window closes when it has wound down.
        closeWhenIdle_ = true;
        stopRequested_.store(true);
        host_->keepRunning = false;
        drawings_->cancelInteraction();
        event->ignore();
        return;
    }
    // Each modified drawing is asked about, then those answered Yes are saved together, all or
    // none. Cancel, or a save that failed, keeps the program open with nothing written.
    std::vector<int> toSave;
    for (int index = 0; index < app_.documentCount(); ++index) {
        if (!app_.drawing(index).modified())
            continue;
        const SaveAnswer answer = host_->answerer().askSaveChanges(this, saveChangesQuestion(app_.drawing(index)));
        if (answer == SaveAnswer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == SaveAnswer::Save)
            toSave.push_back(index);
    }
    // An empty list saves nothing and returns true; reloaded drawings also keep the window open.
    if (!saveDrawings(toSave)) {
        event->ignore();
        return;
    }
    saveSettingsFile();
    arrangement_->save();
    // The settings and the window arrangement are saved before the drawings are closed.
    drawings_->close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags are refused while a command runs.
    if (!busy_ && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files are opened; any other URL is dropped without a message.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    openDrawings(files);
    event->acceptProposedAction();
}

} // namespace torvane::app
