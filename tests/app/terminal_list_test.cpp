/*
 * Drives the main window's terminal list through its widgets, which are found by object name, and
 * checks the TextGrid behind it, the view's model and the drawing. Most tests fill the list
 * directly with fillTerminals, then click cells, buttons and keys with QTest and read the columns
 * back from the list. The view's model row r shows list row r + 1, because list row 0 holds no
 * terminal. Questions, save dialogs and messages go through the fixture's answerer: answers and
 * saveChoices are set before the press that asks, and questions and messages are read afterwards.
 * A pick in a drawing does not return until it is answered, so each test that starts one connects
 * a queued slot to DrawingWorkspace::interactionChanged, which drags, clicks or presses keys from
 * inside the running pick.
 */
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "dxf/drawing.h"

namespace torvane::app::testing {
namespace {

// Fills the terminal list with one row per terminal number: 記名１ its first three characters,
// 記名２ the rest.
GridView* fillTerminals(WindowFixture& f, const QStringList& numbers)
{
    // The row count is numbers + 1 because row 0 is not a terminal, so terminal i lands in row i +
    // 1. For example, {"T1", "T2"} gives three rows, with T2 in row 2.
    TextGrid& list = f.window->terminalList();
    list.setRowCount(static_cast<int>(numbers.size()) + 1);
    for (int i = 0; i < numbers.size(); ++i) {
        const int row = i + 1;
        // Column 0 ("No.") gets the 1-based row number and column 2 the whole number. "TB1-12"
        // splits into "TB1" and "-12", which is the first line the terminal CSV test expects.
        list.setCell(row, 0, std::to_string(row));
        list.setCell(row, 1, "1");
        list.setCell(row, 2, numbers[i].toStdString());
        list.setCell(row, 3, numbers[i].left(3).toStdString());
        list.setCell(row, 4, numbers[i].mid(3).toStdString());
    }
    // The view is refreshed after the list is written directly, so clicks land on cells that show
    // the new rows.
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid2"));
    grid->refresh();
    return grid;
}

// Starts at row 1 so the result lines up with the names given to fillTerminals, one entry per
// terminal.
QStringList column(const TextGrid& list, int column)
{
    QStringList texts;
    for (int row = 1; row < list.rowCount(); ++row)
        texts << QString::fromStdString(list.cell(row, column));
    return texts;
}

void clickCell(GridView* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    // row is a list row, so the model index uses row - 1. clickCell(grid, 2, 2) therefore hits
    // "T2" in the number column.
    QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(grid->model()->index(row - 1, column)).center());
}

void press(WindowFixture& f, const char* name)
{
    // click() fires the button without mouse events, so the window does not have to be shown, as
    // in terminalCsvAsksBeforeReplacing.
    f.child<QAbstractButton>(QString::fromLatin1(name))->click();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so the byte comparison fails instead of
    // the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TerminalListTest::clickingTheTerminalNumberTogglesTheMark()
{
    WindowFixture f;
    f.window->show();
    GridView* grid = fillTerminals(f, {"T1", "T2", "T3"});
    // A left click in the number column marks the row and puts its number into Edit3.
    clickCell(grid, 2, 2);
    QVERIFY(CommandRunner::terminalRowMarked(f.window->terminalList(), 2));
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("T2"));
    clickCell(grid, 2, 2);
    QVERIFY(!CommandRunner::terminalRowMarked(f.window->terminalList(), 2));
    // Other columns and the right button leave the mark alone.
    clickCell(grid, 3, 3);
    QVERIFY(!CommandRunner::terminalRowMarked(f.window->terminalList(), 3));
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("T3"));
}

void TerminalListTest::upDownAndFree()
{
    WindowFixture f;
    f.window->show();
    GridView* grid = fillTerminals(f, {"T1", "T2", "T3", "T4"});
    clickCell(grid, 2, 2);
    clickCell(grid, 3, 2);
    // SpeedButton9 moves the marked rows T2 and T3 up one place past T1. "No." is rewritten by
    // position afterwards, unlike with a drag.
    press(f, "SpeedButton9");
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T2", "T3", "T1", "T4"}));
    QCOMPARE(column(f.window->terminalList(), 0), (QStringList{"1", "2", "3", "4"}));
    // The view shows the moved rows without an explicit refresh.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("T2"));
    // The marks move with their rows. T2,T3 go down twice: first to T1,T2,T3,T4, then to
    // T1,T4,T2,T3.
    press(f, "SpeedButton10");
    press(f, "SpeedButton10");
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T1", "T4", "T2", "T3"}));
    // SpeedButton11 clears the mark of every row.
    press(f, "SpeedButton11");
    for (int row = 1; row <= 4; ++row)
        QVERIFY(!CommandRunner::terminalRowMarked(f.window->terminalList(), row));
    clickCell(grid, 4, 2);
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    saveScreenshot(*f.window, QStringLiteral("tab2_terminal_list_filled"));
}

