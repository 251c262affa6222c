#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app/grid_view.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "support/test_drawing.h"

namespace torvane::app::testing {
namespace {

using torvane::testing::Seg;

// Two lines, A from (0,0) to (10,0) and B from (20,0) to (40,0), on layer 0.
std::unique_ptr<dxf::Drawing> twoLines()
{
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n"
                            "0\nLINE\n5\n10\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                            "0\nLINE\n5\n11\n8\n0\n10\n20\n20\n0\n11\n40\n21\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
    return dxf::Drawing::readBytes(dxf, "two-lines.dxf");
}

// A terminal block that draws its lines through nested blocks: LEAF draws 50 lines, MID inserts
// LEAF 40 times, TERM inserts MID 10 times (20,000 lines), and the model inserts TERM `count`
// times in a row, each 12 units from the last (TERM is 10 x 10 units).
std::unique_ptr<dxf::Drawing> nestedBlocks(int count)
{
    const auto inserts = [](const std::string& block, int times) {
        std::string raw;
        for (int i = 0; i < times; ++i)
            raw += "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + std::to_string(i % 2) + "\n20\n0\n";
        return raw;
    };
    std::vector<Seg> leaf;
    for (int i = 0; i < 50; ++i)
        leaf.push_back({i * 0.1, 0, i * 0.1, 9});
    torvane::testing::TestDrawing drawing;
    drawing.block("LEAF", leaf)
        .block("MID", {}, {}, 0.0, inserts("LEAF", 40))
        .block("TERM", {}, {}, 0.0, inserts("MID", 10));
    for (int i = 0; i < count; ++i)
        drawing.insert("TERM", i * 12.0, 0, {}, "0");
    return dxf::Drawing::readBytes(drawing.dxf(), "nested-blocks.dxf");
}

// A view of 400 x 300 pixels, 10 pixels to the unit, the origin at pixel (100, 150).
void frame(DrawingView& view)
{
    view.resize(400, 300);
    view.zoomTo(10, 0, 30);
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void drag(DrawingView& view, QPoint from, QPoint to)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
}

} // namespace

void DrawingViewTest::opensEveryDrawingInATab()
{
    WindowFixture f;
    f.window->openDrawings(sampleDrawings());
    QCOMPARE(f.window->application().documentCount(), 3);
    QCOMPARE(f.window->drawings().viewCount(), 3);
    auto* tabs = f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("sheet1.dxf"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("sheet3.dxf"));
    QVERIFY(f.window->drawings().isVisibleTo(f.window.get()));
    // Opened into the window shown, a drawing's tab is labelled too.
    f.window->show();
    QVERIFY(tabs->tabBar()->isVisible());
    const QString copy = f.path(QStringLiteral("copy.dxf"));
    QVERIFY(QFile::copy(sampleDrawings()[1], copy));
    f.window->openDrawings({copy});
    QCOMPARE(tabs->tabText(3), QStringLiteral("copy.dxf"));
    // The bar, out of sight while the tabs were added, is back and laid out.
    QVERIFY(tabs->tabBar()->isVisible());
    QVERIFY(tabs->tabBar()->height() > 0 && tabs->tabBar()->width() > 0);
}

void DrawingViewTest::theFirstFrameIsPaintedOnce()
{
    // Fitting the drawing to the view at its first paint asks for no second one.
    const auto drawing = twoLines();
    DrawingView view(*drawing);
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
}

void DrawingViewTest::badDrawingIsReportedAndTheWindowGoesOn()
{
    WindowFixture f;
    const QString bad = f.path(QStringLiteral("bad.dxf"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n0\nENDSEC\n0\nEOF\n");
    file.close();
    f.window->openDrawings({bad, sampleDrawings().front()});
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("bad.dxf")), qPrintable(f.answerer.messages.front()));
    QCOMPARE(f.window->drawings().viewCount(), 1);
    QCOMPARE(f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"))->tabText(0),
             QStringLiteral("sheet1.dxf"));
}

void DrawingViewTest::wheelZoomsAboutThePointer()
{
    const auto drawing = twoLines();
    DrawingView view(*drawing);
    frame(view);
    const QPointF at(300, 100);
    const geom::Vec2 before = view.viewTransform().toWorld(at);
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    QCOMPARE(view.viewTransform().scale, 12.5);
    const geom::Vec2 after = view.viewTransform().toWorld(at);
    QVERIFY(std::abs(after.x - before.x) < 1e-9 && std::abs(after.y - before.y) < 1e-9);
}

// The left button pans outside a pick, and with space held during one (picking nothing); W and a
// drag of the left button zoom to the box dragged.
void DrawingViewTest::leftDragPansAndWZoomsToABox()
{
    const auto drawing = twoLines();
    DrawingView view(*drawing);
    frame(view);
    const double scale = view.viewTransform().scale;
    const geom::Vec2 centre = view.viewTransform().center;
    drag(view, QPoint(200, 150), QPoint(260, 120));
    QCOMPARE(view.viewTransform().center.x, centre.x - 60.0 / scale);
    QCOMPARE(view.viewTransform().center.y, centre.y - 30.0 / scale);

    frame(view);
    view.beginEntityPick(QStringLiteral("pick"), {0, 1});
    QTest::keyPress(&view, Qt::Key_Space);
    drag(view, QPoint(90, 140), QPoint(330, 160));
    QTest::keyRelease(&view, Qt::Key_Space);
    QVERIFY(view.picking());
    QVERIFY(view.pickedEntities().empty());
    QCOMPARE(view.viewTransform().center.x, centre.x - 240.0 / scale);
    view.cancelPick();

    frame(view);
    const geom::Vec2 a = view.viewTransform().toWorld(QPointF(100, 100));
    const geom::Vec2 b = view.viewTransform().toWorld(QPointF(300, 200));
    QTest::keyClick(&view, Qt::Key_W);
    drag(view, QPoint(100, 100), QPoint(300, 200));
    QCOMPARE(view.viewTransform().scale, 2.0 * scale);
    QCOMPARE(view.viewTransform().center.x, (a.x + b.x) / 2.0);
    QCOMPARE(view.viewTransform().center.y, (a.y + b.y) / 2.0);
    // The next drag pans again.
    drag(view, QPoint(200, 150), QPoint(230, 150));
    QCOMPARE(view.viewTransform().scale, 2.0 * scale);
    QCOMPARE(view.viewTransform().center.x, (a.x + b.x) / 2.0 - 30.0 / (2.0 * scale));
}

void DrawingViewTest::windowAndCrossingPicks()
{
    const auto drawing = twoLines();
    DrawingView view(*drawing);
    frame(view);
    QSignalSpy finished(&view, &DrawingView::pickFinished);

    // Left to right: a window takes A (wholly inside), not B (only partly inside).
    view.beginEntityPick(QStringLiteral("pick"), {0, 1});
    drag(view, QPoint(90, 140), QPoint(330, 160));
    QCOMPARE(view.pickedEntities(), (std::vector<std::size_t>{0}));
    // Right to left over the same box: a crossing takes B as well.
    drag(view, QPoint(330, 160), QPoint(90, 140));
    QCOMPARE(view.pickedEntities(), (std::vector<std::size_t>{0, 1}));
    // A click on A drops it again; Enter ends the pick.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(view.pickedEntities(), (std::vector<std::size_t>{1}));
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toBool(), true);
    QVERIFY(!view.picking());

