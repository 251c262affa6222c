#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <exception>

#include "app/about_box.h"
#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app/settings_dialog.h"
#include "app/small_widgets.h"
#include "dxf/drawing.h"

namespace torvane::app {

MainWindow::MainWindow(std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)), drawings_(std::make_unique<DrawingWorkspace>(app_)),
      app_(drawings_.get())
{
    CommandRunner::layOutLists(wireList_, terminalList_, relayList_);
    buildWindow();
    host_ = std::make_unique<QtHost>(hostWidgets(), dialogAnswerer_);
    host_->setOnPump([this] { refreshLists(); });
    host_->setOnCadToFront([this] { drawings_->bringToFront(); });
    runner_ = std::make_unique<CommandRunner>(app_, settings_, *host_);
    runSettingsDialog_ = [](SettingsDialog& dialog) { return dialog.exec(); };
    connectControls();

    button2_->setEnabled(false);
    for (QLabel* l : {static_cast<QLabel*>(label1_), label2_, label3_, label4_, label5_, label6_, label7_})
        l->clear();
    edit3_->clear();
    // A settings file that cannot be read leaves the defaults; start-up goes on.
    runReported([this] { settings_ = loadSettings(settingsFile_); });
}

MainWindow::~MainWindow()
{
    if (!settingsSaved_)
        saveSettingsFile();
    app_.setPort(nullptr);
    // The views show the grids and drawings held by this object: they go before its members do.
    delete takeCentralWidget();
    drawings_.reset();
}

void MainWindow::connectControls()
{
    connect(button1_, &QPushButton::clicked, this, &MainWindow::scanWireNumbers);
    connect(button2_, &QPushButton::clicked, this, &MainWindow::stopCommand);
    connect(speedButton1_, &QToolButton::clicked, this, [this] { showNextRow(true); });
    connect(speedButton2_, &QToolButton::clicked, this, [this] { showPreviousRow(true); });
    connect(speedButton5_, &QToolButton::clicked, this, &MainWindow::showWire);
    connect(upDown1_, &UpDown::clicked, this, &MainWindow::showWire);
    connect(speedButton3_, &QToolButton::clicked, this, [this] { showNextRow(false); });
    connect(speedButton4_, &QToolButton::clicked, this, [this] { showPreviousRow(false); });
    connect(speedButton6_, &QToolButton::clicked, this, &MainWindow::showWireNumber);
    connect(upDown2_, &UpDown::clicked, this, &MainWindow::showWireNumber);
    connect(stringGrid1_, &GridView::currentRowChanged, this, &MainWindow::resetEntrySpinners);

    connect(button4_, &QPushButton::clicked, this, &MainWindow::pickTerminals);
    connect(button5_, &QPushButton::clicked, this, &MainWindow::clearTerminalList);
    connect(speedButton8_, &QToolButton::clicked, this, &MainWindow::drawTerminalDiagram);
    connect(speedButton9_, &QToolButton::clicked, this, &MainWindow::moveMarkedTerminalsUp);
    connect(speedButton10_, &QToolButton::clicked, this, &MainWindow::moveMarkedTerminalsDown);
    connect(speedButton11_, &QToolButton::clicked, this, &MainWindow::clearTerminalMarks);
    connect(speedButton12_, &QToolButton::clicked, this, &MainWindow::moveInscriptionSplitLeft);
    connect(speedButton13_, &QToolButton::clicked, this, &MainWindow::moveInscriptionSplitRight);
    connect(speedButton14_, &QToolButton::clicked, this, &MainWindow::saveTerminalCsv);
    connect(speedButton15_, &QToolButton::clicked, this, &MainWindow::insertBlankTerminalRow);
    connect(speedButton16_, &QToolButton::clicked, this, &MainWindow::deleteTerminalRow);
    connect(n8_, &QAction::triggered, this, &MainWindow::insertBlankTerminalRow);
    connect(n9_, &QAction::triggered, this, &MainWindow::deleteTerminalRow);
    connect(stringGrid2_, &GridView::cellPressed, this, [this](int row, int column, bool left) {
        if (CommandRunner::toggleTerminalMark(terminalList_, row, column, left))
            stringGrid2_->viewport()->update();
    });
    connect(stringGrid2_, &QAbstractItemView::clicked, this,
            [this] { runReported([this] { runner_->showCurrentTerminalNumber(terminalList_); }); });
    connect(stringGrid2_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu1_->popup(stringGrid2_->viewport()->mapToGlobal(at)); });

    connect(button6_, &QPushButton::clicked, this, &MainWindow::tallyRelayContacts);

    connect(openDrawing_, &QAction::triggered, this, &MainWindow::chooseDrawingsToOpen);
    connect(saveDrawings_, &QAction::triggered, this, &MainWindow::saveChangedDrawings);
    connect(csv1_, &QAction::triggered, this, &MainWindow::saveTubeMarkerCsv);
    connect(n3_, &QAction::triggered, this, &QWidget::close);
    connect(n5_, &QAction::triggered, this, &MainWindow::showSettingsDialog);
    connect(n7_, &QAction::triggered, this, &MainWindow::showAboutBox);
}

