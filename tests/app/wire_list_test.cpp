#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <optional>
#include <set>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app/list_history.h"
#include "app/list_order.h"
#include "app/small_widgets.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "tools/schematic_generator.h"

namespace torvane::app::testing {
namespace {

// The window asks about the drawings open in it, not about BricsCAD.
const QString ScanQuestion = QStringLiteral("開いている図面から線番情報を取得しますか？");
const QString OverwriteQuestion = QStringLiteral("すでに存在します．上書きしますか？");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the three sample sheets and presses "線番取得", answering Yes.
void scanSamples(WindowFixture& f)
{
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {true};
    QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("Button1")), Qt::LeftButton);
}

QString cellText(const TextGrid& list, int row, int column)
{
    return QString::fromStdString(list.cell(row, column));
}

QPoint cellCenter(GridView* grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row - 1, column)).center();
}

void clickHeader(GridView* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// The rows of a list as a sorted set of whole rows, hidden columns included: equal for two
// orders of the same rows.
std::multiset<std::vector<std::string>> rowSet(const TextGrid& list)
{
    std::multiset<std::vector<std::string>> rows;
    for (int row = 1; row < list.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells.push_back(list.cell(row, column));
        rows.insert(cells);
    }
    return rows;
}

// Whether the drawing view is centred on the start line of the current row's last net, as
// "配線" shows it.
bool currentRowShown(WindowFixture& f)
{
    const TextGrid& list = f.window->wireList();
    const QStringList documents = cellText(list, list.currentRow(), WireDocIds).split(u',');
    const QStringList objects = cellText(list, list.currentRow(), WireObjectIds).split(u',');
    const int document = documents.back().toInt();
    const dxf::LineData line = f.window->application().drawing(document).line(objects.back().toUInt(nullptr, 16) - 1);
    const DrawingView* view = f.window->drawings().view(document);
    return view->isVisible() && view->viewTransform().center.x == (line.start.x + line.end.x) / 2 &&
           view->viewTransform().center.y == (line.start.y + line.end.y) / 2;
}

} // namespace

void WireListTest::naturalOrder()
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {{"3", "5", -1},   {"5", "11", -1},       {"11", "100", -1}, {"100", "99", 1},
                          {"A10", "a9", 1}, {"R1-2", "R1-10", -1}, {"", "1", -1},     {"X", "10", 1},
                          {"007", "7", -1}, {"101", "101", 0},     {"2a", "2B", -1}};
    for (const Case& c : cases) {
        const int got = compareNatural(c.a, c.b);
        QVERIFY2((got > 0) - (got < 0) == c.order, (std::string(c.a) + " vs " + c.b).c_str());
        const int back = compareNatural(c.b, c.a);
        QCOMPARE((back > 0) - (back < 0), -c.order);
    }
}

