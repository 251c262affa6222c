#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"

namespace torvane::app::testing {
namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies of the sample sheets in the fixture's folder, so that saves touch only them.
QStringList copiedSamples(WindowFixture& f)
{
    QStringList copies;
    for (const QString& sample : sampleDrawings()) {
        const QString copy = f.path(QFileInfo(sample).fileName());
        QFile::copy(sample, copy);
        copies << copy;
    }
    return copies;
}

// Opens the drawings and changes each, as a command's edit would.
void openChanged(WindowFixture& f, const QStringList& files)
{
    f.window->openDrawings(files);
    for (int d = 0; d < f.window->application().documentCount(); ++d)
        f.window->application().drawing(d).addText("CHANGED", {0, 0, 0}, 2.5);
}

} // namespace

void DrawingFileTest::closingAModifiedDrawingAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves, keeps a .bak, closes") << static_cast<int>(SaveAnswer::Save) << true << true;
    QTest::newRow("No drops the changes and closes") << static_cast<int>(SaveAnswer::Discard) << true << false;
    QTest::newRow("Cancel keeps it open") << static_cast<int>(SaveAnswer::Cancel) << false << false;
}

void DrawingFileTest::closingAModifiedDrawingAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    WindowFixture f;
    const QString file = copiedSamples(f).front();
    const QByteArray original = fileBytes(file);
    // A temporary file an interrupted save left: the next save warns about it.
    const QString leftOver = file + QStringLiteral(".new-12345.tmp");
    QFile(leftOver).open(QIODevice::WriteOnly);
    openChanged(f, {file});

    f.answerer.saveAnswers = {static_cast<SaveAnswer>(answer)};
    f.child<QAction>(QStringLiteral("CloseDrawing"))->trigger();
    QCOMPARE(f.answerer.questions, QStringList{QStringLiteral("図面 sheet1.dxf は変更されています．保存しますか？")});
    QCOMPARE(f.window->application().documentCount(), closed ? 0 : 1);
    QCOMPARE(f.window->drawings().viewCount(), closed ? 0 : 1);
    QCOMPARE(fileBytes(file) != original, saved);
    QCOMPARE(fileBytes(file + QStringLiteral(".bak")), saved ? original : QByteArray());
    if (saved) {
        QVERIFY(fileBytes(file).contains("CHANGED"));
        QCOMPARE(f.answerer.messages.size(), 1);
        QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("new-12345.tmp")),
                 qPrintable(f.answerer.messages.front()));
    } else {
        QVERIFY(f.answerer.messages.isEmpty());
    }
}

void DrawingFileTest::aSaveThatFailsKeepsTheDrawingOpen()
{
    WindowFixture f;
    const QString file = copiedSamples(f).front();
    openChanged(f, {file});
    // The backup's place is taken by a folder: the save refuses to replace it.
    QVERIFY(QDir().mkdir(file + QStringLiteral(".bak")));
    f.answerer.saveAnswers = {SaveAnswer::Save};
    QVERIFY(!f.window->closeDrawing(0));
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("sheet1.dxf.bak")),
             qPrintable(f.answerer.messages.front()));
    QCOMPARE(f.window->application().documentCount(), 1);
    QVERIFY(f.window->application().drawing(0).modified());
}

