/*
 * Shows a long multi-line message as a heading above a scrolling list. The heading is the text's
 * first line with a count of the remaining non-empty lines. Those lines fill a list that allows
 * extended selection. The copy button puts the whole original text on the clipboard, blank lines
 * included. The dialog's size follows the list's content, within the screen.
 */
#include "app/message_list_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace torvane::app {

bool MessageListDialog::needed(const QString& text)
{
    // This counts line breaks, not lines: with the limit at 20, a text of 21 lines (20 breaks)
    // needs the dialog, and one of 20 lines does not.
    return text.count(u'\n') >= MaxMessageBoxLines;
}

MessageListDialog::MessageListDialog(const QString& text, QWidget* parent) : QDialog(parent), text_(text)
{
    setWindowTitle(QCoreApplication::applicationName());
    QStringList lines = text.split(u'\n');
    const QString first = lines.takeFirst();
    // Blanks are removed after the first line is taken, so "Title\nA\n\nB\n" lists A and B and
    // shows a count of 2.
    lines.removeAll(QString());

    auto* heading = new QLabel(tr("%1（%2 件）").arg(first).arg(lines.size()));
    heading->setObjectName(QStringLiteral("MessageHeading"));
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("MessageList"));
    list_->addItems(lines);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* copy = buttons->addButton(tr("コピー"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyMessage"));
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text_); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);

    // As large as the text asks, but never beyond most of the screen: the list scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(available.width() * 3 / 4, std::max(480, list_->sizeHintForColumn(0) + 40));
    // The height allows about one row per line plus 160 pixels for the heading and buttons, capped
    // at three quarters of the screen.
    const int height = std::min(available.height() * 3 / 4, 160 + list_->sizeHintForRow(0) * int(lines.size()));
    resize(width, std::max(height, 240));
    setMaximumSize(available.size());
}

int MessageListDialog::lineCount() const
{
    return list_->count();
}

} // namespace torvane::app
