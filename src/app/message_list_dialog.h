// A message too long for a message box (the warnings of a write, a list of drawings): its first
// line with the count of the lines listed under it, then those lines in a scrolling list, in a
// dialog no larger than most of the screen, with a button that copies the whole text.
#pragma once

#include <QDialog>

class QListWidget;

namespace torvane::app {

class MessageListDialog : public QDialog {
    Q_OBJECT
public:
    // More lines than this go into the list dialog rather than a message box.
    static constexpr int MaxMessageBoxLines = 20;
    // Whether the text needs the list dialog.
    static bool needed(const QString& text);

    explicit MessageListDialog(const QString& text, QWidget* parent = nullptr);

    // The lines listed (the first line and empty lines are not).
    int lineCount() const;

private:
    QString text_;
    QListWidget* list_ = nullptr;
};

} // namespace torvane::app
