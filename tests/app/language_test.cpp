/*
 * Checks that the program speaks the language it chose. The language is taken from the command
 * line or else the system list, and the checks cover the texts the windows show or tell a screen
 * reader, the messages and questions raised on the way, and the standard buttons of a message box.
 * forEachWindow builds the main window, settings dialog, about box and findings window, and hands
 * each to a check after pending events run. shownTexts gathers the visible texts through addText,
 * skipping what shownSomewhere rejects. clippedCaptions measures captions against their controls.
 * LanguageSwitch swaps the translators for the length of one test and restores Japanese
 * afterwards.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "app/about_box.h"
#include "app/command_line.h"
#include "app/findings_window.h"
#include "app/settings_dialog.h"
#include "app_test_support.h"
#include "app_tests.h"

namespace torvane::app::testing {

namespace {

// Puts the program in another language, as if it had started in it; back to Japanese at the end.
class LanguageSwitch {
public:
    // Because the destructor restores Japanese, a test that leaves early on a failed QVERIFY still
    // hands the next test the Japanese program.
    explicit LanguageSwitch(const QString& language) { use(language); }
    ~LanguageSwitch() { use(QStringLiteral("ja")); }
    // Copying is deleted so each switch restores Japanese only once.
    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;

private:
    static void use(const QString& language)
    {
        // Only translators that are children of the application object are found. Each is
        // unregistered before it is deleted, so the application keeps no pointer to a freed
        // translator.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        installTranslations(language);
    }
};

// A text the user reads, with where it was found.
struct ShownText {
    QString where;
    QString text;
};

// Each entry is labelled "objectName.what", so a button named Button1 gives "Button1.text". Blank
// texts are skipped, and so is any text with a '/' in it, not only names ending in .dxf.
void addText(std::vector<ShownText>& out, const QObject& owner, const char* what, const QString& text)
{
    // Drawings are named by their files, which are the user's.
    const bool aFileName =
        text.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive) || text.contains(QLatin1Char('/'));
    if (!text.trimmed().isEmpty() && !aFileName)
        out.push_back({owner.objectName() + QLatin1Char('.') + QLatin1String(what), text});
}

void addMenuTexts(std::vector<ShownText>& out, const QMenu& menu)
{
    addText(out, menu, "title", menu.title());
    for (const QAction* action : menu.actions()) {
        addText(out, *action, "text", action->text());
        // The action's status tip is recorded under the label "toolTip".
        addText(out, *action, "toolTip", action->statusTip());
        // Submenus are walked recursively, so nested entries are checked at any depth.
        if (action->menu())
            addMenuTexts(out, *action->menu());
    }
}

// False for a control hidden on purpose (or inside one); a control on a page of tabs that is not
// the current one counts as shown.
bool shownSomewhere(const QWidget& widget, const QWidget& window)
{
    // The walk stops below the window itself. A hidden page of a QStackedWidget, such as a tab not
    // in front, does not count as hidden. A widget outside the window's tree walks up to null and
    // counts as shown.
    for (const QWidget* w = &widget; w && w != &window; w = w->parentWidget()) {
        const bool aPage = w->parentWidget() && w->parentWidget()->inherits("QStackedWidget");
        if (w->isHidden() && !aPage)
            return false;
    }
    return true;
}

// Every caption, title, tip, header and accessible name a window shows or tells a screen reader,
// its lists' data left out (those are the drawings' texts).
std::vector<ShownText> shownTexts(QWidget& window)
{
    std::vector<ShownText> out;
    addText(out, window, "windowTitle", window.windowTitle());
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // The window goes first, so its own tool tip and accessible name are checked too.
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        if (!shownSomewhere(*w, window))
            continue;
        addText(out, *w, "toolTip", w->toolTip());
        addText(out, *w, "accessibleName", w->accessibleName());
        // Only the first class that matches is read. Table headers are taken only for columns that
        // are not hidden, and the cells are never read.
        if (auto* label = qobject_cast<QLabel*>(w))
            addText(out, *w, "text", label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            addText(out, *w, "text", button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            addText(out, *w, "title", group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            addText(out, *w, "placeholder", edit->placeholderText());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                addText(out, *w, "tab", tabs->tabText(i));
        else if (auto* table = qobject_cast<QTableView*>(w); table && table->model()) {
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c))
                    addText(out, *w, "header", table->model()->headerData(c, Qt::Horizontal).toString());
        } else if (auto* menuBar = qobject_cast<QMenuBar*>(w))
            for (const QAction* action : menuBar->actions())
                if (action->menu())
                    addMenuTexts(out, *action->menu());
    }
    // Actions owned by the window but never shown as widgets are gathered here; those in menus may
    // be listed a second time.
    for (const QAction* action : window.findChildren<QAction*>())
        addText(out, *action, "text", action->text());
    return out;
}

bool hasJapanese(const QString& text)
{
    // These are the Unicode ranges for CJK punctuation, hiragana and katakana, the CJK ideographs,
    // and the halfwidth and fullwidth forms. The expression is static, so it is compiled once.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(japanese);
}

// English words in a Japanese text, leaving out the names a Japanese user reads as they are:
// keys, file formats, the CAD's entity types, the product, the printer and the relay list's
// column of contact types.
QStringList englishWords(const QString& text)
{
    // Only runs of two or more Latin letters count, so a mnemonic such as "(&O)" passes. The list
    // is matched exactly and with case: "DXF" passes, "Dxf" is reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList names{
        QStringLiteral("Torvane"), QStringLiteral("Ver"),   QStringLiteral("Qt"),     QStringLiteral("CSV"),
        QStringLiteral("DXF"),     QStringLiteral("LINE"),  QStringLiteral("INSERT"), QStringLiteral("Mk"),
        QStringLiteral("PC"),      QStringLiteral("No"),    QStringLiteral("OK"),     QStringLiteral("Enter"),
        QStringLiteral("Esc"),     QStringLiteral("Ctrl"),  QStringLiteral("UP"),     QStringLiteral("DOWN"),
        QStringLiteral("FREE"),    QStringLiteral("SPACE"), QStringLiteral("DELETE"), QStringLiteral("BricsCAD"),
        QStringLiteral("Shift"),   QStringLiteral("TYPE")};
    QStringList found;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString w = match.next().captured();
        if (!names.contains(w))
            found << w;
    }
    return found;
}

// The program's windows as a user meets them: the main window with the samples open and scanned,
// the settings dialog, the about box and the drawing check's findings.
template <typename Check> void forEachWindow(const Check& checkNow, QStringList* asked = nullptr)
{
    // Looked at once the layouts have followed the texts set last.
    const auto check = [&checkNow](QWidget& window) {
        // Pending events run first, so layouts reflect the texts set last before anything is
        // measured.
        QCoreApplication::processEvents();
        checkNow(window);
    };
    WindowFixture f;
    f.window->resize(1366, 768);
    f.window->show();
    f.window->openDrawings(sampleDrawings());
    // Both questions the scan may ask are answered yes. The QTRY_VERIFY then waits until Button1
    // is enabled again, that is, until the scan has ended.
    f.answerer.answers = {true, true};
    f.child<QAbstractButton>(QStringLiteral("Button1"))->click();
    QTRY_VERIFY(f.child<QAbstractButton>(QStringLiteral("Button1"))->isEnabled());
    // A message of the core (a file that is no drawing) and one of the window (a size the
    // diagram cannot take).
    {
        QFile junk(f.path(QStringLiteral("junk.dxf")));
        // The LINE's coordinate is not a number and the file stops without ENDSEC or EOF, so
        // opening it raises a core error message.
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n") > 0);
        junk.close();
        f.window->openDrawings({junk.fileName()});
        SettingsDialog sizes(f.answerer);
        // Edit15 is set to zero so acceptIfValid has something to report; the dialog is destroyed
        // when the block closes.
        sizes.field(QStringLiteral("Edit15"))->setText(QStringLiteral("0"));
        sizes.acceptIfValid();
    }
    check(static_cast<QWidget&>(*f.window));
    // Only what the answerer collected while the main window was checked is passed back.
    if (asked)
        *asked = f.answerer.questions + f.answerer.messages;

    SettingsDialog settings(f.answerer);
    settings.show();
    check(static_cast<QWidget&>(settings));

    AboutBox about;
    about.show();
    check(static_cast<QWidget&>(about));

    // One default finding gives the window a result to show before it is checked.
    FindingsWindow findings;
    DrawingCheckResult result;
    result.documentsChecked = 1;
    result.findings.push_back(Finding{});
    findings.setResult(result);
    findings.show();
    check(static_cast<QWidget&>(findings));
}

// A caption wider than the control that shows it is cut off.
QStringList clippedCaptions(QWidget& window)
{
    QStringList clipped;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!shownSomewhere(*button, window) || button->text().isEmpty() || button->inherits("QTabBar"))
            continue;
        // The '&' mnemonic markers are dropped before measuring, and 6 px is kept for margins: a
        // text 80 px wide needs a button at least 86 px wide.
        const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        if (needed + 6 > button->width())
            clipped << QStringLiteral("%1 '%2' (%3 of %4 px)")
                           .arg(button->objectName(), button->text())
                           .arg(needed)
                           .arg(button->width());
    }
    // A list's column header wider than its column.
    for (QTableView* table : window.findChildren<QTableView*>()) {
        if (!shownSomewhere(*table, window) || !table->model())
            continue;
        const QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(text);
            // Columns of zero width are skipped. A header needs 4 px beyond its text, so a 60 px
            // text in a 63 px column is reported.
            if (!table->isColumnHidden(c) && header->sectionSize(c) > 0 && needed + 4 > header->sectionSize(c))
                clipped << QStringLiteral("%1 header '%2' (%3 of %4 px)")
                               .arg(table->objectName(), text)
                               .arg(needed)
                               .arg(header->sectionSize(c));
        }
    }
    // A label runs into the control beside it, or past its own end.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!shownSomewhere(*label, window) || label->text().isEmpty() || label->wordWrap())
            continue;
        // Only the first line is measured, and word-wrapping labels are skipped. textRect is
        // placed in the parent's coordinates so it can be compared with the sibling geometries.
        const int needed = label->fontMetrics().horizontalAdvance(label->text().section(QLatin1Char('\n'), 0, 0));
        const QRect textRect(label->geometry().topLeft() + label->contentsRect().topLeft(),
                             QSize(needed, label->contentsRect().height()));
        const QWidget* hit = nullptr;
        for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != label && shownSomewhere(*sibling, window) && sibling->geometry().intersects(textRect))
                hit = sibling;
        // The last overlapping sibling found is the one named. A text up to 1 px wider than the
        // contents is let through.
        if (hit || needed > label->contentsRect().width() + 1)
            clipped << QStringLiteral("%1 '%2' (%3 of %4 px%5)")
                           .arg(label->objectName(), label->text())
                           .arg(needed)
                           .arg(label->contentsRect().width())
                           .arg(hit ? QStringLiteral(", under ") + hit->objectName() : QString());
    }
    return clipped;
}

} // namespace

// The command line wins when it is given. Otherwise Japanese is chosen if it appears anywhere in
// the system list, and English in every other case, an empty list included.
void LanguageTest::theLanguageFollowsTheSystemOrTheCommandLine_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Japanese system") << QString() << QStringList{QStringLiteral("ja-JP")} << QStringLiteral("ja");
    QTest::newRow("American system") << QString() << QStringList{QStringLiteral("en-US")} << QStringLiteral("en");
    QTest::newRow("any other") << QString() << QStringList{QStringLiteral("de-DE")} << QStringLiteral("en");
    QTest::newRow("Japanese second") << QString() << QStringList{QStringLiteral("fr-FR"), QStringLiteral("ja")}
                                     << QStringLiteral("ja");
    QTest::newRow("none") << QString() << QStringList{} << QStringLiteral("en");
    QTest::newRow("--lang en") << QStringLiteral("en") << QStringList{QStringLiteral("ja-JP")} << QStringLiteral("en");
    QTest::newRow("--lang ja") << QStringLiteral("ja") << QStringList{QStringLiteral("en-GB")} << QStringLiteral("ja");
}

void LanguageTest::theLanguageFollowsTheSystemOrTheCommandLine()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, system);
    QFETCH(QString, chosen);
    QCOMPARE(chooseLanguage(requested, system), chosen);
}

void LanguageTest::inEnglishNoJapaneseIsShown()
{
    // The switch lives to the end of the test, so every window is built under the English
    // translators.
    const LanguageSwitch english(QStringLiteral("en"));
    QStringList japanese;
    QStringList asked;
    QStringList clipped;
    forEachWindow(
        [&](QWidget& window) {
            for (const ShownText& shown : shownTexts(window))
                if (hasJapanese(shown.text))
                    japanese << shown.where + QStringLiteral(": ") + shown.text;
            clipped << clippedCaptions(window);
            saveScreenshot(window, QStringLiteral("en_") + window.metaObject()->className());
        },
        &asked);
    // What the program asked and told on the way.
    QVERIFY(!asked.isEmpty());
    for (const QString& text : asked)
        if (hasJapanese(text))
            japanese << QStringLiteral("said: ") + text;
    QVERIFY2(japanese.isEmpty() && clipped.isEmpty(), qPrintable((japanese + clipped).join(QLatin1Char('\n'))));
}

void LanguageTest::inJapaneseNoEnglishIsShown()
{
    QStringList english;
    QStringList clipped;
    // No switch is made here; this test runs with the Japanese translators that LanguageSwitch
    // leaves behind.
    forEachWindow([&](QWidget& window) {
        for (const ShownText& shown : shownTexts(window))
            if (const QStringList words = englishWords(shown.text); !words.isEmpty())
                english << shown.where + QStringLiteral(": ") + shown.text;
        clipped << clippedCaptions(window);
    });
    QVERIFY2(english.isEmpty() && clipped.isEmpty(), qPrintable((english + clipped).join(QLatin1Char('\n'))));
}

void LanguageTest::standardButtonsSpeakTheLanguage()
{
    QStringList captions;
    // A zero-delay timer fires once the message box's modal loop is running. It reads the buttons
    // and rejects the box, so askSaveChanges returns. The QVERIFY inside it leaves only the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        box->reject();
    });
    DialogAnswerer().askSaveChanges(nullptr, QStringLiteral("?"));
    // Captions are sorted so the comparison does not rest on the order the style lays the buttons
    // out in.
    captions.sort();
    QCOMPARE(captions,
             (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)"), QStringLiteral("キャンセル")}));
}

} // namespace torvane::app::testing
