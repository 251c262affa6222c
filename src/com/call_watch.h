// How the calls of a thread to the CAD wait, and when they are given up.
// - A busy CAD: while a command, a dialog or a regeneration runs in BricsCAD, it does not take
//   calls from other programs: they come back rejected (RPC_E_CALL_REJECTED) or with a request to
//   try later (RPC_E_SERVERCALL_RETRYLATER). Such a call is tried again every RetryIntervalMs
//   until the CAD takes it or the busy patience runs out.
// - A CAD that does not answer (hung, its process stopped): a call taken but not answered within
//   the answer timeout is given up (cancelled), and so is a call in flight when the user asks to
//   stop (Ctrl-C, the stop button), within WatchIntervalMs.
// - A stop request ends a wait for a busy CAD at once. Clean-up calls (deleting the selection
//   sets a command made in the drawing) wait too, so that none is left behind: as any call, or
//   after a stop request or a call given up only a short grace.
// The thread's client message filter (CoRegisterMessageFilter) retries rejected calls and gives
// up a call in flight where the COM runtime consults it (MessagePending, woken by the watchdog
// thread, which also calls CoCancelCall); Dispatch does the same for what the runtime hands
// straight back.
#pragma once

#include <windows.h>
// after windows.h: the COM interfaces
#include <objidl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace torvane::com {

inline constexpr DWORD RetryIntervalMs = 100;
inline constexpr DWORD WatchIntervalMs = 100;
inline constexpr std::chrono::milliseconds CleanupGrace = std::chrono::seconds(2);

struct CallLimits {
    // How long a call waits for a busy CAD.
    std::chrono::milliseconds busyPatience = std::chrono::seconds(30);
    // How long a call the CAD has taken may go unanswered.
    std::chrono::milliseconds answerTimeout = std::chrono::seconds(120);
    // True once the user asked to stop; may be empty. Asked from the watchdog thread too.
    std::function<bool()> stopRequested;
};

// Why a call was given up.
enum class GiveUp { No, Stopped, Unanswered };

// True for the answers of a CAD that takes no calls now.
bool isBusyAnswer(HRESULT result) noexcept;

// For a call the CAD has rejected since elapsedMs: the milliseconds to wait before trying it
// again, or nothing when the wait is over.
std::optional<DWORD> nextTryAfter(DWORD elapsedMs);

// The user's words for a call the CAD did not take (busy for the whole wait, or stopped while
// busy), and for a call given up in flight (unanswered, or stopped).
std::string busyText(const std::string& member, HRESULT result);
std::string givenUpText(const std::string& member, HRESULT result, GiveUp why);

// Watches this thread's calls for as long as it lives: sets the limits, registers the client
// message filter, enables the cancellation of calls and runs the watchdog thread. The previous
// filter and limits come back afterwards. The thread must be in a single-threaded apartment.
class CallWatch {
public:
    explicit CallWatch(CallLimits limits);
    ~CallWatch();
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;

    const CallLimits& limits() const noexcept { return limits_; }

    // What the watchdog and the filter share about the call in flight.
    struct Flight {
        std::atomic<std::uint64_t> since{0}; // GetTickCount64 when it started; 0: none
        std::atomic<bool> cleanup{false};
        std::atomic<int> givenUp{0};         // a GiveUp
        std::atomic<bool> anyGivenUp{false}; // a call of this watch was given up
    };

    Flight& flight() noexcept { return flight_; }

private:
    void watch();

    CallLimits limits_;
    const CallLimits* previousLimits_;
    CallWatch* previousWatch_;
    IMessageFilter* filter_ = nullptr;
    IMessageFilter* previousFilter_ = nullptr;
    bool registered_ = false;
    HRESULT(WINAPI* cancelCall_)(DWORD, ULONG); // CoCancelCall, where the system has it
    DWORD thread_;
    Flight flight_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::thread watchdog_;
};

// One call in flight on this thread, for the watchdog; why it was given up, if it was.
class CallInFlight {
public:
    CallInFlight();
    ~CallInFlight();
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
    GiveUp givenUp() const;

private:
    CallWatch* watch_;
};

// The calls this thread makes while it lives are clean-up calls.
class CleanupCalls {
public:
    CleanupCalls();
    ~CleanupCalls();
    CleanupCalls(const CleanupCalls&) = delete;
    CleanupCalls& operator=(const CleanupCalls&) = delete;
};

} // namespace torvane::com
