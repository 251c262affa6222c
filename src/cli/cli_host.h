// The Host of torvane-cli: messages on stderr, questions on the terminal (or answered by --yes),
// a progress line on stderr when it is a terminal, and Ctrl-C as the stop button.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "shell/host.h"

namespace torvane::cli {

class CliHost : public Host {
public:
    // assumeYes answers every question with Yes (--yes).
    explicit CliHost(bool assumeYes);
    ~CliHost() override;
    CliHost(const CliHost&) = delete;
    CliHost& operator=(const CliHost&) = delete;

    // The file the save command writes (there is no dialog in the CLI).
    std::optional<std::string> saveTarget;

    // True when Ctrl-C asked the running command to stop.
    bool stopRequested() const;
    // While nothing is done yet (the drawings are being read), Ctrl-C ends the program at once
    // with the exit code of a stop.
    void setNothingDoneYet(bool nothingDone) noexcept;
    // Raised by Ctrl-C (for the engine's selections: EmbeddedApplication::setStopRequest).
    const std::atomic<bool>& stopFlag() const noexcept;
    // True when a question could not be asked (no terminal, no --yes).
    bool questionRefused() const noexcept { return questionRefused_; }

    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void setProgressMaximum(int maximum) override;
    void stepProgress() override;
    void setProgressPosition(int position) override;
    void setLabel(HostLabel label, const std::string& text) override;
    void longCommandStarted(LongCommand) override {}
    void longCommandEnded(LongCommand) override {}
    void pumpMessages() override;
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override { return saveTarget; }
    void bringCadToFront(std::intptr_t) override {}
    void bringToFront() override {}
    std::uint32_t tickCount() override;

private:
    void drawProgress(bool force);
    void clearProgress();

    bool assumeYes_;
    bool questionRefused_ = false;
    bool progressOnTerminal_;
    bool progressShown_ = false;
    int maximum_ = 0;
    int position_ = 0;
    std::string documentLine_, stageLine_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace torvane::cli
