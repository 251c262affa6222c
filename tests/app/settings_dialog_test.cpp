#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/settings_dialog.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "settings/settings.h"

namespace torvane::app::testing {
namespace {

// Runs "設定" with the dialog filled in by fill, then the given button pressed.
void runSettingsDialog(WindowFixture& f, const std::function<void(SettingsDialog&)>& fill, const char* button)
{
    f.window->setSettingsDialogRunner([&](SettingsDialog& dialog) {
        fill(dialog);
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return dialog.result();
    });
    f.child<QAction>(QStringLiteral("N5"))->trigger();
}

} // namespace

void SettingsDialogTest::startsWithDefaultsAndWritesThemAtClose()
{
    WindowFixture f;
    QCOMPARE(f.window->settings(), Settings{});
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
    f.window->show();
    QVERIFY(f.window->close());
    QVERIFY(std::filesystem::exists(f.settingsFile()));
    QCOMPARE(loadSettings(f.settingsFile()), Settings{});
}

void SettingsDialogTest::updateAppliesAndWritesTheFile()
{
    WindowFixture f;
    std::vector<std::string> shown;
    runSettingsDialog(
        f,
        [&](SettingsDialog& dialog) {
            shown = dialog.fieldTexts();
            saveScreenshot(dialog, QStringLiteral("settings_dialog"));
            dialog.field(QStringLiteral("Edit1"))->setText(QStringLiteral("配線"));
            dialog.field(QStringLiteral("Edit16"))->setText(QStringLiteral("20"));
            dialog.field(QStringLiteral("Edit19"))->setText(QStringLiteral("RELAY"));
        },
        "Button1");
    QCOMPARE(shown.front(), std::string("WIRE"));
    QCOMPARE(shown[15], std::string("15"));
    QCOMPARE(f.window->settings().WILAY, std::string("配線"));
    QCOMPARE(f.window->settings().TBBOXW, 20.0);
    QCOMPARE(f.window->settings().RYLAY, std::string("RELAY"));
    QVERIFY(f.answerer.messages.isEmpty());
    // Written at once, and read back by the next start.
    QCOMPARE(loadSettings(f.settingsFile()), f.window->settings());
    WindowFixture next;
    next.window = std::make_unique<MainWindow>(f.settingsFile());
    QCOMPARE(next.window->settings().RYLAY, std::string("RELAY"));
}

void SettingsDialogTest::cancelChangesNothing()
{
    WindowFixture f;
    runSettingsDialog(
        f, [](SettingsDialog& dialog) { dialog.field(QStringLiteral("Edit1"))->setText(QStringLiteral("X")); },
        "Button2");
    QCOMPARE(f.window->settings(), Settings{});
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
}

void SettingsDialogTest::aBadNumberIsNamedAndNothingIsApplied()
{
    WindowFixture f;
    runSettingsDialog(
        f,
        [](SettingsDialog& dialog) {
            dialog.field(QStringLiteral("Edit1"))->setText(QStringLiteral("CHANGED"));
            dialog.field(QStringLiteral("Edit16"))->setText(QStringLiteral("abc"));
            dialog.field(QStringLiteral("Edit19"))->setText(QStringLiteral("CHANGED"));
        },
        "Button1");
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("端子配列図の幅")),
             qPrintable(f.answerer.messages.front()));
    QVERIFY(f.answerer.messages.front().contains(QStringLiteral("'abc'")));
    QCOMPARE(f.window->settings(), Settings{});
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
}

void SettingsDialogTest::captionsStayClearOfTheFields()
{
    ScriptedAnswerer answerer;
    SettingsDialog dialog(answerer);
    dialog.show();
    const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QRect text(label->mapTo(&dialog, QPoint(0, 0)), label->sizeHint());
        for (const QLineEdit* field : fields) {
            const QRect box(field->mapTo(&dialog, QPoint(0, 0)), field->size());
            QVERIFY2(!text.intersects(box),
                     qPrintable(label->text() + QStringLiteral(" runs into ") + field->objectName()));
        }
    }
}

} // namespace torvane::app::testing