// A click on the 線番 header sorts in natural order, the second click descending, the third
// brings back the scan's order. Rows move whole and the current row stays on its net; the
// tube-marker file is written in the order shown.
void WireListTest::headerClicksSortInNaturalOrderAndBack()
{
    WindowFixture f;
    f.window->show();
    scanSamples(f);
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    TextGrid& list = f.window->wireList();
    const GridContent scanned = gridContent(list);
    const auto rows = rowSet(list);
    QCOMPARE(cellText(list, 1, WireNumber), QStringLiteral("100"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, WireNumber));
    QCOMPARE(cellText(list, list.currentRow(), WireNumber), QStringLiteral("101"));

    clickHeader(grid, WireNumber);
    QCOMPARE(grid->sortColumn(), int(WireNumber));
    for (int row = 2; row < list.rowCount(); ++row)
        QVERIFY(compareNatural(list.cell(row - 1, WireNumber), list.cell(row, WireNumber)) <= 0);
    QCOMPARE(cellText(list, 1, WireNumber), QStringLiteral("3"));
    QCOMPARE(cellText(list, 5, WireNumber), QStringLiteral("11"));
    QCOMPARE(rowSet(list), rows);
    QCOMPARE(cellText(list, list.currentRow(), WireNumber), QStringLiteral("101"));
    QCOMPARE(grid->currentIndex().row() + 1, list.currentRow());
    QCOMPARE(grid->model()->index(4, WireNumber).data().toString(), QStringLiteral("11"));
    saveScreenshot(*f.window, QStringLiteral("wire_list_sorted"));

    f.answerer.saveChoices = {f.path(QStringLiteral("sorted.csv"))};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    const QByteArray firstLines = (cellText(list, 1, WireNumber) + ",,," + cellText(list, 1, WireLabelCount) + "\r\n" +
                                   cellText(list, 2, WireNumber) + ",,," + cellText(list, 2, WireLabelCount) + "\r\n")
                                      .toLatin1();
    QVERIFY(fileBytes(f.path(QStringLiteral("sorted.csv"))).startsWith(firstLines));

    clickHeader(grid, WireNumber);
    for (int row = 2; row < list.rowCount(); ++row)
        QVERIFY(compareNatural(list.cell(row - 1, WireNumber), list.cell(row, WireNumber)) >= 0);
    clickHeader(grid, WireNumber);
    QCOMPARE(grid->sortColumn(), -1);
    QVERIFY(gridContent(list).sameRows(scanned));
    QCOMPARE(cellText(list, list.currentRow(), WireNumber), QStringLiteral("101"));

    // Sorted, then scanned anew: the new scan's order is the list's own. A header click during
    // the scan sorts nothing.
    clickHeader(grid, WireSheet);
    f.window->host().setPumpInterval(0);
    int sortedDuringScan = -2;
    QObject::connect(f.child<QProgressBar>(QStringLiteral("ProgressBar1")), &QProgressBar::valueChanged, grid,
                     [&](int value) {
                         if (value == 0 || sortedDuringScan != -2)
                             return;
                         clickHeader(grid, WireNumber);
                         sortedDuringScan = grid->sortColumn();
                     });
    f.answerer.answers = {true};
    QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(sortedDuringScan, int(WireSheet));
    QCOMPARE(grid->sortColumn(), -1);
    QVERIFY(gridContent(list).sameRows(scanned));
}

