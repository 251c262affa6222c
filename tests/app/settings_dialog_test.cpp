/*
 * Drives the settings dialog through the window's N5 action and checks what reaches the window's
 * settings and the settings file. A close or a cancel writes nothing; a bad or out-of-range number
 * names its field and applies nothing; a confirmed change writes only the changed key into a file
 * others may have edited; unreadable values in the file are told once and left as they are; and a
 * missing settings folder is created. runSettingsDialog installs a runner in place of a user, and
 * the last test checks the dialog's labels and accessible names on their own.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/settings_dialog.h"
#include "app_test_support.h"
#include "app_tests.h"
#include "settings/settings.h"
#include "shell/atomic_file.h"

namespace torvane::app::testing {
namespace {

// Runs "設定" with the dialog filled in by fill, then the given button pressed.
void runSettingsDialog(WindowFixture& f, const std::function<void(SettingsDialog&)>& fill, const char* button)
{
    // The runner stands in for the user: fill sets the fields, then the clicked button decides the
    // result the window acts on.
    f.window->setSettingsDialogRunner([&](SettingsDialog& dialog) {
        fill(dialog);
        // The button is looked up by object name; in these tests Button1 applies the dialog and
        // Button2 cancels it.
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return dialog.result();
    });
    f.child<QAction>(QStringLiteral("N5"))->trigger();
}

} // namespace

void SettingsDialogTest::closingWritesNothingUnlessASettingChanged()
{
    WindowFixture f;
    // With no file yet, the window holds default-constructed settings.
    QCOMPARE(f.window->settings(), Settings{});
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
    f.window->show();
    QVERIFY(f.window->close());
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
    QVERIFY(f.answerer.messages.isEmpty());
}

void SettingsDialogTest::unreadableValuesAreToldAndKeptInTheFile()
{
    // "7,5" where the decimal separator is '.' (and the other way round).
    const std::string otherSeparator = localeDecimalSeparator() == '.' ? "7,5" : "7.5";
    // The header carries a comment line, an unknown key MYKEY and two unreadable numbers, and the
    // whole-file comparisons below require each later write to keep all of them unchanged.
    const std::string header = "; kept by hand\n[Settei]\nTBBOXH=" + otherSeparator + "\nTBBOXW=abc\nMYKEY=mine\n";
    const std::string other = "\n[Check]\nNEARDIST=0.5\n";
    WindowFixture f;
    writeFileAtomically(f.settingsFile(), header + "WILAY=FIRST\n" + other);
    // Replacing the fixture's window makes it load the file just written; the answerer must be set
    // again on the new window.
    f.window = std::make_unique<MainWindow>(f.settingsFile());
    f.window->setAnswerer(f.answerer);
    QCOMPARE(f.window->settings().wiringLayers, std::string("FIRST"));
    // The unreadable TBBOXH and TBBOXW fall back to their defaults, 5.0 and 15.0, while WILAY is
    // read as written.
    QCOMPARE(f.window->settings().diagramBoxHeight, 5.0);
    QCOMPARE(f.window->settings().diagramBoxWidth, 15.0);
    // Told once the window runs, naming the file, each key and its text.
    QTRY_COMPARE(f.answerer.messages.size(), 1);
    // The message is given once the window's event loop runs, so the count is polled before it is
    // read.
    const QString message = f.answerer.messages.front();
    for (const QString& part :
         {QStringLiteral("torvane.ini"), QStringLiteral("TBBOXH=") + QString::fromStdString(otherSeparator),
          QStringLiteral("TBBOXW=abc"), QStringLiteral("既定値")})
        QVERIFY2(message.contains(part), qPrintable(message));

    // Another program changes the file; the user changes one setting: only that key is written.
    writeFileAtomically(f.settingsFile(), header + "WILAY=EDITED\n" + other);
    // Only Edit19 changes, so the edit made outside survives as WILAY=EDITED and RYLAY is added at
    // the end of [Settei], before [Check].
    runSettingsDialog(
        f, [](SettingsDialog& dialog) { dialog.field(QStringLiteral("Edit19"))->setText(QStringLiteral("RELAY")); },
        "Button1");
    QCOMPARE(readWholeFile(f.settingsFile()), header + "WILAY=EDITED\nRYLAY=RELAY\n" + other);

    // Changed once more outside; the close leaves it as it is.
    const std::string later = header + "WILAY=LATER\nRYLAY=THEIRS\n" + other;
    writeFileAtomically(f.settingsFile(), later);
    f.window->show();
    QVERIFY(f.window->close());
    // Destroying the window makes any write it does on teardown happen before the file is read.
    f.window.reset();
    QCOMPARE(readWholeFile(f.settingsFile()), later);
    // Still one message: neither the dialog nor the close reports the unreadable values again.
    QCOMPARE(f.answerer.messages.size(), 1);
}

void SettingsDialogTest::aMissingSettingsFolderIsCreated()
{
    // A new account: the folder of the settings file is not there yet.
    WindowFixture f;
    // Two folders below the fixture's directory, neither of them created beforehand.
    const std::filesystem::path file = f.settingsFile().parent_path() / "config" / "torvane" / "torvane.ini";
    f.window = std::make_unique<MainWindow>(file);
    f.window->setAnswerer(f.answerer);
    // An open drawing gives the recent-drawings file a name to record.
    f.window->openDrawings({sampleDrawings().front()});
    runSettingsDialog(
        f, [](SettingsDialog& dialog) { dialog.field(QStringLiteral("Edit19"))->setText(QStringLiteral("RELAY")); },
        "Button1");
    f.window->show();
    QVERIFY(f.window->close());
    QVERIFY2(f.answerer.messages.isEmpty(), qPrintable(f.answerer.messages.join(u'\n')));
    QCOMPARE(loadSettings(file).relayLayers, std::string("RELAY"));
    QVERIFY(readWholeFile(f.window->recentDrawingsFile()).find("sheet1.dxf") != std::string::npos);
}

void SettingsDialogTest::updateAppliesAndWritesTheFile()
{
    WindowFixture f;
    std::vector<std::string> shown;
    runSettingsDialog(
        f,
        [&](SettingsDialog& dialog) {
            // Captured before any field is edited, so it holds the values the dialog opened with.
            shown = dialog.fieldTexts();
            // Edit21 and Edit22 hold no setting: the A contacts' block names are in Edit23.
            QCOMPARE(dialog.field(QStringLiteral("Edit23"))->text(), QStringLiteral("ACON*,THRA*,TMRA*"));
            saveScreenshot(dialog, QStringLiteral("settings_dialog"));
            dialog.field(QStringLiteral("Edit1"))->setText(QStringLiteral("配線"));
            dialog.field(QStringLiteral("Edit16"))->setText(QStringLiteral("20"));
            dialog.field(QStringLiteral("Edit19"))->setText(QStringLiteral("RELAY"));
        },
        "Button1");
    QCOMPARE(shown.front(), std::string("WIRE"));
    // Edit16 is the 16th field, index 15: it shows the default width 15, and setting it to 20
    // above makes diagramBoxWidth 20.0.
    QCOMPARE(shown[15], std::string("15"));
    QCOMPARE(f.window->settings().wiringLayers, std::string("配線"));
    QCOMPARE(f.window->settings().diagramBoxWidth, 20.0);
    QCOMPARE(f.window->settings().relayLayers, std::string("RELAY"));
    QVERIFY(f.answerer.messages.isEmpty());
    // Written at once, and read back by the next start.
    QCOMPARE(loadSettings(f.settingsFile()), f.window->settings());
    WindowFixture next;
    next.window = std::make_unique<MainWindow>(f.settingsFile());
    QCOMPARE(next.window->settings().relayLayers, std::string("RELAY"));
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
    // One message only, and all three edits are dropped, not just the bad one: the settings stay
    // at their defaults and no file appears.
    QCOMPARE(f.answerer.messages.size(), 1);
    QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("端子配列図の幅")),
             qPrintable(f.answerer.messages.front()));
    QVERIFY(f.answerer.messages.front().contains(QStringLiteral("'abc'")));
    QCOMPARE(f.window->settings(), Settings{});
    QVERIFY(!std::filesystem::exists(f.settingsFile()));
}

// Sizes the diagram cannot be drawn with are refused as a bad number is, by the rule the diagram
// command checks: the field named, nothing applied.
void SettingsDialogTest::diagramSizesOutOfRangeAreRefused()
{
    // Each value parses as a number but is out of range; a fresh fixture per value makes each case
    // start from the defaults with no messages.
    for (const QString& size : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("1e9")}) {
        WindowFixture f;
        runSettingsDialog(
            f,
            [&](SettingsDialog& dialog) {
                dialog.field(QStringLiteral("Edit1"))->setText(QStringLiteral("CHANGED"));
                dialog.field(QStringLiteral("Edit15"))->setText(size);
            },
            "Button1");
        QCOMPARE(f.answerer.messages.size(), 1);
        QVERIFY2(f.answerer.messages.front().contains(QStringLiteral("'") + size + QStringLiteral("'")),
                 qPrintable(f.answerer.messages.front()));
        QCOMPARE(f.window->settings(), Settings{});
    }
}

void SettingsDialogTest::captionsNameTheFieldsAndStayClearOfThem()
{
    ScriptedAnswerer answerer;
    SettingsDialog dialog(answerer);
    dialog.show();
    const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
    // Each field is named for screen readers by what labels it on screen.
    for (const QLineEdit* field : fields)
        QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(dialog.field(QStringLiteral("Edit6"))->accessibleName(), QStringLiteral("線番 (INSERT) ブロック名"));
    QCOMPARE(dialog.field(QStringLiteral("Edit16"))->accessibleName(), QStringLiteral("端子配列図の幅"));
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // sizeHint rather than size, so the rectangle covers all the text the label needs even
        // where its layout has squeezed it.
        const QRect text(label->mapTo(&dialog, QPoint(0, 0)), label->sizeHint());
        for (const QLineEdit* field : fields) {
            // Both rectangles are mapped into the dialog's coordinates, so labels and fields with
            // different parents are compared in one system.
            const QRect box(field->mapTo(&dialog, QPoint(0, 0)), field->size());
            QVERIFY2(!text.intersects(box),
                     qPrintable(label->text() + QStringLiteral(" runs into ") + field->objectName()));
        }
    }
}

} // namespace torvane::app::testing
