/*
 * Checks that a very long message shown through DialogAnswerer::showMessage appears as a heading
 * above a scrolling list, in a dialog that fits the primary screen's available area, and that its
 * copy button puts the whole original text on the clipboard.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/qt_host.h"
#include "app_test_support.h"
#include "app_tests.h"

namespace torvane::app::testing {

void MessageTest::longListsScrollInADialogOfBoundedSize()
{
    // As a save of a large project's tube markers warns: one line for each of 558 rows.
    QString text = QStringLiteral("markers.csv を保存しました．次の点に注意してください．\n");
    for (int row = 1; row <= 558; ++row)
        text += QStringLiteral("\n・row %1: the wire number \"A,%1\" holds a comma").arg(row);

    QSize shown;
    QString heading;
    // -1 and false keep a dialog without a list apart from one whose list is empty.
    int listed = -1;
    bool scrolls = false;
    // showMessage blocks in the modal dialog's own loop, so the checks run from a zero-delay timer
    // queued beforehand, which fires inside that loop; results leave through captured locals,
    // since a failed QVERIFY in the lambda only returns from the lambda.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        shown = dialog->frameGeometry().size();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("MessageHeading")))
            heading = label->text();
        if (auto* list = dialog->findChild<QListWidget*>(QStringLiteral("MessageList"))) {
            listed = list->count();
            // A maximum above zero means the 558 rows do not all fit in the list's height.
            scrolls = list->verticalScrollBar()->maximum() > 0;
        }
        saveScreenshot(*dialog, QStringLiteral("message_list"));
        if (auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("CopyMessage")))
            copy->click();
        // Closing ends the modal loop, so showMessage returns.
        dialog->close();
    });
    DialogAnswerer().showMessage(nullptr, text);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(shown.height() <= screen.height() && shown.width() <= screen.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    QVERIFY2(heading.startsWith(QStringLiteral("markers.csv を保存しました")) &&
                 heading.contains(QStringLiteral("558")),
             qPrintable(heading));
    QCOMPARE(listed, 558);
    QVERIFY(scrolls);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

} // namespace torvane::app::testing
