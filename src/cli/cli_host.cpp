/*
 * Implements the command-line Host. A SIGINT handler sets a process-wide interrupted flag and
 * clears keepRunning on the one host registered. While the drawings are still being read, Ctrl-C
 * instead ends the process at once with code 130. The constructor registers its host and installs
 * the handler; the destructor restores the default handler and unregisters it. Progress is one
 * line on stderr, redrawn at most every 100 ms and only when stderr is a terminal. Messages and
 * questions erase that line before writing.
 */
#include "cli/cli_host.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "cli/grid_output.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
// The POSIX names map to the underscored functions of the Windows runtime, so the code below uses
// one spelling.
#define isatty _isatty
#define fileno _fileno
#define write _write
#else
#include <unistd.h>
#endif

namespace torvane::cli {
namespace {

// The host whose keepRunning Ctrl-C clears. std::atomic<bool> is lock-free here, so storing to it
// from the signal handler is safe.
std::atomic<Host*> interruptTarget{nullptr};
std::atomic<bool> interrupted{false};
// While the drawings are read nothing has been done yet: Ctrl-C ends the program at once.
std::atomic<bool> endAtOnce{false};

// When endAtOnce is set, the handler uses write and _exit rather than streams or exit. 130 is
// ExitStopped.
extern "C" void onInterrupt(int)
{
    if (endAtOnce.load()) {
        constexpr char message[] = "stopped\n";
        [[maybe_unused]] const auto written = write(2, message, sizeof message - 1);
        _exit(130);
    }
    // The flag is raised even when no host is registered, so stopRequested and stopFlag still
    // report the interrupt.
    interrupted.store(true);
    if (Host* host = interruptTarget.load())
        host->keepRunning.store(false);
}

} // namespace

CliHost::CliHost(bool assumeYes)
    : assumeYes_(assumeYes), progressOnTerminal_(isatty(fileno(stderr)) != 0), start_(std::chrono::steady_clock::now())
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    // Clears any Ctrl-C left from an earlier host before this one takes over.
    interrupted.store(false);
    interruptTarget.store(this);
    std::signal(SIGINT, onInterrupt);
}

CliHost::~CliHost()
{
    // endAtOnce is cleared first, so a Ctrl-C while the host is torn down cannot end the process
    // at once.
    endAtOnce.store(false);
    clearProgress();
    std::signal(SIGINT, SIG_DFL);
    interruptTarget.store(nullptr);
}

bool CliHost::stopRequested() const
{
    return interrupted.load();
}

void CliHost::setNothingDoneYet(bool nothingDone) noexcept
{
    endAtOnce.store(nothingDone);
    // A Ctrl-C that came before the switch to endAtOnce ends the program here, with the same code
    // as the handler.
    if (nothingDone && interrupted.load()) {
        std::cerr << "stopped\n";
        std::exit(130);
    }
}

const std::atomic<bool>& CliHost::stopFlag() const noexcept
{
    return interrupted;
}

void CliHost::showMessage(const std::string& text)
{
    clearProgress();
    std::cerr << terminalText(text, true) << '\n';
}

bool CliHost::askYesNo(const std::string& text)
{
    clearProgress();
    if (assumeYes_)
        return true;
    // Without a terminal on stdin there is no one to answer. The question counts as No, and
    // questionRefused_ records it.
    if (!isatty(fileno(stdin))) {
        std::cerr << terminalText(text, true) << "\n(no terminal to answer on: pass --yes to answer Yes)\n";
        questionRefused_ = true;
        return false;
    }
    std::cerr << terminalText(text, true) << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    // Only these five spellings mean Yes. Anything else, an empty line or the end of input means
    // No.
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

void CliHost::setProgressMaximum(int maximum)
{
    maximum_ = maximum;
    position_ = 0;
    drawProgress(false);
}

void CliHost::stepProgress()
{
    // Steps stop at the maximum. setProgressPosition does not clamp, and drawProgress cuts an
    // overlong bar back to its width.
    if (position_ < maximum_)
        ++position_;
    drawProgress(false);
}

void CliHost::setProgressPosition(int position)
{
    position_ = position;
    drawProgress(false);
}

void CliHost::setLabel(HostLabel label, const std::string& text)
{
    // Both document labels share the first text and both stage labels the second. Other labels
    // change nothing but still trigger a redraw.
    if (label == HostLabel::WireScanDocument || label == HostLabel::RelayScanDocument)
        documentLine_ = text;
    else if (label == HostLabel::WireScanProgress || label == HostLabel::RelayStage)
        stageLine_ = text;
    drawProgress(false);
}

void CliHost::pumpMessages()
{
    // Called while long work runs, so that an interrupt also reaches keepRunning.
    if (interrupted.load())
        keepRunning = false;
}

std::uint32_t CliHost::tickCount()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    // Milliseconds since construction in 32 bits, which wrap after about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void CliHost::drawProgress(bool force)
{
    if (!progressOnTerminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw, and any forced one, always goes through. Later draws within 100 ms of the
    // last are skipped.
    if (!force && progressShown_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    constexpr int width = 24;
    // Position 3 of 8 fills 3 * 24 / 8 = 9 of the 24 cells with '#', and the rest are '.'. A
    // maximum of 0 leaves the bar empty.
    const int filled = maximum_ > 0 ? position_ * width / maximum_ : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(width, '.');
    // "\r\033[K" returns to the start of the line and erases it, so each draw replaces the
    // previous one.
    std::fprintf(stderr, "\r\033[K[%s] %s  %s", bar.c_str(), documentLine_.c_str(), stageLine_.c_str());
    std::fflush(stderr);
    progressShown_ = true;
}

void CliHost::clearProgress()
{
    if (progressShown_) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        progressShown_ = false;
    }
}

} // namespace torvane::cli
