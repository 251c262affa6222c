/*
 * Keeps a fixed table of temporary files, each a folder descriptor and a name, which a signal
 * handler unlinks when SIGINT, SIGTERM or SIGHUP would otherwise end the process by default. A
 * registration claims a Free slot by compare-exchange, fills it while it is Changing, then marks
 * it Live; release goes Live, Changing, Free. The slot's state is the only thing the handler
 * checks. A count of live registrations, kept under a mutex, installs the handler on the first
 * registration and takes it away on the last. Moves hand over the slot index. On Windows nothing
 * is registered.
 */
#include "shell/temporary_file_registry.h"

#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#endif

namespace torvane {

#ifdef _WIN32

TemporaryFileRegistration::TemporaryFileRegistration(const std::filesystem::path&) {}

void TemporaryFileRegistration::release() noexcept {}

#else

namespace {

// Changing marks a slot that is being filled or emptied, so neither another registration nor the
// handler uses it then.
enum SlotState : int { Free, Changing, Live };

struct Slot {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[256] = {}; // the longest name a file system takes, and its end
};
// The handler loads slot states inside a signal handler, where only lock-free atomics may be used.
static_assert(std::atomic<int>::is_always_lock_free);

// A registration that finds all 64 slots taken stays unregistered.
std::array<Slot, 64> slots;

constexpr std::array<int, 3> handledSignals{SIGINT, SIGTERM, SIGHUP};
// What each of handledSignals did before the handler was installed; written only while no
// handler of ours is installed.
std::array<struct sigaction, handledSignals.size()> actionsBefore{};

std::mutex installation;
int liveRegistrations = 0; // guarded by installation

// Position of signal in handledSignals, for example SIGTERM gives 1; any other signal falls
// through to the last index.
std::size_t signalIndex(int signal) noexcept
{
    std::size_t index = 0;
    while (index + 1 < handledSignals.size() && handledSignals[index] != signal)
        ++index;
    return index;
}

// Runs inside the handler, so it takes no lock and allocates nothing; unlinkat failures are
// ignored.
void removeRegisteredFiles() noexcept
{
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Live)
            unlinkat(slot.folder, slot.name, 0);
    }
}

extern "C" void onSignalDuringSave(int signal, siginfo_t* info, void* context)
{
    // errno is restored at the end so the interrupted code does not see a value changed by
    // unlinkat or by the previous handler.
    const int savedErrno = errno;
    const struct sigaction& before = actionsBefore[signalIndex(signal)];
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler == SIG_DFL) {
        removeRegisteredFiles();
        // The default action again; the signal, blocked while this handler runs, is delivered
        // as it returns and ends the process.
        sigaction(signal, &before, nullptr);
        raise(signal);
    } else if (before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    }
    errno = savedErrno;
}

// Lets installHandler avoid saving our own handler as the earlier action, which would make the
// handler call itself, and lets removeHandler restore only while we are still installed.
bool isOurs(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onSignalDuringSave;
}

void installHandler()
{
    struct sigaction ours {};
    ours.sa_sigaction = onSignalDuringSave;
    // SA_RESTART resumes system calls that the signal interrupts, for the case where the earlier
    // handler lets the process go on.
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        struct sigaction current {};
        sigaction(handledSignals[i], nullptr, &current);
        if (isOurs(current))
            continue;
        // The earlier action is stored before ours is installed, so the handler never reads an
        // unfilled entry.
        actionsBefore[i] = current;
        sigaction(handledSignals[i], &ours, nullptr);
    }
}

// Puts back what handled the signals before, unless someone installed another handler since.
void removeHandler()
{
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        struct sigaction current {};
        sigaction(handledSignals[i], nullptr, &current);
        if (isOurs(current))
            sigaction(handledSignals[i], &actionsBefore[i], nullptr);
    }
}

} // namespace

TemporaryFileRegistration::TemporaryFileRegistration(const std::filesystem::path& path)
{
    // A bare name such as "x.tmp" uses the current directory.
    const std::filesystem::path folderPath = path.parent_path().empty() ? "." : path.parent_path();
    const int folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    *this = TemporaryFileRegistration(folder, path.filename().native());
    close(folder);
}

TemporaryFileRegistration::TemporaryFileRegistration(int folderDescriptor, const std::string& name)
{
    // A name needs room for its terminating zero in the 256 bytes, so names of 256 bytes or more
    // stay unregistered, as do empty ones.
    if (name.empty() || name.size() >= sizeof(Slot::name))
        return;
    for (std::size_t index = 0; index < slots.size(); ++index) {
        int expected = Free;
        if (!slots[index].state.compare_exchange_strong(expected, Changing, std::memory_order_acquire))
            continue;
        Slot& slot = slots[index];
        // The duplicate is close-on-exec, so child processes do not inherit it.
        slot.folder = fcntl(folderDescriptor, F_DUPFD_CLOEXEC, 0);
        if (slot.folder < 0) {
            slot.state.store(Free, std::memory_order_release);
            return;
        }
        // The copy includes the terminating zero, which unlinkat needs.
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        {
            // The handler is installed before the slot turns Live, so a file is never Live without
            // a handler in place.
            const std::lock_guard lock(installation);
            if (liveRegistrations++ == 0)
                installHandler();
        }
        // The release store makes folder and name visible before the handler can see Live.
        slot.state.store(Live, std::memory_order_release);
        slot_ = static_cast<int>(index);
        return;
    }
}

void TemporaryFileRegistration::release() noexcept
{
    if (slot_ < 0)
        return;
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    // Leaving Live first stops the handler from unlinking through a descriptor that is about to be
    // closed and reused.
    slot.state.store(Changing, std::memory_order_release);
    {
        const std::lock_guard lock(installation);
        if (--liveRegistrations == 0)
            removeHandler();
    }
    close(slot.folder);
    slot.folder = -1;
    slot.state.store(Free, std::memory_order_release);
    slot_ = -1;
}

#endif

TemporaryFileRegistration::~TemporaryFileRegistration()
{
    release();
}

TemporaryFileRegistration::TemporaryFileRegistration(TemporaryFileRegistration&& other) noexcept
    : slot_(std::exchange(other.slot_, -1))
{
}

TemporaryFileRegistration& TemporaryFileRegistration::operator=(TemporaryFileRegistration&& other) noexcept
{
    if (this != &other) {
        // The current registration is released first, so assigning to a registered object does not
        // leave its slot taken.
        release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

} // namespace torvane