void TerminalListTest::draggingTheNumberMovesTheRow()
{
    WindowFixture f;
    f.window->show();
    GridView* grid = fillTerminals(f, {"T1", "T2", "T3", "T4"});
    clickCell(grid, 1, 2);
    const auto centre = [grid](int row) { return grid->visualRect(grid->model()->index(row - 1, 0)).center(); };
    // Down: T1 (marked) goes to the third place; up: T4 to the first. "No." travels with its row.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(3));
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T2", "T3", "T1", "T4"}));
    QCOMPARE(column(f.window->terminalList(), 0), (QStringList{"2", "3", "1", "4"}));
    QVERIFY(CommandRunner::terminalRowMarked(f.window->terminalList(), 3));
    // The mark and the current row both follow T1 to its new place.
    QCOMPARE(f.window->terminalList().currentRow(), 3);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(4));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(1));
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T4", "T2", "T3", "T1"}));
}

// Ctrl+Z undoes each edit of the list, marks included, back to the list as it was; Ctrl+Y redoes
// them. An edit answered No records nothing; a new pick clears what was recorded.
void TerminalListTest::everyEditIsUndoneAndRedone()
{
    WindowFixture f;
    f.window->show();
    // The drawings are opened only for the pick at the end, which needs a drawing to start in.
    f.window->openDrawings(sampleDrawings());
    f.window->activateWindow();
    // The window must be active for the Ctrl+Z and Ctrl+Y shortcuts to reach the grid.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* pages = f.child<QTabWidget>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(1);
    GridView* grid = fillTerminals(f, {"T1", "T2", "T3", "T4"});
    const TextGrid& list = f.window->terminalList();
    // A snapshot of the number, 記名１, 記名２ and the marks, one comma-joined string each. "No." is not
    // part of it.
    const auto state = [&] {
        QStringList marks;
        for (int row = 1; row < list.rowCount(); ++row)
            marks << (CommandRunner::terminalRowMarked(list, row) ? "*" : "");
        return QStringList{column(list, 2).join(u','), column(list, 3).join(u','), column(list, 4).join(u','),
                           marks.join(u',')};
    };
    const auto centre = [grid](int row) { return grid->visualRect(grid->model()->index(row - 1, 0)).center(); };
    // states[0] is the list before any edit; each edit appends one more state.
    std::vector<QStringList> states{state()};
    const std::vector<std::function<void()>> edits = {
        [&] { clickCell(grid, 2, 2); },
        [&] { press(f, "SpeedButton9"); },
        [&] { press(f, "SpeedButton11"); },
        [&] {
            // Inserts a blank row at row 3 (SpeedButton15, answered Yes); the next edit deletes
            // row 1 (SpeedButton16).
            clickCell(grid, 3, 1);
            f.answerer.answers = {true};
            press(f, "SpeedButton15");
        },
        [&] {
            clickCell(grid, 1, 1);
            f.answerer.answers = {true};
            press(f, "SpeedButton16");
        },
        [&] {
            clickCell(grid, 3, 3);
            press(f, "SpeedButton13");
        },
        [&] {
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(1));
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(3));
        },
        [&] {
            f.answerer.answers = {true};
            press(f, "Button5");
        },
    };
    // Each edit must change the snapshot, so that every undo step can be told from the one before.
    for (const auto& edit : edits) {
        edit();
        QVERIFY(state() != states.back());
        states.push_back(state());
    }
    // Exactly one history entry per edit, marks and drags included.
    QCOMPARE(f.window->terminalEdits().count(), int(edits.size()));
    // A question answered No changes nothing and records nothing.
    f.answerer.answers = {false};
    press(f, "SpeedButton15");
    QCOMPARE(f.window->terminalEdits().count(), int(edits.size()));

    // Walks back from the second-to-last state. After n undos the list equals states[size - 1 -
    // n], and the view's row count keeps pace with inserted, deleted and cleared rows.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), *it);
        QCOMPARE(grid->model()->rowCount(), list.rowCount() - 1);
    }
    // After the last undo the history is at its start and the undo action is off.
    QVERIFY(!f.child<QAction>(QStringLiteral("UndoTerminalEdit"))->isEnabled());
    for (auto it = states.begin() + 1; it != states.end(); ++it) {
        QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(state(), *it);
    }
    // Undo waits while another list is on screen.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    pages->setCurrentIndex(0);
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    // Still one step back: the Ctrl+Z sent while page 0 was shown undid nothing.
    QCOMPARE(state(), states[states.size() - 2]);
    pages->setCurrentIndex(1);

    // A pick, even one cancelled, starts a new history.
    QObject::connect(
        &f.window->drawings(), &DrawingWorkspace::interactionChanged, f.window.get(),
        [&](bool interacting) {
            if (interacting)
                QTest::keyClick(grid, Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    // Button4 starts a pick, which the queued Escape cancels. The history is emptied all the same.
    press(f, "Button4");
    QVERIFY(!f.window->busy());
    QCOMPARE(f.window->terminalEdits().count(), 0);
}

// The CSV files and the diagram need two rows: with fewer their controls are off and say why.
void TerminalListTest::csvAndDiagramNeedTwoRows()
{
    WindowFixture f;
    f.window->show();
    auto* wireCsv = f.child<QAction>(QStringLiteral("CSV1"));
    auto* terminalCsv = f.child<QAbstractButton>(QStringLiteral("SpeedButton14"));
    auto* diagram = f.child<QAbstractButton>(QStringLiteral("SpeedButton8"));
    const QString why = QStringLiteral("一覧が2行以上のときに使えます");
    // With the empty list, the wire CSV action explains why it is off in its status tip and the
    // two buttons in their tool tips.
    QVERIFY(!wireCsv->isEnabled());
    QCOMPARE(wireCsv->statusTip(), why);
    for (QAbstractButton* button : {terminalCsv, diagram}) {
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), why);
    }
    // Two rows are enough, and the diagram button's tool tip is then cleared.
    GridView* grid = fillTerminals(f, {"T1", "T2"});
    QVERIFY(terminalCsv->isEnabled());
    QVERIFY(diagram->isEnabled());
    QVERIFY(diagram->toolTip().isEmpty());
    clickCell(grid, 1, 1);
    f.answerer.answers = {true};
    // Deleting one of the two rows drops the list below two rows and turns both controls off
    // again.
    press(f, "SpeedButton16");
    QVERIFY(!terminalCsv->isEnabled());
    QVERIFY(!diagram->isEnabled());
    // Undone, the two rows are back and so are the controls.
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    f.child<QAction>(QStringLiteral("UndoTerminalEdit"))->trigger();
    QVERIFY(terminalCsv->isEnabled());
    // CSV1 stays off: filling the terminal list does not turn it on.
    QVERIFY(!wireCsv->isEnabled());
}