// Ctrl+C copies the selected cells; Ctrl+F and the search box select a row by wire number,
// sheet or "No."; Enter, a double click and F8 show the row in the drawing.
void WireListTest::copyFindAndShowFromTheKeyboard()
{
    WindowFixture f;
    f.window->show();
    scanSamples(f);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    TextGrid& list = f.window->wireList();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 1, WireSheet));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(grid, 2, WireLabelCount));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (int row = 1; row <= 2; ++row)
        expected += QStringList{cellText(list, row, WireSheet), cellText(list, row, WireNumber),
                                cellText(list, row, WireLabelCount)}
                        .join(u'\t') +
                    u'\n';
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    auto* search = f.child<QLineEdit>(QStringLiteral("WireListSearch"));
    QVERIFY(search->isVisible());
    QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClicks(search, QStringLiteral("21"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(cellText(list, list.currentRow(), WireNumber), QStringLiteral("21"));
    // A text no row holds leaves the row and says so.
    const int found = list.currentRow();
    search->setText(QStringLiteral("nowhere"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(list.currentRow(), found);
    QCOMPARE(f.window->statusBar()->currentMessage(), QStringLiteral("見つかりません: nowhere"));
    // "No." entries of merged rows are found too.
    const QString number = cellText(list, 1, WireNo).split(u',').back();
    search->setText(number);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(list.currentRow(), 1);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(list.currentRow(), 2);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(currentRowShown(f));
    // A double click on an editable cell shows its row too; it does not open an editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 3, WireLabelCount));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 3, WireLabelCount));
    QCOMPARE(list.currentRow(), 3);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(currentRowShown(f));
    QTest::keyClick(grid, Qt::Key_F8);
    QCOMPARE(list.currentRow(), 4);
    QVERIFY(currentRowShown(f));
    QTest::keyClick(grid, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(list.currentRow(), 3);
    QVERIFY(currentRowShown(f));
    // Typing still edits 作成数.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(cellText(list, 3, WireLabelCount), QStringLiteral("7"));
}

void WireListTest::scanThroughTheButton()
{
    WindowFixture f;
    f.window->show();
    scanSamples(f);
    QCOMPARE(f.answerer.questions, QStringList{ScanQuestion});
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(f.answerer.messages.front().startsWith(QStringLiteral("終了しました．(")));
    QVERIFY(f.answerer.messages.front().endsWith(QStringLiteral(" sec)")));
    // The three sheets hold 45 wire numbers once merged; the view shows every grid row.
    QCOMPARE(f.window->wireList().rowCount(), 46);
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    QCOMPARE(grid->model()->rowCount(), 45);
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QString::fromStdString(f.window->wireList().cell(1, 2)));
    // Idle again: start on, stop off, progress and labels cleared.
    QVERIFY(f.child<QAbstractButton>(QStringLiteral("Button1"))->isEnabled());
    QVERIFY(!f.child<QAbstractButton>(QStringLiteral("Button2"))->isEnabled());
    QCOMPARE(f.child<QProgressBar>(QStringLiteral("ProgressBar1"))->value(), 0);
    QVERIFY(f.child<QLabel>(QStringLiteral("Label1"))->text().isEmpty());
    QVERIFY(!f.window->busy());
    saveScreenshot(*f.window, QStringLiteral("tab1_after_scan"));
}

void WireListTest::aNewScanClearsTheNetHighlight()
{
    WindowFixture f;
    f.window->show();
    scanSamples(f);
    const auto litNetEntities = [&] {
        std::size_t lit = 0;
        for (int d = 0; d < f.window->application().documentCount(); ++d)
            lit += f.window->drawings().view(d)->highlighted(DrawingView::Highlight::Net).size();
        return lit;
    };
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    grid->setCurrentIndex(grid->model()->index(3, WireNumber));
    QVERIFY(litNetEntities() > 0);

    // While the next scan runs, the list the net belonged to is being replaced: nothing is lit.
    f.window->host().setPumpInterval(0);
    std::optional<std::size_t> litDuringScan;
    QObject::connect(f.child<QProgressBar>(QStringLiteral("ProgressBar1")), &QProgressBar::valueChanged, f.window.get(),
                     [&](int value) {
                         if (value > 0 && !litDuringScan)
                             litDuringScan = litNetEntities();
                     });
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    QCOMPARE(litDuringScan, std::optional<std::size_t>(0));

    // After it, the net of the new list's current row is lit.
    TextGrid& wires = f.window->wireList();
    const int document = std::stoi(wires.cell(wires.currentRow(), WireDocIds));
    const std::size_t startLine = std::stoul(wires.cell(wires.currentRow(), WireObjectIds), nullptr, 16) - 1;
    const std::vector<std::size_t>& lit = f.window->drawings().view(document)->highlighted(DrawingView::Highlight::Net);
    QVERIFY(std::find(lit.begin(), lit.end(), startLine) != lit.end());
}

void WireListTest::answeringNoScansNothing()
{
    WindowFixture f;
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {false};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    QCOMPARE(f.answerer.questions, QStringList{ScanQuestion});
    QVERIFY(f.answerer.messages.isEmpty());
    QCOMPARE(f.window->wireList().rowCount(), 2);
}

void WireListTest::navigationZoomsToTheEntryAndShowsTheMarker()
{
    WindowFixture f;
    f.window->show();
    scanSamples(f);
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    // Find a row of two merged nets: its spinner starts on the second net.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        grid->setCurrentIndex(grid->model()->index(row, 2));
        if (CommandRunner::wireListEntryCount(f.window->wireList(), false) == 2)
            break;
    }
    const int current = f.window->wireList().currentRow();
    auto* upDown1 = f.child<UpDown>(QStringLiteral("UpDown1"));
    QCOMPARE(upDown1->maximum(), 2);
    QCOMPARE(upDown1->position(), 2);

    const QStringList documents = QString::fromStdString(f.window->wireList().cell(current, WireDocIds)).split(u',');
    const QStringList objects = QString::fromStdString(f.window->wireList().cell(current, WireObjectIds)).split(u',');
    const int document = documents[1].toInt();
    const std::size_t entity = objects[1].toUInt(nullptr, 16) - 1;

    f.child<QAbstractButton>(QStringLiteral("SpeedButton5"))->click();
    DrawingView* view = f.window->drawings().view(document);
    QVERIFY(view->isVisible());
    const dxf::LineData line = f.window->application().drawing(document).line(entity);
    QCOMPARE(view->viewTransform().center.x, (line.start.x + line.end.x) / 2);
    QCOMPARE(view->viewTransform().center.y, (line.start.y + line.end.y) / 2);
    QCOMPARE(view->viewTransform().scale, view->height() / 220.0);
    saveScreenshot(*view, QStringLiteral("drawing_view_marker"));

    // ">" on the last row wraps to row 1.
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 2));
    f.child<QAbstractButton>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(f.window->wireList().currentRow(), 1);
    QCOMPARE(grid->currentIndex().row(), 0);
}

