// Waiting for a busy CAD. While a command, a dialog or a regeneration runs in BricsCAD, it does
// not take calls from other programs: they come back rejected (RPC_E_CALL_REJECTED) or with a
// request to try later (RPC_E_SERVERCALL_RETRYLATER). Such a call is tried again every
// RetryInterval until the CAD takes it or the wait's patience runs out; a stop request (Ctrl-C,
// the stop button) ends the wait at once. Clean-up calls (deleting the selection sets a command
// made in the drawing) wait too, so that none is left behind: their full patience, or after a
// stop request a short grace.
// The thread's client message filter (CoRegisterMessageFilter) does the waiting where the COM
// runtime consults it; Dispatch does the same for rejections the runtime hands straight back.
#pragma once

#include <windows.h>
// after windows.h: the COM interfaces
#include <objidl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace torvane::com {

inline constexpr DWORD RetryIntervalMs = 100;
inline constexpr std::chrono::milliseconds CleanupGraceAfterStop = std::chrono::seconds(2);

// How long a call waits for a busy CAD, and what ends the wait early.
struct BusyWait {
    std::chrono::milliseconds patience = std::chrono::seconds(30);
    // True once the user asked to stop; may be empty.
    std::function<bool()> stopRequested;
};

// True for the answers of a CAD that takes no calls now.
bool isBusyAnswer(HRESULT result) noexcept;

// For a call the CAD has rejected since elapsedMs: the milliseconds to wait before trying it
// again, or nothing when the wait is over.
std::optional<DWORD> nextTryAfter(DWORD elapsedMs);

// The user's words for a call the CAD did not take: busy for the whole wait, or stopped while busy.
std::string busyText(const std::string& member, HRESULT result);

// Sets this thread's wait and registers the client message filter for as long as it lives; the
// previous filter and wait come back afterwards. The thread must be in a single-threaded apartment.
class BusyCadFilter {
public:
    explicit BusyCadFilter(BusyWait wait);
    ~BusyCadFilter();
    BusyCadFilter(const BusyCadFilter&) = delete;
    BusyCadFilter& operator=(const BusyCadFilter&) = delete;

private:
    BusyWait wait_;
    const BusyWait* previousWait_;
    IMessageFilter* filter_ = nullptr;
    IMessageFilter* previousFilter_ = nullptr;
    bool registered_ = false;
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