void TerminalListTest::splitMovesActOnTheSelection()
{
    WindowFixture f;
    f.window->show();
    GridView* grid = fillTerminals(f, {"TB1-12", "TB1-13", "TB2-1"});
    // Selects model rows 0 and 1 (list rows 1 and 2) in columns 3 and 4, so TB2-1 in row 3 is left
    // out.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 3), grid->model()->index(1, 4)),
                                   QItemSelectionModel::ClearAndSelect);
    // SpeedButton12 moves the first character of 記名２ to the end of 記名１: "TB1" + "-12" becomes
    // "TB1-" + "12".
    press(f, "SpeedButton12");
    QCOMPARE(column(f.window->terminalList(), 3), (QStringList{"TB1-", "TB1-", "TB2"}));
    QCOMPARE(column(f.window->terminalList(), 4), (QStringList{"12", "13", "-1"}));
    // SpeedButton13 moves the other way, the last character of 記名１ to the front of 記名２. Twice:
    // "TB1-" + "12" becomes "TB1" + "-12", then "TB" + "1-12".
    press(f, "SpeedButton13");
    press(f, "SpeedButton13");
    QCOMPARE(column(f.window->terminalList(), 3), (QStringList{"TB", "TB", "TB2"}));
    QCOMPARE(column(f.window->terminalList(), 4), (QStringList{"1-12", "1-13", "-1"}));
}