void DrawingFileTest::tabCloseButtonAndTheListsFollow()
{
    WindowFixture f;
    f.window->openDrawings(sampleDrawings());
    f.answerer.answers = {true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    TextGrid& wires = f.window->wireList();
    QVERIFY(wires.rowCount() > 2);
    QStringList before;
    for (int row = 1; row < wires.rowCount(); ++row)
        before << QString::fromStdString(wires.cell(row, WireDocIds));

    // The close button of the first tab; an unchanged drawing goes without a question.
    auto* tabs = f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"));
    auto* close = qobject_cast<QAbstractButton*>(tabs->tabBar()->tabButton(0, QTabBar::RightSide));
    QVERIFY(close);
    close->click();
    QCOMPARE(f.answerer.questions.size(), 1);
    QCOMPARE(f.window->application().documentCount(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("sheet2.dxf"));
    QCOMPARE(f.window->drawings().view(0)->objectName(), QStringLiteral("DrawingView1"));
    QVERIFY(!f.window->drawings().view(2));
    // The wire list's entries of the closed drawing name no document; the others moved up.
    for (int row = 1; row < wires.rowCount(); ++row) {
        QStringList expected;
        for (const QString& entry : before[row - 1].split(u','))
            expected << (entry == u"0" ? QStringLiteral("-1") : QString::number(entry.toInt() - 1));
        QCOMPARE(QString::fromStdString(wires.cell(row, WireDocIds)), expected.join(u','));
    }
    // Showing an entry of the closed drawing does nothing; one of sheet 2 shows it.
    for (int row = 1; row < wires.rowCount(); ++row) {
        wires.setCurrentRow(row);
        f.window->showWire();
    }
    QVERIFY(f.answerer.messages.size() == 1);
}

void DrawingFileTest::exitAsksForEachModifiedDrawing()
{
    WindowFixture f;
    const QStringList files = copiedSamples(f);
    const QByteArray original = fileBytes(files[0]);
    openChanged(f, files.mid(0, 2));
    f.window->show();
    // Yes for the first, Cancel for the second: the program stays and nothing is written.
    f.answerer.saveAnswers = {SaveAnswer::Save, SaveAnswer::Cancel};
    QVERIFY(!f.window->close());
    QCOMPARE(f.answerer.questions.size(), 2);
    QVERIFY(f.answerer.questions[1].contains(QStringLiteral("sheet2.dxf")));
    QVERIFY(f.window->isVisible());
    QCOMPARE(fileBytes(files[0]), original);
    QVERIFY(f.window->application().drawing(0).modified());

    // Yes for both, but the second's file has become a folder: neither is written, the
    // message names it, and the program stays.
    QVERIFY(QFile::remove(files[1]) && QDir().mkdir(files[1]));
    f.answerer.questions.clear();
    f.answerer.saveAnswers = {SaveAnswer::Save, SaveAnswer::Save};
    QVERIFY(!f.window->close());
    QCOMPARE(f.answerer.questions.size(), 2);
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(files[1] + QStringLiteral(": フォルダで")),
             qPrintable(f.answerer.messages.front()));
    QCOMPARE(fileBytes(files[0]), original);
    QVERIFY(!QFile::exists(files[0] + QStringLiteral(".bak")));

    // Yes for the first, No for the second: the first is saved and the program ends.
    f.answerer.saveAnswers = {SaveAnswer::Save, SaveAnswer::Discard};
    QVERIFY(f.window->close());
    QVERIFY(fileBytes(files[0]).contains("CHANGED"));
    QCOMPARE(fileBytes(files[0] + QStringLiteral(".bak")), original);
}

void DrawingFileTest::saveChecksEveryDrawingBeforeWritingOne()
{
    WindowFixture f;
    const QStringList files = copiedSamples(f);
    const QByteArray original = fileBytes(files[0]);
    openChanged(f, files);
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(files[1], readOnly));
    QVERIFY(QFile::remove(files[2]));
    auto* save = f.child<QAction>(QStringLiteral("SaveDrawings"));

    // A read-only drawing among others that cannot be saved either: no question, one message
    // naming each, without the command line's option, and nothing written.
    save->trigger();
    QVERIFY(f.answerer.questions.isEmpty());
    QCOMPARE(f.answerer.messages.size(), 1);
    const QString message = f.answerer.messages.front();
    for (const QString& text :
         {QStringLiteral("どの図面も書き込んでいません"), files[1] + QStringLiteral(": 読み取り専用です"),
          files[2] + QStringLiteral(": なくなりました")})
        QVERIFY2(message.contains(text), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("--force")) && !message.contains(files[0]), qPrintable(message));
    QCOMPARE(fileBytes(files[0]), original);
    QVERIFY(!QFile::exists(files[0] + QStringLiteral(".bak")));

    // Only the read-only one in the way (the third, made again, is another file than the one
    // read: it is asked about and overwritten): the question names it; No writes nothing.
    QVERIFY(QFile::copy(sampleDrawings()[2], files[2]));
    f.answerer.messages.clear();
    f.answerer.answers = {false};
    f.answerer.changedFileAnswers = {ChangedFileAnswer::Overwrite};
    save->trigger();
    QCOMPARE(f.answerer.questions.size(), 2);
    QVERIFY2(f.answerer.questions.front().contains(files[2]), qPrintable(f.answerer.questions.front()));
    QVERIFY2(f.answerer.questions.back().contains(QStringLiteral("読み取り専用")) &&
                 f.answerer.questions.back().contains(files[1]) && !f.answerer.questions.back().contains(files[0]),
             qPrintable(f.answerer.questions.back()));
    QVERIFY(f.answerer.messages.isEmpty());
    for (const QString& file : files)
        QVERIFY(!QFile::exists(file + QStringLiteral(".bak")));

    // Yes replaces it too: all three written with their backups, the read-only one stays so.
    f.answerer.answers = {true};
    f.answerer.changedFileAnswers = {ChangedFileAnswer::Overwrite};
    save->trigger();
    QVERIFY(f.answerer.messages.isEmpty());
    for (int d = 0; d < 3; ++d) {
        QVERIFY(fileBytes(files[d]).contains("CHANGED"));
        QVERIFY(QFile::exists(files[d] + QStringLiteral(".bak")));
        QVERIFY(!f.window->application().drawing(d).modified());
    }
    QCOMPARE(QFile::permissions(files[1]) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup),
             QFileDevice::Permissions());
}