void MainWindow::runReported(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        host_->answerer().showMessage(this, QString::fromUtf8(error.what()));
    }
    refreshLists();
}

void MainWindow::runLongCommand(const std::function<void()>& command)
{
    if (busy_)
        return;
    busy_ = true;
    setStartButtonsEnabled(false);
    runReported(command);
    busy_ = false;
    setStartButtonsEnabled(true);
    button2_->setEnabled(false);
    if (closeWhenIdle_)
        close();
}

void MainWindow::setStartButtonsEnabled(bool enabled)
{
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{button1_, button4_, button6_, speedButton8_})
        b->setEnabled(enabled);
    // The documents stay as they are while a command walks them.
    openDrawing_->setEnabled(enabled);
    saveDrawings_->setEnabled(enabled);
}

void MainWindow::refreshLists()
{
    for (GridView* grid : {stringGrid1_, stringGrid2_, stringGrid3_})
        grid->refresh();
}

void MainWindow::scanWireNumbers()
{
    runLongCommand([this] { runner_->scanWireNumbers(wireList_); });
}

void MainWindow::stopCommand()
{
    host_->keepRunning = false;
    host_->pumpMessages();
}

void MainWindow::tallyRelayContacts()
{
    runLongCommand([this] { runner_->tallyRelayContacts(relayList_); });
    drawings_->refreshViews();
}

void MainWindow::pickTerminals()
{
    runLongCommand([this] { runner_->pickTerminals(terminalList_); });
}

void MainWindow::drawTerminalDiagram()
{
    runLongCommand([this] { runner_->drawTerminalDiagram(terminalList_); });
    drawings_->refreshViews();
}

void MainWindow::saveTubeMarkerCsv()
{
    runReported([this] { runner_->saveTubeMarkerCsv(wireList_); });
}

void MainWindow::saveTerminalCsv()
{
    runReported([this] { runner_->saveTerminalCsv(terminalList_); });
}

void MainWindow::moveMarkedTerminalsUp()
{
    runReported([this] { CommandRunner::moveTerminalRowsUp(terminalList_); });
}

void MainWindow::moveMarkedTerminalsDown()
{
    runReported([this] { CommandRunner::moveTerminalRowsDown(terminalList_); });
}

void MainWindow::clearTerminalMarks()
{
    runReported([this] { CommandRunner::clearTerminalMarks(terminalList_); });
}

void MainWindow::moveInscriptionSplitLeft()
{
    const auto [first, last] = stringGrid2_->selectedRowRange();
    runReported([&] { CommandRunner::moveInscriptionSplitLeft(terminalList_, first, last); });
}

void MainWindow::moveInscriptionSplitRight()
{
    const auto [first, last] = stringGrid2_->selectedRowRange();
    runReported([&] { CommandRunner::moveInscriptionSplitRight(terminalList_, first, last); });
}

