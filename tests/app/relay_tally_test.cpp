#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>

#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "cad/drawing_queries.h"
#include "dxf/drawing.h"
#include "support/relay_drawing.h"

namespace torvane::app::testing {

void RelayTallyTest::tallyThroughTheButton()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QCOMPARE(f.answerer.questions, QStringList{"開いている図面からリレー情報を取得しますか？"});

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

void RelayTallyTest::aTallyShowsItsProgressAtABoundedRate()
{
    WindowFixture f;
    const QStringList files = writeProject(f, 10, 300);
    f.window->show();
    f.window->openDrawings(files);
    CommandWatch watch(*f.window, QStringLiteral("StringGrid3"), {QStringLiteral("Label6"), QStringLiteral("Label7")});
    f.answerer.answers = {true};
    watch.run(QStringLiteral("Button6"));
    QVERIFY(f.window->relayList().rowCount() > 10);

    // A pump per interval of work, not per block; the list is shown once, at the end.
    QVERIFY(watch.pumpRequests > 500);
    const qint64 allowed = watch.milliseconds / QtHost::DefaultPumpIntervalMs + 2;
    QVERIFY2(static_cast<qint64>(watch.pumps) <= allowed,
             qPrintable(QStringLiteral("%1 pumps in %2 ms").arg(watch.pumps).arg(watch.milliseconds)));
    QCOMPARE(watch.listPaintsWhileBusy, 0);
    QCOMPARE(watch.drawingPaintsWhileBusy, 0);
    QCOMPARE(watch.listResets, 1);

    // While the blocks are walked, the bar shows the share of all drawings: between (i - 1) / 10
    // and i / 10 of the whole while "[ i / 10 ]" is shown, and growing.
    int previous = 0;
    for (const CommandWatch::Progress& p : watch.progress) {
        if (p.labels[1] != QStringLiteral("ブロック選択中...."))
            continue;
        QVERIFY(p.value >= previous);
        previous = p.value;
        const QString outside = CommandWatch::outsideDrawingShare(p, 10);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
}

void RelayTallyTest::theStatusBarAndTheTabsSayWhatChanged()
{
    WindowFixture f;
    QTemporaryDir copies;
    QStringList files;
    for (const QString& sample : sampleDrawings()) {
        files << copies.filePath(QFileInfo(sample).fileName());
        QVERIFY(QFile::copy(sample, files.back()));
    }
    f.window->show();
    f.window->openDrawings(files);
    auto* tabs = f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"));
    auto* activity = f.child<QLabel>(QStringLiteral("StatusActivity"));
    auto* counts = f.child<QLabel>(QStringLiteral("StatusCounts"));
    QCOMPARE(counts->text(), QStringLiteral("線番 0 件"));

    // While the tally runs, the status bar says so; then it counts the rows of the list on screen.
    std::optional<QString> activityDuringTally;
    f.window->host().setPumpInterval(0);
    QObject::connect(f.child<QProgressBar>(QStringLiteral("ProgressBar1")), &QProgressBar::valueChanged, f.window.get(),
                     [&] {
                         if (f.window->busy() && !activityDuringTally)
                             activityDuringTally = activity->text();
                     });
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QCOMPARE(activityDuringTally, std::optional<QString>(QStringLiteral("リレー接点を集計中...")));
    QCOMPARE(activity->text(), QString());
    QCOMPARE(counts->text(), QStringLiteral("リレー接点 %1 件").arg(f.window->relayList().rowCount() - 1));
    f.child<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
    QCOMPARE(counts->text(), QStringLiteral("線番 0 件"));

    // The drawings the tally wrote coil attributes into are marked on their tabs until saved.
    int marked = 0;
    for (int d = 0; d < tabs->count(); ++d) {
        const bool modified = f.window->application().drawing(d).modified();
        QCOMPARE(tabs->tabText(d).endsWith(u'*'), modified);
        marked += modified ? 1 : 0;
    }
    QVERIFY(marked > 0);
    // Labelled together, the tabs stay in sight with their bar laid out.
    QVERIFY(tabs->tabBar()->isVisible());
    QVERIFY(tabs->tabBar()->height() > 0 && tabs->tabBar()->width() > 0);
    QVERIFY(tabs->tabBar()->isVisible());
    QApplication::processEvents();
    saveScreenshot(f.window->drawings(), QStringLiteral("drawing_tabs_changed"));
    saveScreenshot(*f.window, QStringLiteral("status_bar_after_tally"));
    f.child<QAction>(QStringLiteral("SaveDrawings"))->trigger();
    for (int d = 0; d < tabs->count(); ++d)
        QCOMPARE(tabs->tabText(d), QFileInfo(files[d]).fileName());
}

namespace {

// What a selection of everything in the first drawing finds now.
int everythingInTheFirstDrawing(engine::EmbeddedApplication& app)
{
    const std::unique_ptr<cad::Document> document = app.documents()->item(0);
    const std::unique_ptr<cad::SelectionSet> set = emptySelectionSet(*document, "SSSTOPTEST");
    set->select(cad::SelectMode::All, std::nullopt, std::nullopt, {});
    const int found = set->count();
    set->erase();
    return found;
}

} // namespace

void RelayTallyTest::stopEndsTheEnginesSelectionsUntilTheNextCommand()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    const int everything = everythingInTheFirstDrawing(f.window->application());
    QVERIFY(everything > 0);

    // "中止" pressed in the middle of the tally: a selection the command makes from then on ends at
    // once, as the tally's own next one would.
    auto* progress = f.child<QProgressBar>(QStringLiteral("ProgressBar1"));
    auto* stop = f.child<QAbstractButton>(QStringLiteral("Button2"));
    f.window->host().setPumpInterval(0);
    std::optional<int> foundAfterStop;
    const QMetaObject::Connection step =
        QObject::connect(progress, &QProgressBar::valueChanged, f.window.get(), [&](int value) {
            if (value <= 0 || foundAfterStop)
                return;
            stop->click();
            foundAfterStop = everythingInTheFirstDrawing(f.window->application());
        });
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QVERIFY(foundAfterStop.has_value());
    QCOMPARE(*foundAfterStop, 0);
    QObject::disconnect(step);
    const int rowsStopped = f.window->relayList().rowCount();

    // The next command starts with the request lowered: it lists every relay.
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QCOMPARE(everythingInTheFirstDrawing(f.window->application()), everything);
    QVERIFY(f.window->relayList().rowCount() > rowsStopped);
    QFile golden(QStringLiteral(TORVANE_SOURCE_DIR "/tests/cli/golden/relays.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(f.window->relayList().rowCount(),
             QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts).size());
}

void RelayTallyTest::aRelayStickingOutOfTheLimitsIsToldInTheMessages()
{
    WindowFixture f;
    const QString file = f.path(QStringLiteral("long.dxf"));
    std::ofstream(file.toStdString(), std::ios::binary)
        << torvane::testing::RelayDrawing("1").coil(20, 200, "R1").a(60, 100, std::string(20000, 'L')).drawing.dxf();
    f.window->show();
    f.window->openDrawings({file});
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button6"))->click();
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages[0].contains(QStringLiteral("long.dxf: リレー \"") + QString(40, u'L') +
                                             QStringLiteral("...\"")),
             qPrintable(f.answerer.messages[0].left(300)));
    QCOMPARE(f.window->relayList().rowCount(), 2);
}

} // namespace torvane::app::testing