void DrawingFileTest::aBackupPlaceTakenStopsTheSaveBeforeAnyWrite()
{
    WindowFixture f;
    const QStringList files = copiedSamples(f);
    const QByteArray first = fileBytes(files[0]);
    openChanged(f, files);
    // The second's backup place is taken by a folder: found in the checks, nothing written.
    QVERIFY(QDir().mkdir(files[1] + QStringLiteral(".bak")));
    f.child<QAction>(QStringLiteral("SaveDrawings"))->trigger();
    QCOMPARE(f.answerer.messages.size(), 1);
    const QString message = f.answerer.messages.front();
    QVERIFY2(message.contains(QStringLiteral("どの図面も書き込んでいません")) &&
                 message.contains(files[1] + QStringLiteral(".bak: フォルダで")),
             qPrintable(message));
    QCOMPARE(fileBytes(files[0]), first);
    QVERIFY(!QFile::exists(files[0] + QStringLiteral(".bak")));
    for (int d = 0; d < 3; ++d)
        QVERIFY(f.window->application().drawing(d).modified());
}

void DrawingFileTest::aDrawingChangedByAnotherProgramIsAskedAbout()
{
    WindowFixture f;
    const QStringList files = copiedSamples(f);
    openChanged(f, files.mid(0, 2));
    const QByteArray theirs = fileBytes(files[0]) + "\n";
    {
        QFile other(files[0]);
        QVERIFY(other.open(QIODevice::Append));
        other.write("\n");
    }
    auto* save = f.child<QAction>(QStringLiteral("SaveDrawings"));

    // Cancel: nothing is written, neither drawing.
    save->trigger();
    QCOMPARE(f.answerer.questions.size(), 1);
    QVERIFY2(f.answerer.questions.front().contains(files[0]), qPrintable(f.answerer.questions.front()));
    QCOMPARE(fileBytes(files[0]), theirs);
    QVERIFY(!QFile::exists(files[1] + QStringLiteral(".bak")));

    // Overwrite: ours is written, theirs kept as the backup.
    f.answerer.changedFileAnswers = {ChangedFileAnswer::Overwrite};
    save->trigger();
    QVERIFY(fileBytes(files[0]).contains("CHANGED"));
    QCOMPARE(fileBytes(files[0] + QStringLiteral(".bak")), theirs);
    QVERIFY(fileBytes(files[1]).contains("CHANGED"));

    // Reload: our changes are dropped and the file is read again; nothing is written.
    f.window->application().drawing(0).addText("OURS", {0, 0, 0}, 2.5);
    {
        QFile other(files[0]);
        QVERIFY(other.open(QIODevice::Append));
        other.write("\n");
    }
    const QByteArray theirsAgain = fileBytes(files[0]);
    f.answerer.changedFileAnswers = {ChangedFileAnswer::Reload};
    save->trigger();
    QCOMPARE(fileBytes(files[0]), theirsAgain);
    QCOMPARE(f.window->application().documentCount(), 2);
    for (int d = 0; d < 2; ++d)
        QVERIFY(!f.window->application().drawing(d).modified());
}

void DrawingFileTest::saveAsWritesAnotherFile()
{
    WindowFixture f;
    const QStringList files = copiedSamples(f);
    openChanged(f, files.mid(0, 2));
    // The drawing's file is moved away while it is open: saved under a new name instead.
    QVERIFY(QDir().mkdir(f.path(QStringLiteral("gone"))));
    QVERIFY(QFile::rename(files[0], f.path(QStringLiteral("gone/sheet1.dxf"))));
    QVERIFY(QDir(f.path(QStringLiteral("gone"))).removeRecursively());
    f.window->drawings().documentActivated(0);
    auto* saveAs = f.child<QAction>(QStringLiteral("SaveDrawingAs"));
    QVERIFY(saveAs);
    const QString copy = f.path(QStringLiteral("copy.dxf"));
    f.answerer.saveChoices = {copy};
    saveAs->trigger();
    QVERIFY2(f.answerer.messages.isEmpty(), qPrintable(f.answerer.messages.join(u'\n')));
    QVERIFY(fileBytes(copy).contains("CHANGED"));
    const dxf::Drawing& drawing = f.window->application().drawing(0);
    QCOMPARE(QString::fromStdString(drawing.path().string()), copy);
    QVERIFY(!drawing.modified());
    QCOMPARE(f.window->recentDrawings().front(), QFileInfo(copy).absoluteFilePath());

    // The file of another open drawing is refused; an existing file is asked about first.
    f.answerer.saveChoices = {files[1]};
    saveAs->trigger();
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(!fileBytes(files[1]).contains("CHANGED"));
    const QString other = f.path(QStringLiteral("other.dxf"));
    QVERIFY(QFile::copy(files[2], other));
    f.answerer.saveChoices = {other};
    f.answerer.answers = {false};
    saveAs->trigger();
    QCOMPARE(fileBytes(other), fileBytes(files[2]));
    f.answerer.saveChoices = {other};
    f.answerer.answers = {true};
    saveAs->trigger();
    QVERIFY(fileBytes(other).contains("CHANGED"));
    QCOMPARE(fileBytes(other + QStringLiteral(".bak")), fileBytes(files[2]));
}