void MainWindow::insertBlankTerminalRow()
{
    runReported([this] { runner_->insertBlankTerminalRow(terminalList_); });
}

void MainWindow::deleteTerminalRow()
{
    runReported([this] { runner_->deleteTerminalRow(terminalList_); });
}

void MainWindow::clearTerminalList()
{
    runReported([this] { runner_->clearTerminalList(terminalList_); });
}

void MainWindow::showSettingsDialog()
{
    SettingsDialog dialog(host_->answerer(), this);
    dialog.setFieldTexts(settingsFieldTexts(settings_));
    if (runSettingsDialog_(dialog) != QDialog::Accepted)
        return;
    // The dialog accepts only when every number field reads as a number.
    runReported([&] {
        applySettingsFields(settings_, dialog.fieldTexts());
        saveSettingsFile();
    });
}

void MainWindow::showAboutBox()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::chooseDrawingsToOpen()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("図面を開く"), QString(),
                                                            QStringLiteral("DXF (*.dxf *.DXF)"));
    openDrawings(files);
}

void MainWindow::saveChangedDrawings()
{
    for (int index = 0; index < app_.documentCount(); ++index)
        runReported([&] { app_.saveIfModified(index); });
}

bool MainWindow::anyDrawingChanged()
{
    for (int index = 0; index < app_.documentCount(); ++index) {
        if (app_.drawing(index).modified())
            return true;
    }
    return false;
}

void MainWindow::openDrawings(const QStringList& files)
{
    if (busy_)
        return;
    for (const QString& file : files) {
        runReported([&] {
            const int index = app_.open(std::filesystem::path(file.toStdU16String()));
            drawings_->addDocument(index);
        });
    }
    if (app_.documentCount() > 0)
        drawings_->bringToFront();
}

void MainWindow::resetEntrySpinners()
{
    const int wires = CommandRunner::wireListEntryCount(wireList_, false);
    const int numbers = CommandRunner::wireListEntryCount(wireList_, true);
    upDown1_->setRange(1, wires);
    upDown1_->setPosition(wires);
    upDown2_->setRange(1, numbers);
    upDown2_->setPosition(numbers);
}

void MainWindow::showWire()
{
    runReported([this] { runner_->showWireListEntry(wireList_, true, upDown1_->position(), upDown2_->position()); });
}

void MainWindow::showWireNumber()
{
    runReported([this] { runner_->showWireListEntry(wireList_, false, upDown1_->position(), upDown2_->position()); });
}

void MainWindow::moveWireListRow(int row, bool showWire)
{
    if (row != wireList_.currentRow()) {
        wireList_.setCurrentRow(row);
        stringGrid1_->refresh();
    }
    if (showWire)
        this->showWire();
    else
        showWireNumber();
}

void MainWindow::showNextRow(bool showWire)
{
    const int row = wireList_.currentRow();
    moveWireListRow(row < wireList_.rowCount() - 1 ? row + 1 : 1, showWire);
}

void MainWindow::showPreviousRow(bool showWire)
{
    const int row = wireList_.currentRow();
    moveWireListRow(row >= 2 ? row - 1 : wireList_.rowCount() - 1, showWire);
}

void MainWindow::saveSettingsFile()
{
    settingsSaved_ = true;
    runReported([this] { saveSettings(settings_, settingsFile_); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        // Stop the running command first; the window closes when it has wound down.
        closeWhenIdle_ = true;
        host_->keepRunning = false;
        drawings_->cancelInteraction();
        event->ignore();
        return;
    }
    if (anyDrawingChanged() &&
        host_->answerer().askYesNo(this, QStringLiteral("変更された図面があります．保存しますか？")))
        saveChangedDrawings();
    saveSettingsFile();
    drawings_->close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!busy_ && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    openDrawings(files);
    event->acceptProposedAction();
}

} // namespace torvane::app
