// The main window's widgets: where each control sits, its caption, font and name.
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/anchored_page.h"
#include "app/command_runner.h"
#include "app/grid_view.h"
#include "app/main_window.h"
#include "app/small_widgets.h"
#include "app/ui_fonts.h"

namespace torvane::app {
namespace {

// The client area the controls' places are given for, and the tab pages' inside at that size.
constexpr QSize ClientSize{524, 181};
// The tab pages' own frame: every place() in the build*Page methods is given in it, left edge and
// top at 0.
constexpr QSize PageSize{512, 139};
// The window opens taller than that, so that the column of buttons at the right of the terminal
// list ("SPACE", "DELETE") is in sight; the grids take the extra height.
constexpr QSize OpeningClientSize{524, 232};

// Makes a push button with its object name. autoDefault is turned off so the button never becomes
// a default button that Enter would press.
QPushButton* pushButton(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A flat button that acts at once, as the tool buttons of a palette do; still reachable by Tab.
QToolButton* speedButton(const char* name, const QString& caption)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    // A tool button normally takes focus by Tab only; StrongFocus lets a click take it as well.
    b->setFocusPolicy(Qt::StrongFocus);
    // Caption only, no icon, so the button shows just its text such as "<" or "CSV作成".
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Templated so that a PathLabel is made the same way as a plain QLabel. Label must offer
// setAlignment; left and vertically centred unless a counter asks for right alignment.
template <typename Label = QLabel>
Label* label(const char* name, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new Label;
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(alignment);
    return l;
}

// Used for the position edits, which start at "1", and for the terminal number and search boxes,
// which start empty.
QLineEdit* lineEdit(const char* name, const QString& text = {})
{
    auto* e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// Every build*Page call fills the control members before buildMenus and hostWidgets read them. The
// status bar must exist before the closing resize, which measures it.
void MainWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Torvane 1.3"));
    setFont(tahomaFont(11));
    // Without this the window would receive no dragEnterEvent or dropEvent, and dropped drawing
    // files would not reach it.
    setAcceptDrops(true);

    auto* client = new AnchoredPage(ClientSize);
    listTabs_ = new QTabWidget;
    listTabs_->setObjectName(QStringLiteral("PageControl1"));
    listTabs_->addTab(buildWireListPage(), tr("線番"));
    listTabs_->addTab(buildTerminalListPage(), tr("端子番号"));
    listTabs_->addTab(buildRelayPage(), tr("リレー接点"));
    // The wire list is the tab on screen at start.
    listTabs_->setCurrentIndex(0);
    // The wire list's search box stands beside the tabs, shown with the wire list.
    wireListSearch_ = lineEdit("WireListSearch");
    wireListSearch_->setPlaceholderText(tr("検索"));
    wireListSearch_->setToolTip(tr("線番・シート・No. を検索 (Ctrl+F)"));
    wireListSearch_->setAccessibleName(tr("検索"));
    wireListSearch_->setClearButtonEnabled(true);
    wireListSearch_->setFixedWidth(120);
    auto* searchCorner = new QWidget;
    auto* searchLayout = new QHBoxLayout(searchCorner);
    // A 1-pixel margin above and below and 4 at the right keep the box off the tab bar's edges.
    searchLayout->setContentsMargins(0, 1, 4, 1);
    searchLayout->addWidget(wireListSearch_);
    listTabs_->setCornerWidget(searchCorner, Qt::TopRightCorner);
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    // A range of 0 to 100 with value 0 leaves the bar empty until a command reports progress.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    // The tabs end at y 167 and the progress bar starts at 181 − 12 = 169, so it sits 2 pixels
    // below them. With its 12 pixels of height it reaches the client's bottom edge at 181.
    client->place(listTabs_, 0, 0, 520, 167, AnchorAll);
    client->place(progressBar_, 0, ClientSize.height() - 12, ClientSize.width(), 12,
                  AnchorLeft | AnchorRight | AnchorBottom);
    setCentralWidget(client);
    buildMenus();
    // The status bar: what the program is doing, and the size of the list on screen.
    statusActivity_ = new QLabel;
    statusActivity_->setObjectName(QStringLiteral("StatusActivity"));
    statusCounts_ = new QLabel;
    statusCounts_->setObjectName(QStringLiteral("StatusCounts"));
    statusBar()->addWidget(statusActivity_, 1);
    statusBar()->addPermanentWidget(statusCounts_);
    // The client is set to the taller opening size; the window then adds the heights of the menu
    // bar and the status bar. For example, with hints of 22 and 20 the window is 232 + 22 + 20 =
    // 274 tall.
    client->resize(OpeningClientSize);
    resize(OpeningClientSize.width(),
           OpeningClientSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

QWidget* MainWindow::buildWireListPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet1"));
    // The scan and stop buttons are the two push buttons of this page; hostWidgets hands them to
    // the host as the wire scan's start button and the stop button.
    scanButton_ = pushButton("Button1", tr("線番取得"));
    stopButton_ = pushButton("Button2", tr("中止"));
    previousWireButton_ = speedButton("SpeedButton2", QStringLiteral("<"));
    showWireButton_ = speedButton("SpeedButton5", tr("配線", "button stepping through the wiring lines"));
    nextWireButton_ = speedButton("SpeedButton1", QStringLiteral(">"));
    // Each position edit gets its UpDown spinner. The spinner carries the same accessible name as
    // its edit, so both read alike to a screen reader.
    wirePositionEdit_ = lineEdit("Edit1", QStringLiteral("1"));
    wirePositionSpinner_ = new UpDown(wirePositionEdit_);
    wirePositionSpinner_->setObjectName(QStringLiteral("UpDown1"));
    previousWireNumberButton_ = speedButton("SpeedButton4", QStringLiteral("<"));
    showWireNumberButton_ = speedButton("SpeedButton6", tr("線番", "button stepping through the wire numbers"));
    nextWireNumberButton_ = speedButton("SpeedButton3", QStringLiteral(">"));
    wireNumberPositionEdit_ = lineEdit("Edit2", QStringLiteral("1"));
    wireNumberPositionSpinner_ = new UpDown(wireNumberPositionEdit_);
    wireNumberPositionSpinner_->setObjectName(QStringLiteral("UpDown2"));
    // One size above the window's tahomaFont(11), for the two position edits only.
    for (QLineEdit* e : {wirePositionEdit_, wireNumberPositionEdit_})
        e->setFont(tahomaFont(12));
    wirePositionEdit_->setAccessibleName(tr("配線の位置"));
    wireNumberPositionEdit_->setAccessibleName(tr("線番の位置"));
    wirePositionSpinner_->setAccessibleName(tr("配線の位置"));
    wireNumberPositionSpinner_->setAccessibleName(tr("線番の位置"));
    scanDocumentLabel_ = label<PathLabel>("Label1");
    scanProgressLabel_ = label("Label2", Qt::AlignRight | Qt::AlignVCenter);
    // The static_cast gives the initializer list a single element type; a PathLabel is used here
    // as the QLabel it converts to.
    for (QLabel* l : {static_cast<QLabel*>(scanDocumentLabel_), scanProgressLabel_})
        l->setFont(gothicFont(12));
    wireGrid_ = new GridView(wireList_, 2, true);
    wireGrid_->setObjectName(QStringLiteral("StringGrid1"));
    wireGrid_->setFont(gothicFont(12));
    wireGrid_->setAccessibleName(tr("線番"));
    // Sorting is allowed on the wire list only; the terminal and relay grids do not call
    // setSortable.
    wireGrid_->setSortable(true);
    // A double click or Enter shows the row in the drawing; typing or F2 edits a cell.
    wireGrid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // F8 and Shift+F8 step through the rows as ">" and "<" beside "配線" do, also from the drawing
    // view, while the wire list is on screen.
    auto rowKey = [page](const char* name, const QKeySequence& key, QToolButton* button) {
        auto* a = new QAction(page);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // ApplicationShortcut makes the key work while another window of the program, such as the
        // drawing view, has focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
        page->addAction(a);
        button->setToolTip(key.toString(QKeySequence::NativeText));
        connect(a, &QAction::triggered, button, &QToolButton::click);
    };
    rowKey("NextWireListRow", QKeySequence(Qt::Key_F8), nextWireButton_);
    rowKey("PreviousWireListRow", QKeySequence(Qt::SHIFT | Qt::Key_F8), previousWireButton_);

    page->place(scanButton_, 8, 0, 75, 25);
    page->place(stopButton_, 89, 0, 75, 25);
    page->place(previousWireButton_, 192, 2, 24, 22);
    page->place(showWireButton_, 215, 2, 32, 22);
    page->place(nextWireButton_, 246, 2, 24, 22);
    page->place(wirePositionEdit_, 276, 3, 33, 22);
    page->place(wirePositionSpinner_, 309, 3, 16, 22);
    page->place(previousWireNumberButton_, 339, 2, 24, 22);
    page->place(showWireNumberButton_, 362, 2, 32, 22);
    page->place(nextWireNumberButton_, 393, 2, 24, 22);
    page->place(wireNumberPositionEdit_, 421, 3, 33, 22);
    page->place(wireNumberPositionSpinner_, 454, 3, 16, 22);
    page->place(scanDocumentLabel_, 8, 33, 431, 15);
    page->place(scanProgressLabel_, 443, 33, 61, 15);
    // AnchorAll on the grid alone makes it take all the extra size. The controls above carry no
    // anchors and keep their places.
    page->place(wireGrid_, 3, 50, 501, 86, AnchorAll);
    return page;
}

QWidget* MainWindow::buildTerminalListPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet2"));
    pickTerminalsButton_ = pushButton("Button4", tr("追加選択"));
    clearTerminalsButton_ = pushButton("Button5", tr("クリア"));
    // Kept for their names only: never shown, no behaviour.
    QPushButton* terminalScanButton = pushButton("Button3", tr("端子取得"));
    QToolButton* sheetSortButton = speedButton("SpeedButton7", tr("シート順ソート"));
    splitLeftButton_ = speedButton("SpeedButton12", QStringLiteral("<"));
    splitRightButton_ = speedButton("SpeedButton13", QStringLiteral(">"));
    terminalNumberEdit_ = lineEdit("Edit3");
    terminalCsvButton_ = speedButton("SpeedButton14", tr("CSV作成"));
    terminalDiagramButton_ = speedButton("SpeedButton8", tr("配列図作成"));
    moveTerminalsUpButton_ = speedButton("SpeedButton9", QStringLiteral("▲    UP   "));
    moveTerminalsDownButton_ = speedButton("SpeedButton10", QStringLiteral("▼ DOWN"));
    clearMarksButton_ = speedButton("SpeedButton11", QStringLiteral("■  FREE "));
    insertBlankRowButton_ = speedButton("SpeedButton15", QStringLiteral("SPACE"));
    deleteRowButton_ = speedButton("SpeedButton16", QStringLiteral("DELETE"));
    terminalCountLabel_ = label("Label3");
    selectionCountLabel_ = label("Label4");
    terminalGrid_ = new GridView(terminalList_, 1, false);
    terminalGrid_->setObjectName(QStringLiteral("StringGrid2"));
    // Rows can be dragged to new places, which the wire and relay grids do not allow.
    terminalGrid_->setRowsMovable(true);
    // Column 2 draws through a delegate that asks CommandRunner whether a row is marked. The
    // lambda captures this, and the delegate's parent is terminalGrid_.
    terminalGrid_->setItemDelegateForColumn(
        2, new TerminalNumberDelegate([this](int row) { return CommandRunner::terminalRowMarked(terminalList_, row); },
                                      terminalGrid_));
    // The grid emits customContextMenuRequested instead of showing a menu of its own.
    terminalGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    terminalGrid_->setAccessibleName(tr("端子番号"));
    terminalNumberEdit_->setAccessibleName(tr("端子番号"));

    page->place(pickTerminalsButton_, 3, 0, 78, 25);
    page->place(clearTerminalsButton_, 87, 0, 75, 25);
    page->place(terminalScanButton, 168, 0, 75, 25);
    page->place(sheetSortButton, 168, 31, 49, 25);
    terminalScanButton->hide();
    sheetSortButton->hide();
    page->place(splitLeftButton_, 233, 31, 27, 22);
    page->place(splitRightButton_, 266, 31, 27, 22);
    page->place(terminalNumberEdit_, 299, 32, 43, 21);
    page->place(terminalCsvButton_, 313, 0, 73, 25);
    page->place(terminalDiagramButton_, 392, 0, 81, 25);
    // AnchorTopRight keeps the right-hand button column at the same distance from the right edge
    // when the window is widened.
    page->place(moveTerminalsUpButton_, 454, 47, 53, 22, AnchorTopRight);
    page->place(moveTerminalsDownButton_, 454, 72, 53, 22, AnchorTopRight);
    page->place(clearMarksButton_, 454, 97, 53, 22, AnchorTopRight);
    // SPACE and DELETE end at y 154 and 182, past the page's 139. They need the taller opening
    // size to be seen.
    page->place(insertBlankRowButton_, 454, 132, 55, 22, AnchorTopRight);
    page->place(deleteRowButton_, 454, 160, 55, 22, AnchorTopRight);
    page->place(terminalCountLabel_, 3, 40, 62, 13);
    page->place(selectionCountLabel_, 66, 40, 160, 13);
    // 445 wide, ending at 448, which leaves the column from x 454 to the buttons.
    page->place(terminalGrid_, 3, 58, 445, 78, AnchorAll);
    return page;
}

QWidget* MainWindow::buildRelayPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet3"));
    tallyButton_ = pushButton("Button6", tr("集計"));
    // Kept hidden with its own name as caption; nothing else in this file refers to it.
    QPushButton* spareRelayButton = pushButton("Button7", QStringLiteral("Button7"));
    relayDocumentLabel_ = label("Label6");
    relayStageLabel_ = label("Label7");
    relayCounterLabel_ = label("Label5", Qt::AlignRight | Qt::AlignVCenter);
    relayCounterLabel_->setFont(tahomaFont(11));
    relayGrid_ = new GridView(relayList_, 1, false);
    relayGrid_->setObjectName(QStringLiteral("StringGrid3"));
    relayGrid_->setAccessibleName(tr("リレー接点"));

    page->place(tallyButton_, 3, 0, 75, 25);
    page->place(spareRelayButton, 202, 0, 75, 25);
    spareRelayButton->hide();
    // A y of −1 lifts the label one pixel so that it lines up with the top of the 集計 button.
    page->place(relayDocumentLabel_, 84, -1, 300, 15);
    page->place(relayStageLabel_, 84, 15, 300, 15);
    page->place(relayCounterLabel_, 396, 15, 111, 15);
    page->place(relayGrid_, 3, 31, 506, 105, AnchorAll);
    return page;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Adds a captioned action to a menu and gives it an ASCII object name.
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = bar->addMenu(tr("ファイル"));
    file->setObjectName(QStringLiteral("N1"));
    openDrawing_ = action(file, "OpenDrawing", tr("図面を開く..."));
    // The QKeySequence standard keys follow the platform, e.g. Ctrl+O, Ctrl+S, Ctrl+Shift+S and
    // Ctrl+W on Windows.
    openDrawing_->setShortcut(QKeySequence::Open);
    saveDrawings_ = action(file, "SaveDrawings", tr("図面を保存"));
    saveDrawings_->setShortcut(QKeySequence::Save);
    saveDrawingAs_ = action(file, "SaveDrawingAs", tr("名前を付けて保存..."));
    saveDrawingAs_->setShortcut(QKeySequence::SaveAs);
    closeDrawing_ = action(file, "CloseDrawing", tr("図面を閉じる"));
    closeDrawing_->setShortcut(QKeySequence::Close);
    recentMenu_ = file->addMenu(tr("最近使った図面"));
    recentMenu_->setObjectName(QStringLiteral("RecentDrawings"));
    file->addSeparator();
    saveTubeMarkerCsv_ = action(file, "CSV1", tr("Mk2500PC用CSV保存"));
    checkDrawings_ = action(file, "CheckDrawings", tr("図面チェック"));
    // addSeparator returns the separator's QAction, which takes the name N2.
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    quit_ = action(file, "N3", tr("終了"));
    QMenu* edit = bar->addMenu(tr("編集"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    undoTerminalEdit_ = action(edit, "UndoTerminalEdit", tr("元に戻す"));
    undoTerminalEdit_->setShortcut(QKeySequence::Undo);
    redoTerminalEdit_ = action(edit, "RedoTerminalEdit", tr("やり直し"));
    // Both keys are listed explicitly, so Ctrl+Y and Ctrl+Shift+Z each redo on every platform.
    redoTerminalEdit_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    findInWireList_ = action(edit, "FindInWireList", tr("線番リストを検索"));
    // QKeySequence::Find is Ctrl+F on most platforms, the key named in the search box's tool tip.
    findInWireList_->setShortcut(QKeySequence::Find);
    QMenu* setup = bar->addMenu(tr("設定"));
    setup->setObjectName(QStringLiteral("N4"));
    showSettings_ = action(setup, "N5", tr("設定"));
    QMenu* help = bar->addMenu(tr("ヘルプ"));
    help->setObjectName(QStringLiteral("N6"));
    showAbout_ = action(help, "N7", tr("バージョン情報"));

    // A popup parented to the window but not in the menu bar. It holds the terminal grid's row
    // actions: blank row and delete row.
    terminalRowMenu_ = new QMenu(this);
    terminalRowMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    insertBlankRow_ = action(terminalRowMenu_, "N8", tr("空白行挿入"));
    deleteRow_ = action(terminalRowMenu_, "N9", tr("現在行削除"));
}

// Collects the controls the host drives; it is meaningful only after buildWindow, as every pointer
// is null before. The label map also takes terminalNumberEdit_, a QLineEdit, under
// CurrentTerminalNumber. Only the wire scan and the relay tally are listed as command buttons.
HostWidgets MainWindow::hostWidgets()
{
    HostWidgets w;
    w.window = this;
    w.progress = progressBar_;
    w.labels = {
        {HostLabel::WireScanDocument, scanDocumentLabel_}, {HostLabel::WireScanProgress, scanProgressLabel_},
        {HostLabel::TerminalCount, terminalCountLabel_},   {HostLabel::TerminalSelectionCount, selectionCountLabel_},
        {HostLabel::RelayItemCounter, relayCounterLabel_}, {HostLabel::RelayScanDocument, relayDocumentLabel_},
        {HostLabel::RelayStage, relayStageLabel_},         {HostLabel::CurrentTerminalNumber, terminalNumberEdit_}};
    w.commandButtons = {{LongCommand::WireScan, scanButton_}, {LongCommand::RelayTally, tallyButton_}};
    w.stopButton = stopButton_;
    return w;
}

} // namespace torvane::app