void TerminalListTest::blankRowDeleteAndClearAsk()
{
    WindowFixture f;
    f.window->show();
    GridView* grid = fillTerminals(f, {"T1", "T2", "T3"});
    clickCell(grid, 2, 1);
    // The first blank-row question is answered No and changes nothing. The second Yes goes to N8,
    // which asks the same question.
    f.answerer.answers = {false, true};
    press(f, "SpeedButton15");
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T1", "T2", "T3"}));
    f.child<QAction>(QStringLiteral("N8"))->trigger();
    // The blank row goes in before the current row 2.
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T1", "", "T2", "T3"}));
    QCOMPARE(grid->model()->rowCount(), 4);

    f.answerer.answers = {true};
    // The current row is still the blank one, so deleting it brings back the three terminals.
    press(f, "SpeedButton16");
    QCOMPARE(column(f.window->terminalList(), 2), (QStringList{"T1", "T2", "T3"}));
    f.answerer.answers = {true};
    press(f, "Button5");
    // Clear leaves one empty data row, which the view shows as a single model row.
    QCOMPARE(f.window->terminalList().rowCount(), 2);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(f.answerer.questions, (QStringList{"空白行を追加しますか？", "空白行を追加しますか？",
                                                "現在行を削除しますか？", "クリアしますか？"}));
}

void TerminalListTest::terminalCsvAsksBeforeReplacing()
{
    WindowFixture f;
    fillTerminals(f, {"TB1-12", "X"});
    const QString file = f.path(QStringLiteral("terminals.csv"));
    f.answerer.saveChoices = {file};
    press(f, "SpeedButton14");
    // One CRLF-ended line per row: 記名１, 記名２, an empty field and " 1".
    QCOMPARE(fileBytes(file), QByteArray("TB1,-12,, 1\r\nX,,, 1\r\n"));
    f.answerer.saveChoices = {file};
    f.answerer.answers = {false};
    // The list changes to Y, but the No answer below keeps the old file byte for byte.
    f.window->terminalList().setCell(2, 3, "Y");
    press(f, "SpeedButton14");
    QCOMPARE(f.answerer.questions, QStringList{"すでに存在します．上書きしますか？"});
    QCOMPARE(fileBytes(file), QByteArray("TB1,-12,, 1\r\nX,,, 1\r\n"));
    f.answerer.saveChoices = {file};
    f.answerer.answers = {true};
    press(f, "SpeedButton14");
    QCOMPARE(fileBytes(file), QByteArray("TB1,-12,, 1\r\nY,,, 1\r\n"));
}

