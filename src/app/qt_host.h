// The Host of the desktop program: message boxes, the progress bar, the window's labels and
// buttons, the message pump and the save-file dialog. Questions, messages and file choices go
// through an Answerer, which tests replace to answer without modal boxes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "shell/host.h"

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace torvane::app {

// The answer to "save the changes?": save them, drop them, or leave things as they are.
enum class SaveAnswer { Save, Discard, Cancel };
// The answer to "another program changed the drawing since it was read": read it again (the
// changes made here are dropped), replace it with this one, or save nothing.
enum class ChangedFileAnswer { Reload, Overwrite, Cancel };

// Whoever answers the program's questions: the person at the screen through modal boxes, or a test.
class Answerer {
public:
    virtual ~Answerer() = default;
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // Information box with Yes and No; true only for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // Question box with Yes (save), No (discard) and Cancel; closing the box cancels.
    virtual SaveAnswer askSaveChanges(QWidget* parent, const QString& text) = 0;
    // Question box with 再読み込み (reload), 上書き (overwrite) and Cancel; closing it cancels.
    virtual ChangedFileAnswer askChangedFile(QWidget* parent, const QString& text) = 0;
    // A file to save to; nullopt when cancelled. filter like "*.csv|*.csv".
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& defaultSuffix,
                                                  const QString& filter) = 0;
};

// Modal message boxes and the file dialog; a message of many lines goes into a MessageListDialog.
class DialogAnswerer : public Answerer {
    Q_DECLARE_TR_FUNCTIONS(DialogAnswerer)

public:
    void showMessage(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    SaveAnswer askSaveChanges(QWidget* parent, const QString& text) override;
    ChangedFileAnswer askChangedFile(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& defaultSuffix,
                                          const QString& filter) override;
};

// "*.csv|*.csv" (description and pattern pairs split by '|') as a Qt file-dialog filter.
QString qtFileFilter(const QString& filter);

// The widgets a command's output goes to.
struct HostWidgets {
    QWidget* window = nullptr;
    QProgressBar* progress = nullptr;
    // A QLabel or a QLineEdit per label.
    std::map<HostLabel, QWidget*> labels;
    // The button of each long command, off while it runs, and the stop button, on meanwhile.
    std::map<LongCommand, QAbstractButton*> commandButtons;
    QAbstractButton* stopButton = nullptr;
};

// Commands report progress and pump the messages at every line they work on; the window shows
// it at a bounded rate instead: the messages are pumped once the command has worked
// the pump interval since the last pump (so the stop button answers within about that), and the bar
// and labels take what the command wrote at each pump (or, outside a long command, once the
// event loop runs). The bar shows the share of the whole command: see setProgressPart.
class QtHost : public Host {
public:
    static constexpr int DefaultPumpIntervalMs = 50;

    QtHost(HostWidgets widgets, Answerer& answerer);

    void setAnswerer(Answerer& answerer) noexcept { answerer_ = &answerer; }
    Answerer& answerer() noexcept { return *answerer_; }
    // Called to bring the drawing view to the front (the CAD window of the embedded engine).
    void setOnCadToFront(std::function<void()> onCadToFront) { onCadToFront_ = std::move(onCadToFront); }

    // The work between two pumps; 0 pumps at every request (tests that act at a chosen step).
    void setPumpInterval(int milliseconds) noexcept { pumpIntervalMs_ = milliseconds; }

    // How many times the messages have been pumped (a command's responsiveness, for tests), and
    // how many times a command asked for it.
    std::uint64_t pumps() const noexcept { return pumps_; }
    std::uint64_t pumpRequests() const noexcept { return pumpRequests_; }
    // Puts what the commands wrote since the last time on the bar and the labels now.
    void showPending();

    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void showText(const UserText& text) override;
    bool askYesNoText(const UserText& text) override;
    void setLabelText(HostLabel label, const UserText& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPart(int part, int parts) override;
    void stepProgress() override;
    void setProgressPosition(int position) override;
    void setLabel(HostLabel label, const std::string& text) override;
    void longCommandStarted(LongCommand command) override;
    void longCommandEnded(LongCommand command) override;
    void pumpMessages() override;
    std::optional<std::string> chooseSaveFile(const std::string& defaultExtension, const std::string& filter) override;
    void bringCadToFront(std::intptr_t windowHandle) override;
    void bringToFront() override;
    std::uint32_t tickCount() override;

private:
    void switchCommandControls(LongCommand command, bool running);
    // Something to show: shown at the next pump, or once the event loop runs.
    void notePending();

    HostWidgets widgets_;
    Answerer* answerer_;
    std::function<void()> onCadToFront_;
    QElapsedTimer clock_;
    // Restarted as each pump ends: the work since then.
    QElapsedTimer sinceLastPump_;
    int pumpIntervalMs_ = DefaultPumpIntervalMs;
    std::uint64_t pumps_ = 0;
    std::uint64_t pumpRequests_ = 0;
    // The progress as the command wrote it: its steps within part `part_` of `parts_`.
    int maximum_ = 100;
    int position_ = 0;
    int part_ = 0;
    int parts_ = 1;
    std::map<HostLabel, std::string> pendingLabels_;
    bool pending_ = false;
    bool showScheduled_ = false;
    // The context of the scheduled showing: it goes with the host.
    QObject scheduleContext_;
};

} // namespace torvane::app
