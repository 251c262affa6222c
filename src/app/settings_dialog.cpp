/*
 * Builds the fixed-layout settings dialog: three group boxes of captions and edit boxes at
 * absolute positions, plus update and cancel buttons. addEdit records each edit box named in
 * dialogFields at its setting's index in fields_. This keeps fields_ parallel to settingFields,
 * and setFieldTexts and fieldTexts move values in that order. The constructor builds the groups,
 * then sets the tab order, then widens the layout for longer translated captions. The update
 * button runs acceptIfValid, which closes the dialog only when every number field passes.
 */
#include "app/settings_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "app/qt_host.h"
#include "app/small_widgets.h"
#include "app/ui_fonts.h"
#include "settings/decimal_text.h"
#include "settings/settings.h"

namespace torvane::app {
namespace {

QGroupBox* addGroup(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    // Positions are absolute in the parent's coordinates; no layout manages them.
    g->setGeometry(left, top, width, height);
    return g;
}

// The dialog's edit box of each setting, by the setting's INI key, in the settings table's order.
struct DialogField {
    std::string_view key;
    const char* edit;
};

// The array's length is the settings table's, and the check below compares every entry, so a key
// out of table order stops the build.
constexpr std::array<DialogField, settingFields.size()> dialogFields{{
    {"WILAY", "Edit1"},   {"WICO", "Edit2"},    {"KPLAY", "Edit3"},   {"KPNAME", "Edit4"}, {"SBALY", "Edit5"},
    {"SBNAME", "Edit6"},  {"SBATT", "Edit7"},   {"TBLAY", "Edit8"},   {"TBNAME", "Edit9"}, {"TBATT", "Edit10"},
    {"TBATT1", "Edit11"}, {"SHLAY", "Edit12"},  {"SHNAME", "Edit13"}, {"SHATT", "Edit14"}, {"TBBOXH", "Edit15"},
    {"TBBOXW", "Edit16"}, {"TBTXTH", "Edit17"}, {"TBTXTW", "Edit18"}, {"RYLAY", "Edit19"}, {"RYCOIL", "Edit20"},
    {"RYACON", "Edit23"}, {"RYBCON", "Edit24"}, {"RYSPEC", "Edit25"},
}};

constexpr bool inSettingsTableOrder()
{
    // Runs at compile time: entry i here must carry the key of entry i in settingFields, because
    // fields_ is indexed by table position.
    for (std::size_t i = 0; i < dialogFields.size(); ++i)
        if (dialogFields[i].key != settingFields[i].key)
            return false;
    return true;
}
static_assert(inSettingsTableOrder(), "the dialog's fields follow the settings table");

// The index in the settings table of the setting an edit box shows; nullopt for none.
std::optional<std::size_t> settingIndexOfEdit(std::string_view edit)
{
    const auto field =
        std::find_if(dialogFields.begin(), dialogFields.end(), [edit](const DialogField& f) { return f.edit == edit; });
    if (field == dialogFields.end())
        return std::nullopt;
    return static_cast<std::size_t>(field - dialogFields.begin());
}

} // namespace

SettingsDialog::SettingsDialog(Answerer& answerer, QWidget* parent) : QDialog(parent), answerer_(answerer)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("設定"));
    setFont(tahomaFont(11));
    setFixedSize(554, 486);
    // Sized before the groups are built, so addEdit can store each box at its index.
    fields_.resize(settingFields.size(), nullptr);
    buildNameGroup();
    buildDiagramGroup();
    buildRelayGroup();

    auto* ok = new QPushButton(tr("更新"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(198, 445, 75, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(279, 445, 75, 25);
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::acceptIfValid);
    // Tab runs through the fields in table order, Edit11 right after Edit10.
    QWidget* previous = nullptr;
    // Tab order follows fields_, which is table order. This differs from creation order, where
    // Edit11 is made last, after the sheet row.
    for (QLineEdit* e : fields_) {
        if (previous)
            setTabOrder(previous, e);
        previous = e;
    }
    setTabOrder(previous, ok);
    setTabOrder(ok, cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, once every caption and control exists, because it measures the captions against
    // the placed controls.
    makeRoomForCaptions();
}

void SettingsDialog::makeRoomForCaptions()
{
    // The places above are those of the Japanese captions. A longer caption (another language's)
    // pushes the control it runs into, and every control of the group at or right of it, further
    // right; the groups and the dialog grow by the most any group moved.
    const auto children = [](QWidget* group) { return group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); };
    int grown = 0;
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        int moved = 0;
        for (bool again = true; again;) {
            again = false;
            for (QLabel* label : group->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                // A caption ends at its left edge plus its preferred width plus a 4-pixel gap.
                const int end = label->x() + label->sizeHint().width() + 4;
                for (QWidget* control : children(group)) {
                    // A control is in the way when its left edge lies strictly inside the
                    // caption's span and the two overlap vertically.
                    const bool besideIt = control->x() > label->x() && control->x() < end &&
                                          control->y() < label->geometry().bottom() &&
                                          control->geometry().bottom() > label->y();
                    if (control == label || !besideIt)
                        continue;
                    const int from = control->x();
                    const int shift = end - from;
                    // Everything at or right of the blocking control moves by the overlap, so the
                    // columns stay aligned. Example: a caption at 8 with a width of 120 ends at
                    // 132, so an edit at 110 shifts by 22, and the edits at 211 and 312 move to
                    // 233 and 334.
                    for (QWidget* other : children(group))
                        if (other->x() >= from)
                            other->move(other->x() + shift, other->y());
                    // The sum of all shifts is how much wider this group has become.
                    moved += shift;
                    // After any move, the scan restarts from the first caption, since earlier
                    // positions are stale. It ends once a full pass moves nothing.
                    again = true;
                    break;
                }
                if (again)
                    break;
            }
        }
        grown = std::max(grown, moved);
    }
    if (grown == 0)
        return;
    // Every group widens by the same largest amount, so their right edges stay aligned. The
    // buttons move by half that amount, so they stay centred.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->resize(group->width() + grown, group->height());
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->move(button->x() + grown / 2, button->y());
    setFixedSize(width() + grown, height());
}

