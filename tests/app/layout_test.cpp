/*
 * Checks the main window's layout against fixed expectations: button captions, places and tab
 * focus, which controls stay hidden, grid headers and column widths, menu captions, how controls
 * follow a resize, the drawing pane coming back in a second window, and the about box. Each test
 * builds its own WindowFixture and finds widgets by object name through f.child, so the names used
 * here must match those the window gives its children. Each _data method adds columns and rows
 * that the test of the same name reads back with QFETCH, in the same column order.
 */
#include <QAbstractButton>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "app/about_box.h"
#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app/main_window.h"
#include "app/window_arrangement.h"
#include "app_test_support.h"
#include "app_tests.h"

namespace torvane::app::testing {

void LayoutTest::captionsAndPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    // The row's tag doubles as the object name, so it goes through fromLatin1, while captions hold
    // Japanese and symbol text and must go through fromUtf8.
    auto row = [](const char* name, const char* caption, QRect place) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << place;
    };
    row("Button1", "線番取得", {8, 0, 75, 25});
    row("Button2", "中止", {89, 0, 75, 25});
    row("SpeedButton2", "<", {192, 2, 24, 22});
    row("SpeedButton5", "配線", {215, 2, 32, 22});
    row("SpeedButton1", ">", {246, 2, 24, 22});
    row("SpeedButton4", "<", {339, 2, 24, 22});
    row("SpeedButton6", "線番", {362, 2, 32, 22});
    row("SpeedButton3", ">", {393, 2, 24, 22});
    row("Button4", "追加選択", {3, 0, 78, 25});
    row("Button5", "クリア", {87, 0, 75, 25});
    row("SpeedButton12", "<", {233, 31, 27, 22});
    row("SpeedButton13", ">", {266, 31, 27, 22});
    row("SpeedButton14", "CSV作成", {313, 0, 73, 25});
    row("SpeedButton8", "配列図作成", {392, 0, 81, 25});
    // Anchored top-right: their places hold for the window's first size only.
    row("SpeedButton9", "▲    UP   ", {});
    row("SpeedButton10", "▼ DOWN", {});
    row("SpeedButton11", "■  FREE ", {});
    row("SpeedButton15", "SPACE", {});
    row("SpeedButton16", "DELETE", {});
    row("Button6", "集計", {3, 0, 75, 25});
}

void LayoutTest::captionsAndPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    WindowFixture f;
    auto* button = f.child<QAbstractButton>(name);
    QVERIFY2(button, qPrintable(name));
    QCOMPARE(button->text(), caption);
    // Rows given {} build a null QRect, so for the top-right anchored buttons only caption and
    // focus are checked.
    if (!place.isNull())
        QCOMPARE(button->geometry(), place);
    // A bitwise test rather than equality, so StrongFocus, which includes TabFocus, passes as
    // well; what matters is that each button can be reached with the keyboard.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

void LayoutTest::hiddenControlsStayHidden()
{
    WindowFixture f;
    f.window->show();
    // Until the window is exposed every child reports isVisible() false, so the hidden-button
    // checks below would pass whatever the buttons' own state.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* tabs = f.child<QTabWidget>(QStringLiteral("PageControl1"));
    QCOMPARE(tabs->currentIndex(), 0);
    // A button on a page that is not current is hidden anyway, so each page is made current in
    // turn: whichever page holds the three buttons, they must still be hidden when it is shown.
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        for (const char* name : {"Button3", "SpeedButton7", "Button7"})
            QVERIFY2(!f.child<QAbstractButton>(QString::fromLatin1(name))->isVisible(), name);
    }
    // Hidden buttons still keep their captions.
    QCOMPARE(f.child<QAbstractButton>(QStringLiteral("Button3"))->text(), QStringLiteral("端子取得"));
    QCOMPARE(f.child<QAbstractButton>(QStringLiteral("SpeedButton7"))->text(), QStringLiteral("シート順ソート"));
    // The stop button starts disabled while no command runs.
    QVERIFY(!f.child<QAbstractButton>(QStringLiteral("Button2"))->isEnabled());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Torvane 1.3"));
    // The lists get at least the size they are designed for (181 high plus the room the DELETE
    // button needs); the drawing pane takes the rest of the window.
    QVERIFY(f.window->centralWidget()->width() >= 524);
    QVERIFY(f.window->centralWidget()->height() >= 232);
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("1"));
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Edit2"))->text(), QStringLiteral("1"));
    auto* progress = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    QCOMPARE(progress->height(), 12);
    // Along the bottom of the lists, their whole width.
    QCOMPARE(progress->width(), f.window->centralWidget()->width());
    // bottom() is y + height - 1, so a central widget 400 high needs the bar at y 388 with bottom
    // 399: its last row on the central widget's last row.
    QCOMPARE(progress->geometry().bottom(), f.window->centralWidget()->height() - 1);
    // Every control of the terminal tab is in sight.
    tabs->setCurrentIndex(1);
    auto* remove = f.child<QWidget>(QStringLiteral("SpeedButton16"));
    // contains(QRect) is true only when the whole rectangle lies inside, so no part of the DELETE
    // button may be clipped by its parent on the terminal tab.
    QVERIFY(remove->parentWidget()->rect().contains(remove->geometry()));
}

