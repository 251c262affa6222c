#include "com/call_watch.h"

#include <algorithm>
#include <cstdio>

#include "com/automation.h"

namespace torvane::com {
namespace {

const CallLimits defaultCallLimits;
thread_local const CallLimits* currentLimits = nullptr;
thread_local CallWatch* currentWatch = nullptr;
thread_local int cleanupDepth = 0;

const CallLimits& threadLimits()
{
    return currentLimits ? *currentLimits : defaultCallLimits;
}

bool stopRequestedIn(const CallLimits& limits)
{
    return limits.stopRequested && limits.stopRequested();
}

// After a stop request or a call given up, clean-up calls wait a short grace only.
bool cleanupInHaste(const CallLimits& limits)
{
    return stopRequestedIn(limits) || (currentWatch && currentWatch->flight().anyGivenUp.load());
}

// Why the call in flight is to be given up now; asked from the watchdog thread and the filter.
GiveUp giveUpNow(const CallLimits& limits, CallWatch::Flight& flight)
{
    const std::uint64_t since = flight.since.load();
    if (since == 0)
        return GiveUp::No;
    const bool stopped = stopRequestedIn(limits);
    const bool cleanup = flight.cleanup.load();
    if (stopped && !cleanup)
        return GiveUp::Stopped;
    std::chrono::milliseconds timeout = limits.answerTimeout;
    if (cleanup && (stopped || flight.anyGivenUp.load()))
        timeout = std::min(timeout, CleanupGrace);
    const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(0, timeout.count()));
    return GetTickCount64() - since >= limit ? GiveUp::Unanswered : GiveUp::No;
}

// CoCancelCall where the system implements it. Wine's ole32 names it but ends the program that
// calls it; there the filter alone gives a call up.
using CancelCallFunction = HRESULT(WINAPI*)(DWORD, ULONG);
CancelCallFunction systemCancelCall()
{
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return nullptr;
    const FARPROC cancel = GetProcAddress(GetModuleHandleW(L"ole32.dll"), "CoCancelCall");
    return reinterpret_cast<CancelCallFunction>(reinterpret_cast<void*>(cancel));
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

class CallFilter final : public IMessageFilter {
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
    // button and Ctrl-C reach the program; a call to give up (stopped, or unanswered: the
    // watchdog posts a message to get here) is cancelled.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override
    {
        CallWatch* watch = currentWatch;
        if (!watch)
            return PENDINGMSG_WAITDEFPROCESS;
        CallWatch::Flight& flight = watch->flight();
        if (flight.givenUp.load() == static_cast<int>(GiveUp::No)) {
            const GiveUp why = giveUpNow(watch->limits(), flight);
            if (why == GiveUp::No)
                return PENDINGMSG_WAITDEFPROCESS;
            flight.givenUp.store(static_cast<int>(why));
            flight.anyGivenUp.store(true);
        }
        return PENDINGMSG_CANCELCALL;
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
    const CallLimits& limits = threadLimits();
    if (cleanupDepth == 0 && stopRequestedIn(limits))
        return std::nullopt;
    const std::chrono::milliseconds patience =
        cleanupDepth > 0 && cleanupInHaste(limits) ? std::min(limits.busyPatience, CleanupGrace) : limits.busyPatience;
    const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(0, patience.count()));
    if (elapsedMs >= limit)
        return std::nullopt;
    return static_cast<DWORD>(std::min<std::uint64_t>(RetryIntervalMs, limit - elapsedMs));
}

std::string busyText(const std::string& member, HRESULT result)
{
    if (cleanupDepth == 0 && stopRequestedIn(threadLimits()))
        return "Stopped while BricsCAD was busy: it had not taken the call " + member + " (" + hresultText(result) +
               ")";
    return "BricsCAD is busy (a command, a dialog or a regeneration is running in it) and did not take the call " +
           member + " within " + secondsText(threadLimits().busyPatience) +
           ": finish or cancel what runs in BricsCAD, then run the command again (" + hresultText(result) + ")";
}

std::string givenUpText(const std::string& member, HRESULT result, GiveUp why)
{
    if (why == GiveUp::Stopped)
        return "Stopped: the call " + member + " to BricsCAD was given up (" + hresultText(result) + ")";
    return "BricsCAD did not answer the call " + member + " within " + secondsText(threadLimits().answerTimeout) +
           ": it may be hung, or waiting for an answer in a dialog; the command was ended (" + hresultText(result) +
           ")";
}

CallWatch::CallWatch(CallLimits limits)
    : limits_(std::move(limits)), previousLimits_(currentLimits), previousWatch_(currentWatch), filter_(new CallFilter),
      cancelCall_(systemCancelCall()), thread_(GetCurrentThreadId())
{
    currentLimits = &limits_;
    currentWatch = this;
    registered_ = SUCCEEDED(CoRegisterMessageFilter(filter_, &previousFilter_));
    if (cancelCall_)
        CoEnableCallCancellation(nullptr);
    watchdog_ = std::thread([this] { watch(); });
}

CallWatch::~CallWatch()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    if (cancelCall_)
        CoDisableCallCancellation(nullptr);
    if (registered_) {
        IMessageFilter* ours = nullptr;
        CoRegisterMessageFilter(previousFilter_, &ours);
        if (ours)
            ours->Release();
        if (previousFilter_)
            previousFilter_->Release();
    }
    filter_->Release();
    currentWatch = previousWatch_;
    currentLimits = previousLimits_;
}

// Every WatchIntervalMs: a call in flight to give up is cancelled (where the runtime can), and
// its thread woken for the filter to give it up.
void CallWatch::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(WatchIntervalMs), [this] { return ending_; })) {
        const std::uint64_t since = flight_.since.load();
        const GiveUp why = giveUpNow(limits_, flight_);
        if (why == GiveUp::No)
            continue;
        int none = static_cast<int>(GiveUp::No);
        if (flight_.since.load() == since && flight_.givenUp.compare_exchange_strong(none, static_cast<int>(why))) {
            flight_.anyGivenUp.store(true);
            if (cancelCall_)
                cancelCall_(thread_, 0);
        }
        PostThreadMessageW(thread_, WM_NULL, 0, 0);
    }
}

CallInFlight::CallInFlight() : watch_(currentWatch)
{
    if (!watch_)
        return;
    CallWatch::Flight& flight = watch_->flight();
    flight.givenUp.store(static_cast<int>(GiveUp::No));
    flight.cleanup.store(cleanupDepth > 0);
    flight.since.store(std::max<std::uint64_t>(1, GetTickCount64()));
}

CallInFlight::~CallInFlight()
{
    if (watch_)
        watch_->flight().since.store(0);
}

GiveUp CallInFlight::givenUp() const
{
    return watch_ ? static_cast<GiveUp>(watch_->flight().givenUp.load()) : GiveUp::No;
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