void DrawingFileTest::recentDrawingsLatestFirst()
{
    WindowFixture f;
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        files << f.path(QStringLiteral("d%1.dxf").arg(i));
        QFile::copy(sampleDrawings().front(), files.back());
    }
    for (const QString& file : files)
        f.window->openDrawings({file});
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << files[i];
    QCOMPARE(f.window->recentDrawings(), expected);
    auto* menu = f.child<QMenu>(QStringLiteral("RecentDrawings"));
    QCOMPARE(menu->actions().size(), 8);
    QVERIFY(menu->actions().front()->text().endsWith(QDir::toNativeSeparators(files[9])));

    // Kept in a file of its own: the settings file holds no drawing; a new window reads the list.
    f.window->close();
    QVERIFY(!fileBytes(f.path(QStringLiteral("torvane.ini"))).contains(".dxf"));
    QVERIFY(std::filesystem::exists(f.window->recentDrawingsFile()));
    MainWindow again(f.settingsFile());
    QCOMPARE(again.recentDrawings(), expected);

    // A drawing no longer there is dropped with a message when chosen.
    again.setAnswerer(f.answerer);
    QFile::remove(files[8]);
    again.findChild<QAction*>(QStringLiteral("RecentDrawing2"))->trigger();
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(f.answerer.messages.front().contains(QDir::toNativeSeparators(files[8])));
    expected.removeAll(files[8]);
    QCOMPARE(again.recentDrawings(), expected);
    QCOMPARE(again.application().documentCount(), 0);
    // One still there opens.
    again.findChild<QAction*>(QStringLiteral("RecentDrawing1"))->trigger();
    QCOMPARE(again.application().documentCount(), 1);
}

void DrawingFileTest::aDrawingOpenIsNotOpenedAgain()
{
    WindowFixture f;
    f.window->openDrawings(sampleDrawings());
    f.window->openDrawings({sampleDrawings().front()});
    QCOMPARE(f.window->application().documentCount(), 3);
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY(f.answerer.messages.front().contains(QStringLiteral("sheet1.dxf")));
    QCOMPARE(f.window->drawings().currentDocument(), 0);
    // A file given twice in one go, the second time through a hard link, opens once.
    const QString copy = f.path(QStringLiteral("copy.dxf"));
    const QString link = f.path(QStringLiteral("link.dxf"));
    QVERIFY(QFile::copy(sampleDrawings()[1], copy));
    std::filesystem::create_hard_link(copy.toStdString(), link.toStdString());
    f.window->openDrawings({copy, link});
    QCOMPARE(f.window->application().documentCount(), 4);
    QCOMPARE(f.answerer.messages.size(), 2);
    QVERIFY(f.answerer.messages.back().contains(QStringLiteral("link.dxf")));
    QCOMPARE(f.window->drawings().currentDocument(), 3);
}

void DrawingFileTest::loadFindingsAreListed()
{
    WindowFixture f;
    // A header without $ACADVER: read as R12, which the load notes.
    const QString file = f.path(QStringLiteral("noversion.dxf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
              "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n");
    out.close();
    f.window->openDrawings({sampleDrawings().front(), file});
    auto* list = f.window->drawings().findChild<QListWidget*>(QStringLiteral("LoadFindings"));
    QVERIFY(list);
    QCOMPARE(f.window->drawings().findings(1).empty(), false);
    QCOMPARE(list->count(), static_cast<int>(f.window->drawings().findings(1).size()));
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("noversion.dxf")), qPrintable(list->item(0)->text()));
    QVERIFY(list->isVisibleTo(&f.window->drawings()));
    auto* tabs = f.window->drawings().findChild<QTabWidget*>(QStringLiteral("DrawingTabs"));
    QVERIFY(tabs->tabToolTip(1).contains(QStringLiteral("読み込み時の注意")));
    saveScreenshot(f.window->drawings(), QStringLiteral("drawing_view_findings"));
    // The sample sheet loads without any: the list goes when its tab is current.
    f.window->drawings().documentActivated(0);
    QVERIFY(!list->isVisibleTo(&f.window->drawings()));
}

} // namespace torvane::app::testing
