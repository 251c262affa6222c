#include "app_test_support.h"

#include <QDir>
#include <QPixmap>

namespace torvane::app::testing {

bool ScriptedAnswerer::askYesNo(QWidget*, const QString& text)
{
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
    if (choice.isNull())
        return std::nullopt;
    return choice;
}

WindowFixture::WindowFixture()
{
    window = std::make_unique<MainWindow>(settingsFile());
    window->setAnswerer(answerer);
}

std::filesystem::path WindowFixture::settingsFile() const
{
    return std::filesystem::path(folder.filePath(QStringLiteral("torvane.ini")).toStdU16String());
}

QStringList sampleDrawings()
{
    const QString samples = QStringLiteral(TORVANE_SOURCE_DIR "/samples/");
    return {samples + QStringLiteral("sheet1.dxf"), samples + QStringLiteral("sheet2.dxf"),
            samples + QStringLiteral("sheet3.dxf")};
}

void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace torvane::app::testing