void TerminalListTest::pickTerminalsInTheDrawingView()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings({sampleDrawings().front()});
    DrawingWorkspace& drawings = f.window->drawings();
    // When the pick starts, drag a window over the whole sheet and press Enter, from inside the pick.
    QObject::connect(
        &drawings, &DrawingWorkspace::interactionChanged, f.window.get(),
        [&](bool interacting) {
            if (!interacting)
                return;
            DrawingView* view = drawings.view(0);
            QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseMove(view, QPoint(view->width() - 2, view->height() - 2));
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 2, view->height() - 2));
            // The entity pick goes on until Enter; the point pick of the diagram has ended here.
            if (view->picking())
                saveScreenshot(*view, QStringLiteral("drawing_view_pick"));
            QTest::keyClick(view, Qt::Key_Return);
        },
        Qt::QueuedConnection);
    press(f, "Button4");
    QVERIFY(!f.window->busy());
    // On failure, the answerer's messages are printed, to show why no terminals were taken.
    QVERIFY2(f.window->terminalList().rowCount() > 3, qPrintable(f.answerer.messages.join(u'\n')));
    QVERIFY(f.child<QLabel>(QStringLiteral("Label4"))->text().startsWith(QStringLiteral("選択数 = ")));
    QVERIFY(f.child<QAbstractButton>(QStringLiteral("Button4"))->isEnabled());

    // The terminals of the list are highlighted in the view, one per row; a deleted row takes
    // its terminal's highlight along.
    const dxf::Drawing& drawing = f.window->application().drawing(0);
    // lit refers to the view's highlight list, so the checks after the delete and the clear see
    // its later contents.
    const std::vector<std::size_t>& lit = drawings.view(0)->highlighted(DrawingView::Highlight::Terminals);
    QCOMPARE(static_cast<int>(lit.size()), f.window->terminalList().rowCount() - 1);
    for (const std::size_t entity : lit) {
        const std::string block = drawing.insert(entity).blockName;
        // Every highlighted entity is an insert of a block whose name starts with INCIR or OUTCIR.
        QVERIFY2(block.starts_with("INCIR") || block.starts_with("OUTCIR"), block.c_str());
    }
    saveScreenshot(*drawings.view(0), QStringLiteral("drawing_view_terminals"));
    f.answerer.answers = {true};
    press(f, "SpeedButton16");
    // The delete removed one row and one highlight, so the counts still match.
    QCOMPARE(static_cast<int>(lit.size()), f.window->terminalList().rowCount() - 1);

    // "配列図作成": the same drag ends at the point the diagram is drawn at.
    const std::size_t before = drawing.entityCount();
    // The queued drag answers the diagram's point pick too. The drawing gains entities and is
    // marked modified.
    press(f, "SpeedButton8");
    QVERIFY2(f.answerer.messages.isEmpty(), qPrintable(f.answerer.messages.join(u'\n')));
    QVERIFY(drawing.entityCount() > before);
    QVERIFY(drawing.modified());
    saveScreenshot(*drawings.view(0), QStringLiteral("drawing_view_diagram"));

    // "クリア" leaves nothing highlighted.
    f.answerer.answers = {true};
    press(f, "Button5");
    QVERIFY(lit.empty());
}

namespace {

// The view whose pick runs; null when none does.
DrawingView* pickingView(DrawingWorkspace& drawings)
{
    // Views are tried in index order, and the first one whose pick is running is returned.
    for (int d = 0; d < drawings.viewCount(); ++d)
        if (drawings.view(d)->picking())
            return drawings.view(d);
    return nullptr;
}

// Drags a window over the whole of the view and, for an entity pick, ends it with Enter.
void pickEverything(DrawingView& view)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(&view, QPoint(view.width() - 2, view.height() - 2));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.width() - 2, view.height() - 2));
    if (view.picking())
        QTest::keyClick(&view, Qt::Key_Return);
}

} // namespace

void TerminalListTest::picksWorkOnTheDrawingOnScreen()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    DrawingWorkspace& drawings = f.window->drawings();
    // The last drawing opened is the active one; the user brings the first one on screen.
    f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"))->setCurrentIndex(0);
    DrawingView* picked = nullptr;
    QString prompt;
    std::vector<std::size_t> pickable;
    QObject::connect(
        &drawings, &DrawingWorkspace::interactionChanged, f.window.get(),
        [&](bool interacting) {
            if (!interacting)
                return;
            // The view, its prompt and its pickable entities are taken before the pick is
            // answered, because they are read after it ends.
            picked = pickingView(drawings);
            if (picked) {
                prompt = picked->pickPrompt();
                pickable = picked->pickableEntities();
                pickEverything(*picked);
            }
        },
        Qt::QueuedConnection);

    press(f, "Button4");
    QCOMPARE(picked, drawings.view(0));
    // The pick asks for terminals, and only the terminal blocks are lit and taken.
    QVERIFY2(prompt.startsWith(QStringLiteral("端子を選択")), qPrintable(prompt));
    const dxf::Drawing& sheet = f.window->application().drawing(0);
    QVERIFY(!pickable.empty());
    for (const std::size_t entity : pickable) {
        // An entity that is not an INSERT gets an empty block name, which fails the check below.
        const std::string block = sheet.entityType(entity) == "INSERT" ? sheet.insert(entity).blockName : std::string();
        QVERIFY2(block.starts_with("INCIR") || block.starts_with("OUTCIR"), block.c_str());
    }
    QCOMPARE(drawings.currentDocument(), 0);
    QVERIFY(f.window->terminalList().rowCount() > 3);
    // The listed terminals are grouped by document: a single group, for document 0.
    const CommandRunner::ObjectsByDocument listed = CommandRunner::listedTerminals(f.window->terminalList());
    QCOMPARE(listed.size(), std::size_t{1});
    QCOMPARE(listed.begin()->first, 0);

    // The diagram goes into the drawing on screen, the second one now; no other drawing changes.
    f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"))->setCurrentIndex(1);
    // Cleared so that the value after the press shows which view asked for the diagram's point.
    picked = nullptr;
    press(f, "SpeedButton8");
    QCOMPARE(picked, drawings.view(1));
    QVERIFY(f.window->application().drawing(1).modified());
    QVERIFY(!f.window->application().drawing(0).modified());
    QVERIFY(!f.window->application().drawing(2).modified());
}

