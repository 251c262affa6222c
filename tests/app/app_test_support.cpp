/*
 * Test helpers for the desktop window. ScriptedAnswerer answers dialogs from one queue per kind of
 * question and records each question text. WindowFixture builds a MainWindow over a settings file
 * in a temporary folder, wired to that answerer. writeProject writes generated DXF sheets into the
 * folder. CommandWatch must be built before run(): its connections and application-wide event
 * filter then see the whole command, counting pumps, paints, model resets and progress steps.
 */
#include "app_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "app/drawing_view.h"
#include "app/drawing_workspace.h"
#include "tools/schematic_generator.h"

namespace torvane::app::testing {

bool ScriptedAnswerer::askYesNo(QWidget*, const QString& text)
{
    // The question is recorded before the queue is checked, so an unscripted question still shows
    // up; an empty queue answers No.
    questions << text;
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

SaveAnswer ScriptedAnswerer::askSaveChanges(QWidget*, const QString& text)
{
    questions << text;
    if (saveAnswers.empty())
        return SaveAnswer::Cancel;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

ChangedFileAnswer ScriptedAnswerer::askChangedFile(QWidget*, const QString& text)
{
    questions << text;
    if (changedFileAnswers.empty())
        return ChangedFileAnswer::Cancel;
    const ChangedFileAnswer answer = changedFileAnswers.front();
    changedFileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedAnswerer::chooseSaveFile(QWidget*, const QString&, const QString&)
{
    if (saveChoices.empty())
        return std::nullopt;
    const QString choice = saveChoices.front();
    saveChoices.pop_front();
    // A null QString in the queue cancels; an empty but non-null string is returned as a chosen
    // file.
    if (choice.isNull())
        return std::nullopt;
    return choice;
}

WindowFixture::WindowFixture()
{
    // answerer is declared before window, so it exists when it is handed over here. Members are
    // destroyed in reverse order, so the window goes before the answerer and the temporary folder.
    window = std::make_unique<MainWindow>(settingsFile());
    window->setAnswerer(answerer);
}

std::filesystem::path WindowFixture::settingsFile() const
{
    // Converting through UTF-16 keeps non-ASCII folder names intact in the path.
    return std::filesystem::path(folder.filePath(QStringLiteral("torvane.ini")).toStdU16String());
}

QStringList sampleDrawings()
{
    const QString samples = QStringLiteral(TORVANE_SOURCE_DIR "/samples/");
    return {samples + QStringLiteral("sheet1.dxf"), samples + QStringLiteral("sheet2.dxf"),
            samples + QStringLiteral("sheet3.dxf")};
}

QStringList writeProject(const WindowFixture& f, int sheets, int linesPerSheet, int* wiringLines)
{
    bench::SchematicOptions options;
    options.sheets = sheets;
    options.linesPerSheet = linesPerSheet;
    QStringList files;
    int lines = 0;
    const std::vector<bench::GeneratedDrawing> drawings = bench::generateProject(options);
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        files << f.path(QStringLiteral("sheet%1.dxf").arg(i + 1));
        // Binary mode writes the generated DXF text byte for byte, with no newline translation.
        std::ofstream(files.back().toStdString(), std::ios::binary) << drawings[i].dxf;
        lines += drawings[i].info.lines;
    }
    if (wiringLines)
        *wiringLines = lines;
    return files;
}

CommandWatch::CommandWatch(MainWindow& window, const QString& list, const QStringList& labels)
    : window_(window), list_(window.findChild<QWidget*>(list))
{
    auto* view = qobject_cast<QTableView*>(list_);
    connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { ++listResets; });
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    std::vector<QLabel*> texts;
    for (const QString& label : labels)
        texts.push_back(window.findChild<QLabel*>(label));
    // Only values above 0 while the window is busy are kept, so the idle bar and the reset to 0 at
    // the end are not recorded. The label texts are read at each value.
    connect(bar, &QProgressBar::valueChanged, this, [this, bar, texts](int value) {
        if (!window_.busy() || value <= 0)
            return;
        QStringList shown;
        for (const QLabel* text : texts)
            shown << text->text();
        progress.push_back({value, bar->maximum(), shown});
    });
    // An application-wide filter sees the paints of every widget, including the table's viewport;
    // the destructor removes it.
    qApp->installEventFilter(this);
}

CommandWatch::~CommandWatch()
{
    qApp->removeEventFilter(this);
}

void CommandWatch::run(const QString& button)
{
    // The window's first frames are not the command's (the platform delivers a window's update
    // requests by a timer): whatever waits to be painted is painted now.
    QTest::qWait(30);
    // Pending paints are flushed before the counters are read, so only paints made during the
    // command are counted.
    window_.repaint();
    window_.drawings().repaint();
    QApplication::processEvents();
    const std::uint64_t pumpsBefore = window_.host().pumps();
    const std::uint64_t requestsBefore = window_.host().pumpRequests();
    QElapsedTimer clock;
    clock.start();
    window_.findChild<QAbstractButton*>(button)->click();
    // The time and the pump counts span the click, during which the command runs to its end.
    milliseconds = clock.elapsed();
    pumps = window_.host().pumps() - pumpsBefore;
    pumpRequests = window_.host().pumpRequests() - requestsBefore;
}

bool CommandWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && window_.busy()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A paint of the list or of any widget inside it counts for the list; any other
        // DrawingView paint counts for the drawings.
        if (widget && (widget == list_ || list_->isAncestorOf(widget)))
            ++listPaintsWhileBusy;
        else if (qobject_cast<DrawingView*>(watched))
            ++drawingPaintsWhileBusy;
    }
    // Returning false lets every event go on to its widget unchanged.
    return false;
}

void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString CommandWatch::outsideDrawingShare(const Progress& p, int drawings)
{
    const QRegularExpressionMatch document =
        QRegularExpression(QStringLiteral("^\\[ (\\d+) / %1 \\]").arg(drawings)).match(p.labels[0]);
    if (!document.hasMatch())
        return QStringLiteral("no drawing named in ") + p.labels[0];
    const double share = static_cast<double>(p.value) / p.maximum;
    const int i = document.captured(1).toInt();
    // For example, with 3 drawings and the label "[ 2 / 3 ]", a value of 50 of 100 gives a share
    // of 0.5, which lies within 1/3 to 2/3, so the result is empty. A value of 70 gives "0.7 at [
    // 2 / 3 ] ...".
    if (share >= (i - 1) / static_cast<double>(drawings) && share <= i / static_cast<double>(drawings))
        return {};
    return QStringLiteral("%1 at %2").arg(share).arg(p.labels[0]);
}

} // namespace torvane::app::testing