    // Esc cancels and gives nothing.
    view.beginEntityPick(QStringLiteral("pick"), {0, 1});
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(finished.size(), 2);
    QCOMPARE(finished.back().front().toBool(), false);
    QVERIFY(view.pickedEntities().empty());

    // Only what the command takes is picked: a crossing over both takes B alone, a click on A
    // nothing.
    view.beginEntityPick(QStringLiteral("pick"), {1});
    drag(view, QPoint(330, 160), QPoint(90, 140));
    QCOMPARE(view.pickedEntities(), (std::vector<std::size_t>{1}));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(view.pickedEntities(), (std::vector<std::size_t>{1}));
    view.cancelPick();
}

void DrawingViewTest::pointPickAndCancel()
{
    const auto drawing = twoLines();
    DrawingView view(*drawing);
    frame(view);
    view.beginPointPick(QStringLiteral("作成点を指示 : "));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(150, 100));
    QVERIFY(view.pickedPoint());
    QCOMPARE(view.pickedPoint()->x, 5.0);
    QCOMPARE(view.pickedPoint()->y, 5.0);
    view.beginPointPick(QStringLiteral("作成点を指示 : "));
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!view.pickedPoint());
}

void DrawingViewTest::highlightsTheNetOfTheCurrentRow()
{
    WindowFixture f;
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    TextGrid& wires = f.window->wireList();
    auto* grid = f.child<GridView>(QStringLiteral("StringGrid1"));

    // A row of one net with junction marks: 2 labels per mark plus 2.
    int row = 1;
    while (row < wires.rowCount() && (wires.cell(row, WireDocIds).find(',') != std::string::npos ||
                                      std::stoi("0" + wires.cell(row, WireLabelCount)) <= 2))
        ++row;
    QVERIFY(row < wires.rowCount());
    grid->setCurrentIndex(grid->model()->index(row - 1, WireNumber));
    QCOMPARE(wires.currentRow(), row);
    const int document = std::stoi(wires.cell(row, WireDocIds));
    const std::size_t startLine = std::stoul(wires.cell(row, WireObjectIds), nullptr, 16) - 1;
    const int marks = (std::stoi(wires.cell(row, WireLabelCount)) - 2) / 2;

    const dxf::Drawing& drawing = f.window->application().drawing(document);
    DrawingView* view = f.window->drawings().view(document);
    const std::vector<std::size_t>& lit = view->highlighted(DrawingView::Highlight::Net);
    QVERIFY(std::find(lit.begin(), lit.end(), startLine) != lit.end());
    int litMarks = 0;
    int litLines = 0;
    geom::Box box;
    for (const std::size_t e : lit) {
        geom::Shape shape;
        drawing.appendShape(e, shape);
        const geom::Box b = shape.bounds();
        box.extend(b.min);
        box.extend(b.max);
        if (drawing.entityKind(e) == dxf::EntityKind::Line) {
            QCOMPARE(drawing.entityLayer(e), f.window->settings().wiringLayers);
            ++litLines;
        } else if (drawing.insert(e).blockName == f.window->settings().junctionMarkBlocks) {
            ++litMarks;
        }
    }
    QCOMPARE(litMarks, marks);
    QVERIFY(litLines >= marks + 1);
    // The row's wire-number blocks are lit too.
    for (const QString& id : QString::fromStdString(wires.cell(row, WireNumberBlockIds)).split(u',')) {
        const std::size_t block = id.toULongLong(nullptr, 16) - 1;
        QVERIFY(std::find(lit.begin(), lit.end(), block) != lit.end());
    }
    // Only the row's drawing shows a net.
    for (int d = 0; d < f.window->application().documentCount(); ++d) {
        if (d != document)
            QVERIFY(f.window->drawings().view(d)->highlighted(DrawingView::Highlight::Net).empty());
    }
    f.window->drawings().documentActivated(document);
    const double margin = std::max(box.max.x - box.min.x, box.max.y - box.min.y) * 0.3;
    view->zoomTo((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.max.y - box.min.y + 2 * margin);
    saveScreenshot(f.window->drawings(), QStringLiteral("drawing_view_net_highlight"));

    // Another row shows its own net instead.
    grid->setCurrentIndex(grid->model()->index(row == 1 ? 1 : 0, WireNumber));
    QVERIFY(std::find(lit.begin(), lit.end(), startLine) == lit.end());
}

void DrawingViewTest::aHeavyDrawingIsPaintedFrameByFrame()
{
    // 50 inserts of 20,000 lines each: a million lines, painted 50,000 a frame.
    const auto drawing = nestedBlocks(50);
    DrawingView view(*drawing);
    view.setFrameBudget({50'000, 0, 0});
    view.resize(400, 300);
    view.grab();
    QCOMPARE(view.lastFramePrimitives(), 50'000);
    QCOMPARE(view.primitivesPainted(), 50'000);
    QVERIFY(!view.paintComplete());

    // The view answers between frames: a zoom starts the paint over for the new view.
    const double scale = view.viewTransform().scale;
    QTest::keyClick(&view, Qt::Key_Plus);
    QCOMPARE(view.viewTransform().scale, scale * 1.25);
    view.grab();
    QCOMPARE(view.primitivesPainted(), 50'000);
    QVERIFY(!view.paintComplete());

    QTest::keyClick(&view, Qt::Key_Home);
    view.show();
    // Later frames, asked for by the view itself, paint the rest: every line once.
    QTRY_VERIFY_WITH_TIMEOUT(view.paintComplete(), 60'000);
    QCOMPARE(view.primitivesPainted(), 1'000'000);
    QVERIFY(view.lastFramePrimitives() <= 50'000);
    // An insert painted over several frames keeps its colour (white on the dark background)
    // throughout: no part of it in the painter's default black.
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(image.pixel(x, y) != qRgb(0, 0, 0), qPrintable(QStringLiteral("black at %1, %2").arg(x).arg(y)));
            white += image.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    QVERIFY(white > 1000);
    saveScreenshot(view, QStringLiteral("drawing_view_nested_blocks"));

    // Zoomed out until a TERM is 2 pixels wide: each is drawn as its bounds, one primitive.
    view.zoomTo(300, 4.5, 300 / 0.2);
    view.repaint();
    QVERIFY(view.paintComplete());
    QCOMPARE(view.primitivesPainted(), 50);
}

} // namespace torvane::app::testing
