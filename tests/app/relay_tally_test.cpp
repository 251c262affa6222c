#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "app/grid_view.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "dxf/drawing.h"

namespace torvane::app::testing {

void RelayTallyTest::tallyThroughTheButton()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QCOMPARE(f.answerer.questions, QStringList{"BricsCAD からリレー情報を取得しますか？"});

    // The list the command-line program gives for the same sheets, row by row.
    QFile golden(QStringLiteral(TORVANE_SOURCE_DIR "/tests/cli/golden/relays.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const TextGrid& list = f.window->relayList();
    QCOMPARE(list.rowCount(), lines.size());
    for (int row = 1; row < list.rowCount(); ++row) {
        const QString name = QString::fromStdString(list.cell(row, 2));
        QVERIFY2(lines[row].contains(u',' + name + u','), qPrintable(name));
    }
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid3"));
    QCOMPARE(grid->model()->rowCount(), list.rowCount() - 1);
    QVERIFY(f.child<QAbstractButton>(QStringLiteral("Button6"))->isEnabled());
    QVERIFY(!f.child<QAbstractButton>(QStringLiteral("Button2"))->isEnabled());
    // The coils took their breakdowns: the drawings are changed, to be saved on request.
    bool changed = false;
    for (int d = 0; d < f.window->application().documentCount(); ++d)
        changed = changed || f.window->application().drawing(d).modified();
    QVERIFY(changed);
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    saveScreenshot(*f.window, QStringLiteral("tab3_after_tally"));
}

} // namespace torvane::app::testing
