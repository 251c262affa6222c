// The port through which commands talk to the person at the screen: messages, questions, the
// progress display, the message pump with the stop request, the save-file choice and the
// foreground window. The GUI, the CLI and tests each implement it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace torvane {

// The labels and buttons that commands write to or switch, named as on the main window.
enum class HostLabel { Label1, Label2, Label3, Label4, Label5, Label6, Label7, Edit3 };
enum class HostControl { Button1, Button2, Button4, Button6, SpeedButton8 };

class Host {
public:
    virtual ~Host() = default;

    // The stop request of the running long command: true while it may go on. The stop button
    // (or Ctrl-C in the CLI, from a signal handler) clears it.
    std::atomic<bool> RunFlag{false};

    virtual void showMessage(const std::string& text) = 0;
    // Information box with Yes and No; true only for Yes.
    virtual bool askYesNo(const std::string& text) = 0;

    virtual void setProgressMaximum(int maximum) = 0;
    virtual void stepProgress() = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void setLabel(HostLabel label, const std::string& text) = 0;
    virtual void setControlEnabled(HostControl control, bool enabled) = 0;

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

}  // namespace torvane