void WireListTest::tubeMarkerCsvAsksBeforeReplacing()
{
    WindowFixture f;
    scanSamples(f);
    const QString file = f.path(QStringLiteral("markers.csv"));
    const QByteArray golden = fileBytes(QStringLiteral(TORVANE_SOURCE_DIR "/tests/cli/golden/tube-markers-cp932.csv"));
    QVERIFY(!golden.isEmpty());

    // The extension is added to a name without one.
    f.answerer.saveChoices = {f.path(QStringLiteral("markers"))};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    QCOMPARE(fileBytes(file), golden);

    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("old");
    old.close();
    f.answerer.questions.clear();
    f.answerer.saveChoices = {file};
    f.answerer.answers = {false};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    QCOMPARE(f.answerer.questions, QStringList{OverwriteQuestion});
    QCOMPARE(fileBytes(file), QByteArray("old"));

    f.answerer.saveChoices = {file};
    f.answerer.answers = {true};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    QCOMPARE(fileBytes(file), golden);
}

// 作成数 takes only a count the marker file can hold: "abc" is refused with the field named and
// the cell keeps its count; a number is taken.
void WireListTest::aMarkerCountThatIsNoNumberIsRefused()
{
    WindowFixture f;
    scanSamples(f);
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));
    const std::string before = f.window->wireList().cell(1, WireLabelCount);
    const QModelIndex count = grid->model()->index(0, WireLabelCount);
    f.answerer.messages.clear();
    QVERIFY(!grid->model()->setData(count, QStringLiteral("abc"), Qt::EditRole));
    QTRY_COMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().startsWith(QStringLiteral("作成数")), qPrintable(f.answerer.messages.front()));
    QCOMPARE(f.window->wireList().cell(1, WireLabelCount), before);
    QVERIFY(grid->model()->setData(count, QStringLiteral("7"), Qt::EditRole));
    QCOMPARE(f.window->wireList().cell(1, WireLabelCount), std::string("7"));
}

void WireListTest::closingDuringAScanStopsItFirst()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    f.window->host().setPumpInterval(0);
    auto* progress = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    bool closeAsked = false;
    bool closedAtOnce = true;
    QObject::connect(progress, &QProgressBar::valueChanged, f.window.get(), [&](int value) {
        if (value > 0 && !closeAsked) {
            closeAsked = true;
            closedAtOnce = f.window->close();
        }
    });
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    QVERIFY(closeAsked);
    QVERIFY(!closedAtOnce);
    // The scan wound down (its message still shown), then the window closed and kept the list
    // of drawings opened.
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(f.window->wireList().rowCount() < 46);
    QVERIFY(!f.window->isVisible());
    QVERIFY(std::filesystem::exists(f.window->recentDrawingsFile()));
}

void WireListTest::csvWarningsAreShownAfterTheWrite()
{
    WindowFixture f;
    TextGrid& wires = f.window->wireList();
    wires.setRowCount(3);
    wires.setCell(1, WireNumber, "A,1");
    wires.setCell(1, WireLabelCount, "2");
    wires.setCell(2, WireNumber, "B2");
    wires.setCell(2, WireLabelCount, "2");
    f.child<GridView>(QStringLiteral("StringGrid1"))->refresh();
    const QString file = f.path(QStringLiteral("markers.csv"));
    f.answerer.saveChoices = {file};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    QVERIFY(QFile::exists(file));
    // One message after the write: the file and the text the file cannot hold as it is.
    QCOMPARE(f.answerer.messages.size(), 1);
    const QString message = f.answerer.messages.front();
    QVERIFY2(message.startsWith(QDir::toNativeSeparators(file)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("・1 行目:")) && message.contains(QStringLiteral("A,1")),
             qPrintable(message));

    // A list the file holds as it is writes without a message.
    wires.setCell(1, WireNumber, "A1");
    f.answerer.messages.clear();
    f.answerer.saveChoices = {file};
    f.answerer.answers = {true};
    f.child<QAction>(QStringLiteral("CSV1"))->trigger();
    QVERIFY(f.answerer.messages.isEmpty());
}

