/*
 * Implements the desktop Host. DialogAnswerer turns questions into modal Qt boxes and the file
 * dialog, and QtHost sends each message and question to the Answerer it holds, translating core
 * texts first. Progress and label writes only change member state and mark it pending. showPending
 * later copies that state to the widgets, called either from a zero-delay timer queued by the
 * first pending write or from pumpMessages. pumpMessages also runs the event loop, at most once
 * per pump interval. Messages and questions flush pending output first, so the window behind the
 * box is current.
 */
#include "app/qt_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "app/core_texts.h"
#include "app/message_list_dialog.h"

namespace torvane::app {

void DialogAnswerer::showMessage(QWidget* parent, const QString& text)
{
    if (MessageListDialog::needed(text)) {
        MessageListDialog dialog(text, parent);
        dialog.exec();
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool DialogAnswerer::askYesNo(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer DialogAnswerer::askSaveChanges(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape, or closing the box, gives Cancel; any result other than Yes or No maps to Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Save;
    case QMessageBox::No:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

ChangedFileAnswer DialogAnswerer::askChangedFile(QWidget* parent, const QString& text)
{
    // Cancel is both the default and the escape button, so Enter or Esc keeps the file as it is.
    // The answer is read from clickedButton(), because exec() does not return a standard button
    // value for buttons added with a role.
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::NoButton, parent);
    QAbstractButton* reload = box.addButton(tr("再読み込み"), QMessageBox::DestructiveRole);
    QAbstractButton* overwrite = box.addButton(tr("上書き"), QMessageBox::AcceptRole);
    QAbstractButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(qobject_cast<QPushButton*>(cancel));
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload)
        return ChangedFileAnswer::Reload;
    if (box.clickedButton() == overwrite)
        return ChangedFileAnswer::Overwrite;
    return ChangedFileAnswer::Cancel;
}

std::optional<QString> DialogAnswerer::chooseSaveFile(QWidget* parent, const QString& defaultSuffix,
                                                      const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFileFilter(filter));
    QString suffix = defaultSuffix;
    // A suffix given as ".csv" becomes "csv"; the file dialog adds its own dot.
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // The command asks before it replaces a file; the dialog must not ask a second time.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Both cancelling and an accepted dialog with no selected file give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

QString qtFileFilter(const QString& filter)
{
    // Example: "CSV|*.csv;*.txt|All|*.*" splits into four parts and becomes "CSV (*.csv
    // *.txt);;All (*.*)". An odd last part is dropped. A text with no '|' forms no pair and is
    // returned as it stands.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters.isEmpty() ? filter : filters.join(QStringLiteral(";;"));
}

QtHost::QtHost(HostWidgets widgets, Answerer& answerer) : widgets_(std::move(widgets)), answerer_(&answerer)
{
    // tickCount measures from this start: milliseconds since the host was made.
    clock_.start();
}

// A plain text of a command is one of the core's fixed texts or a text of the user's: shown
// translated when it is the first.
void QtHost::showMessage(const std::string& text)
{
    // Pending progress and labels are shown first, so the window behind the modal box is up to
    // date.
    showPending();
    answerer_->showMessage(widgets_.window, coreText(text));
}

bool QtHost::askYesNo(const std::string& text)
{
    showPending();
    return answerer_->askYesNo(widgets_.window, coreText(text));
}

void QtHost::showText(const UserText& text)
{
    showPending();
    answerer_->showMessage(widgets_.window, shownText(text));
}

bool QtHost::askYesNoText(const UserText& text)
{
    showPending();
    return answerer_->askYesNo(widgets_.window, shownText(text));
}

void QtHost::setLabelText(HostLabel label, const UserText& text)
{
    // The label goes through setLabel, so it also waits for the next showing.
    setLabel(label, shownText(text).toStdString());
}

void QtHost::setProgressMaximum(int maximum)
{
    maximum_ = maximum;
    notePending();
}

void QtHost::setProgressPart(int part, int parts)
{
    // A parts count below 1 counts as 1, and the part is held to 0..parts-1: setProgressPart(5, 3)
    // shows the third part. Each new part restarts at position 0.
    parts_ = std::max(parts, 1);
    part_ = std::clamp(part, 0, parts_ - 1);
    position_ = 0;
    notePending();
}

void QtHost::stepProgress()
{
    // Steps stop at the maximum, so extra steps neither overrun the bar nor mark anything pending.
    if (position_ < maximum_) {
        ++position_;
        notePending();
    }
}

void QtHost::setProgressPosition(int position)
{
    position_ = position;
    notePending();
}

void QtHost::setLabel(HostLabel label, const std::string& text)
{
    // Only labels that have a widget are stored, so the lookup in showPending finds each one.
    // Later writes replace earlier ones, and only the latest text per label is shown.
    if (widgets_.labels.count(label) == 0)
        return;
    pendingLabels_[label] = text;
    notePending();
}

void QtHost::longCommandStarted(LongCommand command)
{
    switchCommandControls(command, true);
}

void QtHost::longCommandEnded(LongCommand command)
{
    switchCommandControls(command, false);
}

void QtHost::switchCommandControls(LongCommand command, bool running)
{
    // What the command wrote so far is shown before its buttons change.
    showPending();
    const auto it = widgets_.commandButtons.find(command);
    // A command with no button, or a null button, changes only the stop button.
    if (it != widgets_.commandButtons.end() && it->second)
        it->second->setEnabled(!running);
    if (widgets_.stopButton)
        widgets_.stopButton->setEnabled(running);
}

void QtHost::notePending()
{
    pending_ = true;
    // Any number of writes between event-loop turns queue a single timer. showPending clears the
    // flag, so the next write schedules again.
    if (showScheduled_)
        return;
    showScheduled_ = true;
    // The context is a member object, so a queued showing is dropped if the host is destroyed
    // before it runs.
    QTimer::singleShot(0, &scheduleContext_, [this] { showPending(); });
}

void QtHost::showPending()
{
    // Labels are flushed even when no progress is pending or no bar exists. Without a bar,
    // pending_ stays set.
    showScheduled_ = false;
    for (const auto& [label, text] : pendingLabels_) {
        const QString value = QString::fromStdString(text);
        QWidget* widget = widgets_.labels.at(label);
        if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(value);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(value);
    }
    pendingLabels_.clear();
    QProgressBar* bar = widgets_.progress;
    if (!pending_ || !bar)
        return;
    pending_ = false;
    // With a single part, the bar shows the command's own steps, its value held to 0..maximum (a
    // negative maximum bounds it at 0).
    if (parts_ == 1) {
        bar->setMaximum(maximum_);
        bar->setValue(std::clamp(position_, 0, std::max(maximum_, 0)));
        return;
    }
    // Each part is PartSteps steps of the bar; the command's steps fill its part in proportion.
    constexpr int PartSteps = 1000;
    // Example: with 3 parts, part 1, and position 25 of 100, done is 0.25. The bar's maximum is
    // 3000 and its value is 1000 + 250 = 1250. A maximum of 0 or less counts as nothing done.
    const double done = maximum_ > 0 ? std::clamp(static_cast<double>(position_) / maximum_, 0.0, 1.0) : 0.0;
    bar->setMaximum(parts_ * PartSteps);
    bar->setValue(part_ * PartSteps + static_cast<int>(done * PartSteps));
}

void QtHost::pumpMessages()
{
    ++pumpRequests_;
    // Requests within the interval are only counted. The first request always pumps, because
    // sinceLastPump_ is invalid until then. An interval of 0 pumps every time.
    if (sinceLastPump_.isValid() && sinceLastPump_.elapsed() < pumpIntervalMs_)
        return;
    ++pumps_;
    showPending();
    // Events run after the pending state is shown, so the repaint and any click on the stop button
    // are handled within this call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The timer restarts after events are processed, so time spent in event handlers is not
    // counted as the command's work.
    sinceLastPump_.start();
}

std::optional<std::string> QtHost::chooseSaveFile(const std::string& defaultExtension, const std::string& filter)
{
    const std::optional<QString> file = answerer_->chooseSaveFile(
        widgets_.window, QString::fromStdString(defaultExtension), QString::fromStdString(filter));
    if (!file)
        return std::nullopt;
    return file->toStdString();
}

void QtHost::bringCadToFront(std::intptr_t)
{
    if (onCadToFront_)
        onCadToFront_();
}

void QtHost::bringToFront()
{
    if (widgets_.window) {
        widgets_.window->raise();
        widgets_.window->activateWindow();
    }
}

std::uint32_t QtHost::tickCount()
{
    // The 32-bit cast wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(clock_.elapsed());
}

} // namespace torvane::app