QLineEdit* SettingsDialog::addEdit(QWidget* parent, const char* name, const QString& accessibleName, int left, int top,
                                   int width, int height)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // acceptIfValid names the field in its messages by this accessible name.
    e->setAccessibleName(accessibleName);
    e->setGeometry(left, top, width, height);
    if (const std::optional<std::size_t> index = settingIndexOfEdit(name))
        fields_[*index] = e;
    return e;
}

void SettingsDialog::buildNameGroup()
{
    QGroupBox* g = addGroup(this, "GroupBox1", {}, 8, 8, 540, 167);
    const QString headings[] = {tr("画層名"), tr("ブロック名"), tr("図形色／属性名")};
    placeLabel(g, "Label5", headings[0], 110, 8);
    placeLabel(g, "Label7", headings[1], 211, 8);
    placeLabel(g, "Label6", headings[2], 312, 8);
    struct Row {
        const char* label;
        const char* caption;
        int top;
        const char* edits[3];
    };
    // Captions are marked with QT_TR_NOOP and translated where used through tr(row.caption). A
    // null edit leaves that column of the row empty.
    const Row rows[] = {
        {"Label1", QT_TR_NOOP("配線 (LINE)"), 30, {"Edit1", nullptr, "Edit2"}},
        {"Label2", QT_TR_NOOP("交点 (INSERT)"), 57, {"Edit3", "Edit4", nullptr}},
        {"Label3", QT_TR_NOOP("線番 (INSERT)"), 84, {"Edit5", "Edit6", "Edit7"}},
        {"Label4", QT_TR_NOOP("端子 (INSERT)"), 111, {"Edit8", "Edit9", "Edit10"}},
        {"Label8", QT_TR_NOOP("シートNo (INSERT)"), 138, {"Edit12", "Edit13", "Edit14"}},
    };
    const int columns[] = {110, 211, 312};
    // The captions start nearer the edge than the other groups' do: the longest,
    // "シートNo (INSERT)", needs all the room up to the first column.
    for (const Row& row : rows) {
        const QString caption = tr(row.caption);
        placeLabel(g, row.label, caption, 8, row.top);
        for (int c = 0; c < 3; ++c) {
            if (row.edits[c]) {
                // Edit2 is narrower than the other boxes in the row: 53 pixels against 95.
                const bool colour = std::string_view(row.edits[c]) == "Edit2";
                // The accessible name joins the row caption and the column heading, for example
                // "端子 (INSERT) 画層名" for Edit8.
                addEdit(g, row.edits[c], caption + QLatin1Char(' ') + headings[c], columns[c], row.top - 3,
                        colour ? 53 : 95, 21);
            }
        }
    }
    placeLabel(g, "Label9", tr("＋"), 413, 111);
    // Edit11 is placed outside the loop because only the terminal row has a fourth box, after the
    // "＋" caption.
    addEdit(g, "Edit11", tr("端子 (INSERT) 図形色／属性名 ＋"), 431, 108, 95, 21);
}

