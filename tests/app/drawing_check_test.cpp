#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <array>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/findings_window.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "support/test_drawing.h"

namespace torvane::app::testing {
namespace {

using torvane::testing::TestDrawing;

// A device symbol at each end of a wire and its number in the middle, as the check expects of a
// finished wire; entities are numbered from 1 in the order written: device, line, device, number.
TestDrawing sheetOfWires(const std::vector<std::array<double, 4>>& wires)
{
    TestDrawing d;
    d.block("DEV", {{0, -1, 0, 1}});
    d.limits(-100, -100, 400, 300);
    int number = 101;
    for (const auto& [x1, y1, x2, y2] : wires) {
        d.insert("DEV", x1, y1, {}, "0");
        d.line(x1, y1, x2, y2);
        d.insert("DEV", x2, y2, {}, "0");
        d.wireNumberBlock((x1 + x2) / 2, (y1 + y2) / 2, std::to_string(number++), x1 == x2 ? 90.0 : 0.0);
    }
    return d;
}

QString writeDrawing(WindowFixture& f, const QString& name, const TestDrawing& drawing)
{
    const QString file = f.path(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(QByteArray::fromStdString(drawing.dxf()));
    return file;
}

// A clean sheet, then one whose branch ends on the middle of a wire without a junction mark.
void openCleanAndTJointSheets(WindowFixture& f)
{
    f.window->openDrawings(
        {writeDrawing(f, QStringLiteral("clean.dxf"), sheetOfWires({{0, 0, 20, 0}})),
         writeDrawing(f, QStringLiteral("tjoint.dxf"), sheetOfWires({{0, 0, 20, 0}, {10, 0, 10, -10}}))});
}

QAction* checkAction(WindowFixture& f)
{
    return f.child<QAction>(QStringLiteral("CheckDrawings"));
}

} // namespace

void DrawingCheckTest::findingIsListedAndShownInTheDrawing()
{
    WindowFixture f;
    f.window->show();
    openCleanAndTJointSheets(f);
    QCOMPARE(f.window->application().documentCount(), 2);
    f.window->drawings().documentActivated(0);

    QAction* check = checkAction(f);
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("図面チェック"));
    check->trigger();
    QVERIFY(!f.window->busy());
    QVERIFY(f.answerer.messages.isEmpty());
    FindingsWindow* findings = f.window->checkFindings();
    QVERIFY(findings && findings->isVisible());
    auto* table = findings->findChild<QTableWidget*>(QStringLiteral("CheckFindingsTable"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("エラー"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("交点マークのないT字"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("tjoint.dxf"));
    QVERIFY(table->item(0, 3)->text().contains(QStringLiteral("2 つのネット")));
    QCOMPARE(table->item(0, 1)->toolTip(), QStringLiteral("t-joint"));
    QCOMPARE(findings->findChild<QLabel*>(QStringLiteral("CheckSummary"))->text(),
             QStringLiteral("図面 2 枚を調べました．エラー 1 件，警告 0 件．"));
    // Nothing is chosen yet: the view stays where it was.
    QCOMPARE(f.window->drawings().currentDocument(), 0);

    // Choosing the row: the faulty sheet comes up, zoomed onto the joint as the wire-list
    // navigation zooms, with the branch and the wire it ends on lit.
    table->setCurrentCell(0, 3);
    QCOMPARE(f.window->drawings().currentDocument(), 1);
    DrawingView* view = f.window->drawings().view(1);
    QCOMPARE(view->viewTransform().center.x, 10.0);
    QCOMPARE(view->viewTransform().center.y, 0.0);
    QCOMPARE(view->viewTransform().scale, view->height() / 220.0);
    QCOMPARE(view->highlighted(DrawingView::Highlight::Finding), (std::vector<std::size_t>{5, 1}));
    QVERIFY(f.window->drawings().view(0)->highlighted(DrawingView::Highlight::Finding).empty());

    // Panned away, the row clicked again brings the joint back into the middle.
    view->zoomTo(100, 100, 1.0);
    QCOMPARE(view->viewTransform().center.x, 100.0);
    const QRect rowRect = table->visualItemRect(table->item(0, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowRect.center());
    QCOMPARE(view->viewTransform().center.x, 10.0);
    QCOMPARE(view->viewTransform().scale, view->height() / 220.0);

    // The findings list beside the drawing view, as the user sees them.
    const QPixmap list = findings->grab();
    const QPixmap drawing = f.window->drawings().grab();
    QPixmap both(list.width() + drawing.width(), std::max(list.height(), drawing.height()));
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawPixmap(0, 0, list);
        p.drawPixmap(list.width(), 0, drawing);
    }
    QLabel shot;
    shot.setPixmap(both);
    shot.resize(both.size());
    saveScreenshot(shot, QStringLiteral("drawing_check_findings"));

    // A new check starts with nothing lit; closing the sheet drops its finding.
    check->trigger();
    QVERIFY(view->highlighted(DrawingView::Highlight::Finding).empty());
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(f.window->closeDrawing(1));
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(findings->findings().empty());
}

void DrawingCheckTest::stopEndsTheCheckAndOtherCommandsWait()
{
    WindowFixture f;
    f.window->show();
    openCleanAndTJointSheets(f);
    auto* stop = f.child<QAbstractButton>(QStringLiteral("Button2"));
    auto* scan = f.child<QAbstractButton>(QStringLiteral("Button1"));
    bool busyDuringCheck = false;
    bool othersOff = false;
    // The first pump of the check presses the stop button.
    QTimer::singleShot(0, f.window.get(), [&] {
        busyDuringCheck = f.window->busy();
        othersOff = !scan->isEnabled() && !checkAction(f)->isEnabled() && stop->isEnabled();
        stop->click();
    });
    checkAction(f)->trigger();
    QVERIFY(busyDuringCheck);
    QVERIFY(othersOff);
    QVERIFY(!f.window->busy());
    QVERIFY(scan->isEnabled() && checkAction(f)->isEnabled() && !stop->isEnabled());
    FindingsWindow* findings = f.window->checkFindings();
    QVERIFY(findings);
    QVERIFY(findings->findChild<QLabel*>(QStringLiteral("CheckSummary"))->text().contains(QStringLiteral("中止")));
    QVERIFY(findings->findings().size() <= 1);
}

void DrawingCheckTest::acceptedFindingsAreGreyedFilteredAndKept()
{
    WindowFixture f;
    f.window->show();
    // A T-joint (error) and an open end (warning) on one sheet.
    TestDrawing sheet = sheetOfWires({{0, 0, 20, 0}, {10, 0, 10, -10}});
    sheet.line(100, 0, 110, 0).wireNumberBlock(105, 0, "109");
    f.window->openDrawings({writeDrawing(f, QStringLiteral("faults.dxf"), sheet)});
    checkAction(f)->trigger();
    FindingsWindow* findings = f.window->checkFindings();
    QVERIFY(findings);
    auto* table = findings->findChild<QTableWidget*>(QStringLiteral("CheckFindingsTable"));
    auto* kinds = findings->findChild<QComboBox*>(QStringLiteral("CheckKindFilter"));
    auto* severities = findings->findChild<QComboBox*>(QStringLiteral("CheckSeverityFilter"));
    auto* showAccepted = findings->findChild<QCheckBox*>(QStringLiteral("CheckShowAccepted"));
    auto* summary = findings->findChild<QLabel*>(QStringLiteral("CheckSummary"));
    QCOMPARE(table->rowCount(), 3); // the T-joint, then both ends of the open wire
    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(2), QStringLiteral("開放端 (2)"));

    // Filters by kind and by severity.
    kinds->setCurrentIndex(2);
    QCOMPARE(table->rowCount(), 2);
    severities->setCurrentIndex(1); // errors
    QCOMPARE(table->rowCount(), 0);
    kinds->setCurrentIndex(0);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("交点マークのないT字"));
    severities->setCurrentIndex(0);

    // Accepting the T-joint: kept in the file beside the drawing, hidden, counted apart; shown
    // greyed with its reason on request; and still accepted after a new check.
    QVERIFY(findings->acceptFinding(0, QStringLiteral("the strip joins them")).isEmpty());
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(summary->text().contains(QStringLiteral("エラー 0 件，警告 2 件． 承認済み 1 件．")));
    QFile file(f.path(QStringLiteral("torvane-accepted.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("t-joint\tfaults.dxf\t"));
    checkAction(f)->trigger();
    QVERIFY(findings->isAccepted(0));
    QCOMPARE(table->rowCount(), 2);
    showAccepted->setChecked(true);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("the strip joins them"));
    QCOMPARE(table->item(0, 3)->foreground().color(), findings->palette().color(QPalette::Disabled, QPalette::Text));
}

} // namespace torvane::app::testing
