// The port through which commands talk to the person at the screen: messages, questions, the
// progress display, the message pump with the stop request, the save-file choice and the
// foreground window. The GUI, the CLI and tests each implement it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/user_text.h"

namespace torvane {

// The texts on the main window that commands write.
enum class HostLabel {
    WireScanDocument,       // the document the wire scan is in: "[ 1 / 3 ] name"
    WireScanProgress,       // the wire scan's member counter: "12 / 340"
    TerminalCount,          // "端子数 = n": terminal blocks inside the limits
    TerminalSelectionCount, // "選択数 = n": rows of the terminal list
    RelayItemCounter,       // the relay tally's item counter
    RelayScanDocument,      // the document the relay tally is in
    RelayStage,             // what the relay tally is doing
    CurrentTerminalNumber,  // the terminal number of the terminal list's current row
};
// The long commands, which tell the host when they start and end: each front end decides what
// its controls do meanwhile (the window turns the command's button off and the stop button on).
enum class LongCommand { WireScan, RelayTally };

class Host {
public:
    virtual ~Host() = default;

    // The stop request of the running long command: true while it may go on. The stop button
    // (or Ctrl-C in the CLI, from a signal handler) clears it.
    std::atomic<bool> keepRunning{false};

    virtual void showMessage(const std::string& text) = 0;
    // Information box with Yes and No; true only for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // The same with a text to show in the user's language. The commands call these; a front end
    // that translates overrides them, the others show the untranslated text.
    virtual void showText(const UserText& text) { showMessage(text.text()); }
    virtual bool askYesNoText(const UserText& text) { return askYesNo(text.text()); }
    virtual void setLabelText(HostLabel label, const UserText& text) { setLabel(label, text.text()); }

    virtual void setProgressMaximum(int maximum) = 0;
    // The progress steps that follow (0 to the maximum) are part `part` (0-based) of `parts`
    // equal parts of the command's work: a front end that shows one bar for the whole command
    // maps them into that part, starting it empty. (0, 1), as at the start, is the whole bar.
    virtual void setProgressPart(int /*part*/, int /*parts*/) {}
    virtual void stepProgress() = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void setLabel(HostLabel label, const std::string& text) = 0;
    // A long command started (its stop request fresh) or ended, on every path out of it.
    virtual void longCommandStarted(LongCommand command) = 0;
    virtual void longCommandEnded(LongCommand command) = 0;

    // Lets the front end handle pending input (the stop button among it), then returns.
    virtual void pumpMessages() = 0;

    // Save-file choice; nullopt when cancelled. defaultExtension like ".csv".
    virtual std::optional<std::string> chooseSaveFile(const std::string& defaultExtension,
                                                      const std::string& filter) = 0;

    // Brings the CAD's main window (handle from the application) or our own to the front.
    virtual void bringCadToFront(std::intptr_t windowHandle) = 0;
    virtual void bringToFront() = 0;

    // Milliseconds from an arbitrary start, wrapping at 2^32 like the system tick count.
    virtual std::uint32_t tickCount() = 0;
};

} // namespace torvane