void WireListTest::aScanShowsItsProgressAtABoundedRate()
{
    WindowFixture f;
    const QStringList files = writeProject(f, 10, 300);
    f.window->show();
    f.window->openDrawings(files);
    CommandWatch watch(*f.window, QStringLiteral("StringGrid1"), {QStringLiteral("Label1")});
    f.answerer.answers = {true};
    watch.run(QStringLiteral("Button1"));
    QCOMPARE(f.answerer.messages.size(), 1);

    // The scan asks for a pump at every line; the window pumps once per interval of work.
    QVERIFY(watch.pumpRequests > 3000);
    const qint64 allowed = watch.milliseconds / QtHost::DefaultPumpIntervalMs + 2;
    QVERIFY2(static_cast<qint64>(watch.pumps) <= allowed,
             qPrintable(QStringLiteral("%1 pumps in %2 ms").arg(watch.pumps).arg(watch.milliseconds)));
    // Neither the list nor the drawing is repainted while the scan runs (the drawing once, as
    // the previous list's highlight goes); the list takes its rows once, at the end.
    QCOMPARE(watch.listPaintsWhileBusy, 0);
    QVERIFY(watch.drawingPaintsWhileBusy <= 1);
    QCOMPARE(watch.listResets, 1);
    QCOMPARE(f.child<GridView>(QStringLiteral("StringGrid1"))->model()->rowCount(),
             f.window->wireList().rowCount() - 1);

    // The bar shows the share of all drawings: it only grows, and while "[ i / 10 ]" is shown it
    // stands between (i - 1) / 10 and i / 10 of the whole.
    for (std::size_t k = 0; k < watch.progress.size(); ++k) {
        const CommandWatch::Progress& p = watch.progress[k];
        if (k > 0)
            QVERIFY(p.value >= watch.progress[k - 1].value);
        const QString outside = CommandWatch::outsideDrawingShare(p, 10);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
}

void WireListTest::stopEndsAScanOfALargeProjectPromptly()
{
    WindowFixture f;
    int wiringLines = 0;
    const QStringList files = writeProject(f, 24, 300, &wiringLines);
    f.window->show();
    f.window->openDrawings(files);
    QCOMPARE(f.window->application().documentCount(), 24);

    // "中止" is pressed once the bar has moved, as the user would: its click waits in the queue
    // for the scan's next pump.
    auto* progress = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    auto* stop = f.child<QAbstractButton>(QStringLiteral("Button2"));
    std::uint64_t requestsAtStop = 0;
    QString documentAtStop;
    QObject::connect(progress, &QProgressBar::valueChanged, f.window.get(), [&](int value) {
        if (value > 0 && f.window->busy() && documentAtStop.isNull()) {
            documentAtStop = f.child<QLabel>(QStringLiteral("Label1"))->text();
            QMetaObject::invokeMethod(stop, "click", Qt::QueuedConnection);
        }
    });
    QObject::connect(stop, &QAbstractButton::clicked, f.window.get(),
                     [&] { requestsAtStop = f.window->host().pumpRequests(); });
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();

    // The stop was seen at the scan's next check.
    QVERIFY(requestsAtStop != 0);
    QVERIFY(documentAtStop.startsWith(QStringLiteral("[ ")));
    QVERIFY2(f.window->host().pumpRequests() - requestsAtStop <= 3,
             qPrintable(QString::number(f.window->host().pumpRequests() - requestsAtStop)));
    // The list holds what was found so far and the end message is still shown.
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(f.window->wireList().rowCount() > 2);
    QVERIFY(f.window->wireList().rowCount() < wiringLines / 2);
    QVERIFY(!f.window->busy());
    QVERIFY(f.child<QAbstractButton>(QStringLiteral("Button1"))->isEnabled());
    QCOMPARE(progress->value(), 0);
    QVERIFY(f.child<QLabel>(QStringLiteral("Label2"))->text().isEmpty());
}

} // namespace torvane::app::testing