void SettingsDialog::buildDiagramGroup()
{
    QGroupBox* g = addGroup(this, "GroupBox2", {}, 8, 181, 542, 64);
    placeLabel(g, "Label10", tr("端子配列図の高さ"), 16, 12);
    addEdit(g, "Edit15", tr("端子配列図の高さ"), 114, 9, 121, 21);
    placeLabel(g, "Label11", tr("端子配列図の幅"), 16, 39);
    addEdit(g, "Edit16", tr("端子配列図の幅"), 114, 36, 121, 21);
    placeLabel(g, "Label12", tr("端子文字列の高さ"), 257, 12);
    addEdit(g, "Edit17", tr("端子文字列の高さ"), 355, 9, 121, 21);
    placeLabel(g, "Label13", tr("端子文字列の幅"), 257, 39);
    addEdit(g, "Edit18", tr("端子文字列の幅"), 355, 36, 121, 21);
}

void SettingsDialog::buildRelayGroup()
{
    QGroupBox* g = addGroup(this, "GroupBox3", tr("接点数集計"), 8, 251, 540, 174);
    placeLabel(g, "Label14", tr("コイル、接点(INSERT)：画層"), 16, 35);
    addEdit(g, "Edit19", tr("コイル、接点(INSERT)：画層"), 187, 32, 95, 22);
    placeLabel(g, "Label16", tr("コイル(INSERT)：ブロック名"), 16, 63);
    addEdit(g, "Edit20", tr("コイル(INSERT)：ブロック名"), 187, 60, 214, 21);
    placeLabel(g, "Label17", tr("A接点(INSERT)：ブロック名"), 16, 90);
    addEdit(g, "Edit23", tr("A接点(INSERT)：ブロック名"), 187, 87, 214, 21);
    placeLabel(g, "Label18", tr("B接点(INSERT)：ブロック名"), 16, 117);
    addEdit(g, "Edit24", tr("B接点(INSERT)：ブロック名"), 187, 114, 214, 21);
    placeLabel(g, "Label20", tr("コイル集計結果：属性名"), 16, 144);
    addEdit(g, "Edit25", tr("コイル集計結果：属性名"), 187, 141, 214, 21);
}

void SettingsDialog::setFieldTexts(const std::vector<std::string>& texts)
{
    // Stops at the shorter of the two lists: extra texts are ignored, and fields without a text
    // keep their current value.
    for (std::size_t i = 0; i < fields_.size() && i < texts.size(); ++i)
        fields_[i]->setText(QString::fromStdString(texts[i]));
}

std::vector<std::string> SettingsDialog::fieldTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(fields_.size());
    for (const QLineEdit* e : fields_)
        texts.push_back(e->text().toStdString());
    return texts;
}

QLineEdit* SettingsDialog::field(const QString& name) const
{
    // Searches all descendants by object name, such as "Edit5"; returns nullptr when none matches.
    return findChild<QLineEdit*>(name);
}

void SettingsDialog::acceptIfValid()
{
    const char separator = localeDecimalSeparator();
    // Only number fields are checked, in table order, and the first failure ends the check.
    for (std::size_t i = 0; i < settingFields.size(); ++i) {
        if (!settingFields[i].isNumber())
            continue;
        const QString text = fields_[i]->text();
        const std::optional<double> value = parseDecimal(text.toStdString(), separator);
        // The number fields are the diagram's sizes, held to the rule the diagram command checks.
        QString problem;
        if (!value)
            problem = tr("%1: '%2' は有効な数値ではありません");
        else if (!isDiagramSize(*value))
            problem = tr("%1: '%2' は 0 より大きく %3 以下の数値にしてください")
                          .arg(QStringLiteral("%1"), QStringLiteral("%2"), QString::number(maxDiagramSize));
        if (!problem.isEmpty()) {
            // A field is named by its label's caption.
            answerer_.showMessage(this, problem.arg(fields_[i]->accessibleName(), text));
            // Focus and selection go to the failing field so it can be retyped; the dialog stays
            // open.
            fields_[i]->setFocus();
            fields_[i]->selectAll();
            return;
        }
    }
    // Reached only when every number field parses and is a valid diagram size.
    accept();
}

} // namespace torvane::app
