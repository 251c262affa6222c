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
constexpr QSize PageSize{512, 139};
// The window opens taller than that, so that the column of buttons at the right of the terminal
// list ("SPACE", "DELETE") is in sight; the grids take the extra height.
constexpr QSize OpeningClientSize{524, 232};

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
    b->setFocusPolicy(Qt::StrongFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

template <typename Label = QLabel>
Label* label(const char* name, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new Label;
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(alignment);
    return l;
}

QLineEdit* lineEdit(const char* name, const QString& text = {})
{
    auto* e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

void MainWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Torvane 1.3"));
    setFont(tahomaFont(11));
    setAcceptDrops(true);

    auto* client = new AnchoredPage(ClientSize);
    pageControl1_ = new QTabWidget;
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    pageControl1_->addTab(buildWireListPage(), QStringLiteral("線番"));
    pageControl1_->addTab(buildTerminalListPage(), QStringLiteral("端子番号"));
    pageControl1_->addTab(buildRelayPage(), QStringLiteral("リレー接点"));
    pageControl1_->setCurrentIndex(0);
    // The wire list's search box stands beside the tabs, shown with the wire list.
    wireListSearch_ = lineEdit("WireListSearch");
    wireListSearch_->setPlaceholderText(QStringLiteral("検索"));
    wireListSearch_->setToolTip(QStringLiteral("線番・シート・No. を検索 (Ctrl+F)"));
    wireListSearch_->setAccessibleName(QStringLiteral("検索"));
    wireListSearch_->setClearButtonEnabled(true);
    wireListSearch_->setFixedWidth(120);
    auto* searchCorner = new QWidget;
    auto* searchLayout = new QHBoxLayout(searchCorner);
    searchLayout->setContentsMargins(0, 1, 4, 1);
    searchLayout->addWidget(wireListSearch_);
    pageControl1_->setCornerWidget(searchCorner, Qt::TopRightCorner);
    progressBar1_ = new QProgressBar;
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    client->place(pageControl1_, 0, 0, 520, 167, AnchorAll);
    client->place(progressBar1_, 0, ClientSize.height() - 12, ClientSize.width(), 12,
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
    client->resize(OpeningClientSize);
    resize(OpeningClientSize.width(),
           OpeningClientSize.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

QWidget* MainWindow::buildWireListPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet1"));
    button1_ = pushButton("Button1", QStringLiteral("線番取得"));
    button2_ = pushButton("Button2", QStringLiteral("中止"));
    speedButton2_ = speedButton("SpeedButton2", QStringLiteral("<"));
    speedButton5_ = speedButton("SpeedButton5", QStringLiteral("配線"));
    speedButton1_ = speedButton("SpeedButton1", QStringLiteral(">"));
    edit1_ = lineEdit("Edit1", QStringLiteral("1"));
    upDown1_ = new UpDown(edit1_);
    upDown1_->setObjectName(QStringLiteral("UpDown1"));
    speedButton4_ = speedButton("SpeedButton4", QStringLiteral("<"));
    speedButton6_ = speedButton("SpeedButton6", QStringLiteral("線番"));
    speedButton3_ = speedButton("SpeedButton3", QStringLiteral(">"));
    edit2_ = lineEdit("Edit2", QStringLiteral("1"));
    upDown2_ = new UpDown(edit2_);
    upDown2_->setObjectName(QStringLiteral("UpDown2"));
    for (QLineEdit* e : {edit1_, edit2_})
        e->setFont(tahomaFont(12));
    edit1_->setAccessibleName(QStringLiteral("配線"));
    edit2_->setAccessibleName(QStringLiteral("線番"));
    upDown1_->setAccessibleName(QStringLiteral("配線"));
    upDown2_->setAccessibleName(QStringLiteral("線番"));
    label1_ = label<PathLabel>("Label1");
    label2_ = label("Label2", Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {static_cast<QLabel*>(label1_), label2_})
        l->setFont(gothicFont(12));
    stringGrid1_ = new GridView(wireList_, 2, true);
    stringGrid1_->setObjectName(QStringLiteral("StringGrid1"));
    stringGrid1_->setFont(gothicFont(12));
    stringGrid1_->setAccessibleName(QStringLiteral("線番"));
    stringGrid1_->setSortable(true);
    // A double click or Enter shows the row in the drawing; typing or F2 edits a cell.
    stringGrid1_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // F8 and Shift+F8 step through the rows as ">" and "<" beside "配線" do, also from the drawing
    // view, while the wire list is on screen.
    auto rowKey = [page](const char* name, const QKeySequence& key, QToolButton* button) {
        auto* a = new QAction(page);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        page->addAction(a);
        button->setToolTip(key.toString(QKeySequence::NativeText));
        connect(a, &QAction::triggered, button, &QToolButton::click);
    };
    rowKey("NextWireListRow", QKeySequence(Qt::Key_F8), speedButton1_);
    rowKey("PreviousWireListRow", QKeySequence(Qt::SHIFT | Qt::Key_F8), speedButton2_);

    page->place(button1_, 8, 0, 75, 25);
    page->place(button2_, 89, 0, 75, 25);
    page->place(speedButton2_, 192, 2, 24, 22);
    page->place(speedButton5_, 215, 2, 32, 22);
    page->place(speedButton1_, 246, 2, 24, 22);
    page->place(edit1_, 276, 3, 33, 22);
    page->place(upDown1_, 309, 3, 16, 22);
    page->place(speedButton4_, 339, 2, 24, 22);
    page->place(speedButton6_, 362, 2, 32, 22);
    page->place(speedButton3_, 393, 2, 24, 22);
    page->place(edit2_, 421, 3, 33, 22);
    page->place(upDown2_, 454, 3, 16, 22);
    page->place(label1_, 8, 33, 431, 15);
    page->place(label2_, 443, 33, 61, 15);
    page->place(stringGrid1_, 3, 50, 501, 86, AnchorAll);
    return page;
}

QWidget* MainWindow::buildTerminalListPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet2"));
    button4_ = pushButton("Button4", QStringLiteral("追加選択"));
    button5_ = pushButton("Button5", QStringLiteral("クリア"));
    // Kept for their names only: never shown, no behaviour.
    QPushButton* button3 = pushButton("Button3", QStringLiteral("端子取得"));
    QToolButton* speedButton7 = speedButton("SpeedButton7", QStringLiteral("シート順ソート"));
    speedButton12_ = speedButton("SpeedButton12", QStringLiteral("<"));
    speedButton13_ = speedButton("SpeedButton13", QStringLiteral(">"));
    edit3_ = lineEdit("Edit3");
    speedButton14_ = speedButton("SpeedButton14", QStringLiteral("CSV作成"));
    speedButton8_ = speedButton("SpeedButton8", QStringLiteral("配列図作成"));
    speedButton9_ = speedButton("SpeedButton9", QStringLiteral("▲    UP   "));
    speedButton10_ = speedButton("SpeedButton10", QStringLiteral("▼ DOWN"));
    speedButton11_ = speedButton("SpeedButton11", QStringLiteral("■  FREE "));
    speedButton15_ = speedButton("SpeedButton15", QStringLiteral("SPACE"));
    speedButton16_ = speedButton("SpeedButton16", QStringLiteral("DELETE"));
    label3_ = label("Label3");
    label4_ = label("Label4");
    stringGrid2_ = new GridView(terminalList_, 1, false);
    stringGrid2_->setObjectName(QStringLiteral("StringGrid2"));
    stringGrid2_->setRowsMovable(true);
    stringGrid2_->setItemDelegateForColumn(
        2, new TerminalNumberDelegate([this](int row) { return CommandRunner::terminalRowMarked(terminalList_, row); },
                                      stringGrid2_));
    stringGrid2_->setContextMenuPolicy(Qt::CustomContextMenu);
    stringGrid2_->setAccessibleName(QStringLiteral("端子番号"));
    edit3_->setAccessibleName(QStringLiteral("端子番号"));

    page->place(button4_, 3, 0, 78, 25);
    page->place(button5_, 87, 0, 75, 25);
    page->place(button3, 168, 0, 75, 25);
    page->place(speedButton7, 168, 31, 49, 25);
    button3->hide();
    speedButton7->hide();
    page->place(speedButton12_, 233, 31, 27, 22);
    page->place(speedButton13_, 266, 31, 27, 22);
    page->place(edit3_, 299, 32, 43, 21);
    page->place(speedButton14_, 313, 0, 73, 25);
    page->place(speedButton8_, 392, 0, 81, 25);
    page->place(speedButton9_, 454, 47, 53, 22, AnchorTopRight);
    page->place(speedButton10_, 454, 72, 53, 22, AnchorTopRight);
    page->place(speedButton11_, 454, 97, 53, 22, AnchorTopRight);
    page->place(speedButton15_, 454, 132, 55, 22, AnchorTopRight);
    page->place(speedButton16_, 454, 160, 55, 22, AnchorTopRight);
    page->place(label3_, 3, 40, 62, 13);
    page->place(label4_, 66, 40, 160, 13);
    page->place(stringGrid2_, 3, 58, 445, 78, AnchorAll);
    return page;
}

QWidget* MainWindow::buildRelayPage()
{
    auto* page = new AnchoredPage(PageSize);
    page->setObjectName(QStringLiteral("TabSheet3"));
    button6_ = pushButton("Button6", QStringLiteral("集計"));
    QPushButton* button7 = pushButton("Button7", QStringLiteral("Button7"));
    label6_ = label("Label6");
    label7_ = label("Label7");
    label5_ = label("Label5", Qt::AlignRight | Qt::AlignVCenter);
    label5_->setFont(tahomaFont(11));
    stringGrid3_ = new GridView(relayList_, 1, false);
    stringGrid3_->setObjectName(QStringLiteral("StringGrid3"));
    stringGrid3_->setAccessibleName(QStringLiteral("リレー接点"));

    page->place(button6_, 3, 0, 75, 25);
    page->place(button7, 202, 0, 75, 25);
    button7->hide();
    page->place(label6_, 84, -1, 300, 15);
    page->place(label7_, 84, 15, 300, 15);
    page->place(label5_, 396, 15, 111, 15);
    page->place(stringGrid3_, 3, 31, 506, 105, AnchorAll);
    return page;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("ファイル"));
    file->setObjectName(QStringLiteral("N1"));
    openDrawing_ = action(file, "OpenDrawing", QStringLiteral("図面を開く..."));
    openDrawing_->setShortcut(QKeySequence::Open);
    saveDrawings_ = action(file, "SaveDrawings", QStringLiteral("図面を保存"));
    saveDrawings_->setShortcut(QKeySequence::Save);
    saveDrawingAs_ = action(file, "SaveDrawingAs", QStringLiteral("名前を付けて保存..."));
    saveDrawingAs_->setShortcut(QKeySequence::SaveAs);
    closeDrawing_ = action(file, "CloseDrawing", QStringLiteral("図面を閉じる"));
    closeDrawing_->setShortcut(QKeySequence::Close);
    recentMenu_ = file->addMenu(QStringLiteral("最近使った図面"));
    recentMenu_->setObjectName(QStringLiteral("RecentDrawings"));
    file->addSeparator();
    csv1_ = action(file, "CSV1", QStringLiteral("Mk2500PC用CSV保存"));
    checkDrawings_ = action(file, "CheckDrawings", QStringLiteral("図面チェック"));
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    n3_ = action(file, "N3", QStringLiteral("終了"));
    QMenu* edit = bar->addMenu(QStringLiteral("編集"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    undoTerminalEdit_ = action(edit, "UndoTerminalEdit", QStringLiteral("元に戻す"));
    undoTerminalEdit_->setShortcut(QKeySequence::Undo);
    redoTerminalEdit_ = action(edit, "RedoTerminalEdit", QStringLiteral("やり直し"));
    redoTerminalEdit_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    findInWireList_ = action(edit, "FindInWireList", QStringLiteral("線番リストを検索"));
    findInWireList_->setShortcut(QKeySequence::Find);
    QMenu* setup = bar->addMenu(QStringLiteral("設定"));
    setup->setObjectName(QStringLiteral("N4"));
    n5_ = action(setup, "N5", QStringLiteral("設定"));
    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ"));
    help->setObjectName(QStringLiteral("N6"));
    n7_ = action(help, "N7", QStringLiteral("バージョン情報"));

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    n8_ = action(popupMenu1_, "N8", QStringLiteral("空白行挿入"));
    n9_ = action(popupMenu1_, "N9", QStringLiteral("現在行削除"));
}

HostWidgets MainWindow::hostWidgets()
{
    HostWidgets w;
    w.window = this;
    w.progress = progressBar1_;
    w.labels = {{HostLabel::WireScanDocument, label1_}, {HostLabel::WireScanProgress, label2_},
                {HostLabel::TerminalCount, label3_},    {HostLabel::TerminalSelectionCount, label4_},
                {HostLabel::RelayItemCounter, label5_}, {HostLabel::RelayScanDocument, label6_},
                {HostLabel::RelayStage, label7_},       {HostLabel::CurrentTerminalNumber, edit3_}};
    w.commandButtons = {{LongCommand::WireScan, button1_}, {LongCommand::RelayTally, button6_}};
    w.stopButton = button2_;
    return w;
}

} // namespace torvane::app