void LayoutTest::gridLayouts_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("widths");
    // A width of -1 marks a column that must be hidden, while any other value is its exact width
    // in pixels; each widths list has one entry per header (10, 5 and 12).
    QTest::newRow("StringGrid1") << QStringLiteral("StringGrid1")
                                 << QStringList{"No.",    "シート", "線番",     "作成数", "１行目",
                                                "２行目", "DocID",  "ObjectID", "DocId",  "SenbanID"}
                                 << QList<int>{120, 200, 60, 60, -1, -1, -1, -1, -1, -1};
    QTest::newRow("StringGrid2") << QStringLiteral("StringGrid2")
                                 << QStringList{"No.", "シート", "端子番号", "記名１", "記名２"}
                                 << QList<int>{40, 60, 100, 60, 60};
    QTest::newRow("StringGrid3") << QStringLiteral("StringGrid3")
                                 << QStringList{"No.",   "シート", "リレー名", "A接点",    "B接点", "A + B",
                                                "C接点", "合計",   "DocID",    "ObjectID", "TYPE",  "内訳"}
                                 << QList<int>{40, 60, 60, 40, 40, 40, 40, 40, -1, -1, 80, 60};
}

void LayoutTest::gridLayouts()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    WindowFixture f;
    auto* view = f.child<GridView>(grid);
    QVERIFY(view);
    QCOMPARE(view->model()->columnCount(), headers.size());
    // The grid keeps its header in row 0 (the relay test compares the model with
    // relayList().rowCount() - 1), so an empty list shows one blank model row and the grid's
    // current row is 1.
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->grid().currentRow(), 1);
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        // Hidden columns are checked only for being hidden, never for their width.
        QCOMPARE(view->isColumnHidden(c), widths[c] < 0);
        if (widths[c] >= 0)
            QCOMPARE(view->columnWidth(c), widths[c]);
    }
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 19);
}

void LayoutTest::menus()
{
    WindowFixture f;
    const std::pair<const char*, const char*> items[] = {
        {"CSV1", "Mk2500PC用CSV保存"}, {"N3", "終了"},       {"N5", "設定"},
        {"N7", "バージョン情報"},      {"N8", "空白行挿入"}, {"N9", "現在行削除"}};
    for (const auto& [name, caption] : items) {
        auto* action = f.child<QAction>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        QCOMPARE(action->text(), QString::fromUtf8(caption));
    }
    QStringList menus;
    // Only the top-level menus, in menu bar order; the QStringList comparison depends on that
    // order.
    for (QAction* a : f.window->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"ファイル", "編集", "設定", "表示", "ヘルプ"}));
    QVERIFY(f.child<QMenu>(QStringLiteral("PopupMenu1")));
}

// One window: the drawing view is a pane of the main window, hidden and shown by 表示 → 図面
// and brought back by a command that shows a drawing; the window's size, the pane's side and
// the lists' column widths come back in the next run, from a file beside the settings file,
// which itself is not written.
void LayoutTest::drawingsAreAPaneThatComesBackAsLeft()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The workspace's top-level window is the main window itself, so the drawing view is embedded
    // in it rather than opened as a window of its own.
    QCOMPARE(f.window->drawings().window(), f.window.get());
    QDockWidget& dock = f.window->arrangement().drawingDock();
    auto* showDrawings = f.child<QAction>(QStringLiteral("ShowDrawings"));
    QVERIFY(showDrawings);
    QCOMPARE(showDrawings->text(), QStringLiteral("図面"));
    // From the shown state a single trigger hides the dock; bringToFront then shows it again
    // without going through the action.
    showDrawings->trigger();
    QVERIFY(!dock.isVisible());
    f.window->drawings().bringToFront();
    QVERIFY(dock.isVisible());

    // The left dock area, the 1100 x 650 size and the 211 width of column 1 are the three things
    // the second window must bring back.
    f.window->addDockWidget(Qt::LeftDockWidgetArea, &dock);
    f.window->resize(1100, 650);
    auto* wires = f.child<GridView>(QStringLiteral("StringGrid1"));
    wires->horizontalHeader()->resizeSection(1, 211);
    // A resize of a shown window can reach the window system later, so the size is polled before
    // the close saves it.
    QTRY_COMPARE(f.window->size(), QSize(1100, 650));
    f.window->close();
    // The close writes the layout file but leaves the settings file unwritten, since no setting
    // changed.
    QVERIFY(!std::filesystem::exists(f.settingsFile()));

    // A second window on the same settings path reads the layout the first one saved when it
    // closed.
    MainWindow again(f.settingsFile());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.dockWidgetArea(&again.arrangement().drawingDock()), Qt::LeftDockWidgetArea);
    QCOMPARE(again.size(), QSize(1100, 650));
    QCOMPARE(again.findChild<GridView*>(QStringLiteral("StringGrid1"))->horizontalHeader()->sectionSize(1), 211);
}

void LayoutTest::controlsGrowWithTheWindow()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* grid = f.child<QWidget>(QStringLiteral("StringGrid2"));
    auto* up = f.child<QWidget>(QStringLiteral("SpeedButton9"));
    const QSize gridBefore = grid->size();
    // The gap from the button's left edge to its parent's right edge; a top-right anchored button
    // keeps this gap when the parent widens.
    const int upFromRight = up->parentWidget()->width() - up->x();
    f.window->resize(f.window->width() + 200, f.window->height() + 100);
    // The grid takes all the added room, 200 wide and 100 high, while the top-left Button4 stays
    // where the data table puts it, at 3, 0.
    QTRY_COMPARE(grid->width(), gridBefore.width() + 200);
    QCOMPARE(grid->height(), gridBefore.height() + 100);
    QCOMPARE(up->parentWidget()->width() - up->x(), upFromRight);
    QCOMPARE(f.child<QWidget>(QStringLiteral("Button4"))->pos(), QPoint(3, 0));
}

void LayoutTest::aboutBox()
{
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(box.size(), QSize(230, 157));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("ProductName"))->text(), QStringLiteral("Torvane"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Ver.1.3"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    saveScreenshot(box, QStringLiteral("about_box"));
    // Return goes to the dialog's default button, and the result shows that button accepts the
    // box.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

} // namespace torvane::app::testing
