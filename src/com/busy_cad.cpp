#include "com/busy_cad.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "com/automation.h"

namespace torvane::com {
namespace {

const BusyWait defaultBusyWait;
thread_local const BusyWait* currentWait = nullptr;
thread_local int cleanupDepth = 0;

const BusyWait& threadWait()
{
    return currentWait ? *currentWait : defaultBusyWait;
}

// A stop request that ends the wait now: clean-up calls wait on.
bool stopEndsTheWait()
{
    const BusyWait& w = threadWait();
    return cleanupDepth == 0 && w.stopRequested && w.stopRequested();
}

std::string secondsText(std::chrono::milliseconds span)
{
    char buffer[32];
    const double seconds = static_cast<double>(span.count()) / 1000.0;
    std::snprintf(buffer, sizeof buffer, span.count() % 1000 == 0 ? "%.0f s" : "%.1f s", seconds);
    return buffer;
}

// COM interfaces end their objects' lives through Release, never through a base destructor.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class RejectedCallFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
            *out = static_cast<IMessageFilter*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // The client takes no calls of its own: whatever comes is handled as usual.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        return SERVERCALL_ISHANDLED;
    }
    // Milliseconds to wait before the call is tried again (100 or more), or -1 to give it up.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD rejectType) override
    {
        if (rejectType != SERVERCALL_REJECTED && rejectType != SERVERCALL_RETRYLATER)
            return static_cast<DWORD>(-1);
        const std::optional<DWORD> delay = nextTryAfter(elapsedMs);
        return delay ? std::max(*delay, RetryIntervalMs) : static_cast<DWORD>(-1);
    }
    // Input that arrives while a call waits for its answer is handled as usual, so that the stop
    // button and Ctrl-C reach the program; a stop request gives up the call.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override
    {
        return stopEndsTheWait() ? PENDINGMSG_CANCELCALL : PENDINGMSG_WAITDEFPROCESS;
    }

private:
    std::atomic<ULONG> references_{1};
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace

bool isBusyAnswer(HRESULT result) noexcept
{
    return result == RPC_E_CALL_REJECTED || result == RPC_E_SERVERCALL_RETRYLATER;
}

std::optional<DWORD> nextTryAfter(DWORD elapsedMs)
{
    const BusyWait& w = threadWait();
    const bool stopped = w.stopRequested && w.stopRequested();
    if (stopped && cleanupDepth == 0)
        return std::nullopt;
    const std::chrono::milliseconds limit = stopped ? std::min(w.patience, CleanupGraceAfterStop) : w.patience;
    const auto patience = static_cast<std::uint64_t>(std::max<std::int64_t>(0, limit.count()));
    if (elapsedMs >= patience)
        return std::nullopt;
    return static_cast<DWORD>(std::min<std::uint64_t>(RetryIntervalMs, patience - elapsedMs));
}

std::string busyText(const std::string& member, HRESULT result)
{
    if (stopEndsTheWait())
        return "Stopped while BricsCAD was busy: it had not taken the call " + member + " (" + hresultText(result) +
               ")";
    return "BricsCAD is busy (a command, a dialog or a regeneration is running in it) and did not take the call " +
           member + " within " + secondsText(threadWait().patience) +
           ": finish or cancel what runs in BricsCAD, then run the command again (" + hresultText(result) + ")";
}

BusyCadFilter::BusyCadFilter(BusyWait wait)
    : wait_(std::move(wait)), previousWait_(currentWait), filter_(new RejectedCallFilter)
{
    currentWait = &wait_;
    registered_ = SUCCEEDED(CoRegisterMessageFilter(filter_, &previousFilter_));
}

BusyCadFilter::~BusyCadFilter()
{
    if (registered_) {
        IMessageFilter* ours = nullptr;
        CoRegisterMessageFilter(previousFilter_, &ours);
        if (ours)
            ours->Release();
        if (previousFilter_)
            previousFilter_->Release();
    }
    filter_->Release();
    currentWait = previousWait_;
}

CleanupCalls::CleanupCalls()
{
    ++cleanupDepth;
}

CleanupCalls::~CleanupCalls()
{
    --cleanupDepth;
}

} // namespace torvane::com