void TerminalListTest::aPickIsCancelledBySwitchingDrawingsOrEsc_data()
{
    QTest::addColumn<bool>("switchTabs");
    QTest::addColumn<QString>("message");
    // Switching drawings cancels with a message; Esc in the list cancels without one.
    QTest::newRow("another tab") << true << QStringLiteral("別の図面が表示されたため，図面での選択を中止しました．");
    QTest::newRow("Esc in the list") << false << QString();
}

void TerminalListTest::aPickIsCancelledBySwitchingDrawingsOrEsc()
{
    QFETCH(bool, switchTabs);
    QFETCH(QString, message);
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    DrawingWorkspace& drawings = f.window->drawings();
    QObject::connect(
        &drawings, &DrawingWorkspace::interactionChanged, f.window.get(),
        [&](bool interacting) {
            if (!interacting)
                return;
            if (switchTabs) {
                f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"))->setCurrentIndex(0);
            } else {
                // The keyboard focus is in the terminal list, not in the drawing.
                auto* list = f.child<GridView>(QStringLiteral("StringGrid2"));
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Escape);
            }
            // A pick still running here would wait for ever: end it as the user would.
            if (DrawingView* still = pickingView(drawings))
                pickEverything(*still);
        },
        Qt::QueuedConnection);

    press(f, "Button4");
    QVERIFY(!f.window->busy());
    // Two rows: the cancelled pick added no terminal to the list.
    QCOMPARE(f.window->terminalList().rowCount(), 2);
    QCOMPARE(f.answerer.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // What is on screen is what the next command works on.
    const std::unique_ptr<cad::Document> active = f.window->application().activeDocument();
    // The application's active document is the one whose tab is current.
    QCOMPARE(active->name(), f.window->application().drawing(drawings.currentDocument()).fileName());
}

// The diagram's sizes are checked by the diagram command itself: from the window too, a box
// height of 0 is refused with the key named, before the point is asked for and nothing drawn.
void TerminalListTest::aDiagramOfSizeZeroIsRefused()
{
    WindowFixture f;
    // The settings file is written before the window is rebuilt, so the new window reads TBBOXH=0.
    // The answerer is then attached to it anew.
    QFile ini(QString::fromStdU16String(f.settingsFile().u16string()));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Settei]\r\nTBBOXH=0\r\n");
    ini.close();
    f.window = std::make_unique<MainWindow>(f.settingsFile());
    f.window->setAnswerer(f.answerer);
    f.window->show();
    f.window->openDrawings({sampleDrawings().front()});
    DrawingWorkspace& drawings = f.window->drawings();
    // Should a point be asked for, it is given: the diagram would then be drawn.
    QObject::connect(
        &drawings, &DrawingWorkspace::interactionChanged, f.window.get(),
        [&](bool interacting) {
            // Clicks the view's centre if a point is asked for.
            if (interacting)
                QTest::mouseClick(drawings.view(0), Qt::LeftButton, {}, drawings.view(0)->rect().center());
        },
        Qt::QueuedConnection);
    fillTerminals(f, {"T1", "T2", "T3"});
    const dxf::Drawing& drawing = f.window->application().drawing(0);
    const std::size_t before = drawing.entityCount();
    press(f, "SpeedButton8");
    // Nothing is drawn, the drawing stays unmodified and a single message names the key.
    QCOMPARE(drawing.entityCount(), before);
    QVERIFY(!drawing.modified());
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("TBBOXH = 0")),
             qPrintable(f.answerer.messages.front()));
    QVERIFY(!f.window->busy());
}

} // namespace torvane::app::testing
