#include "timer.h"

#include "fail.h"
#include "window_class.h"

#include <mmsystem.h>

#include <algorithm>
#include <utility>

namespace {

constexpr wchar_t TimerClass[] = L"TandrilTimer";
constexpr UINT TickMessage = WM_APP + 1;
// Windows 10 1803 and later; older headers lack the name.
constexpr DWORD HighResolutionTimer = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr UINT FineClock = 1;                      // ms, for timeBeginPeriod
constexpr LONGLONG TicksPerMillisecond = 10000;    // of 100 ns

} // namespace

TTimer::TTimer(unsigned interval, bool enabled, std::function<void()> onTimer)
    : OnTimer(std::move(onTimer)), interval_(std::max(interval, 1u))
{
    RegisterWindowClass(TimerClass, OwnersWindowProc<TTimer, &TTimer::WindowProc>);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    window_ = CreateWindowExW(0, TimerClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window_)
        FailWith(L"Creating a timer's window");

    waitable_ = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS);
    if (!waitable_) {
        needsFineClock_ = true;
        waitable_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (!waitable_)
        FailWith(L"Creating a timer");
    quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!quit_)
        FailWith(L"Creating a timer's stop event");
    thread_ = CreateThread(nullptr, 0, Beat, this, 0, nullptr);
    if (!thread_)
        FailWith(L"Starting a timer's thread");
    SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
    SetEnabled(enabled);
}

TTimer::~TTimer()
{
    SetEnabled(false);
    SetEvent(quit_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(quit_);
    CloseHandle(waitable_);
    DestroyOwned(window_);
}

void TTimer::SetEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on) {
        ++run_;
        if (needsFineClock_ && timeBeginPeriod(FineClock) == TIMERR_NOERROR)
            clockRaised_ = true;
        // Negative: relative to now. The period is in milliseconds.
        LARGE_INTEGER due;
        due.QuadPart = -LONGLONG(interval_) * TicksPerMillisecond;
        if (!SetWaitableTimer(waitable_, &due, LONG(interval_), nullptr, nullptr, FALSE))
            FailWith(L"Setting a timer");
    } else {
        CancelWaitableTimer(waitable_);
        if (clockRaised_) {
            timeEndPeriod(FineClock);
            clockRaised_ = false;
        }
    }
}

DWORD WINAPI TTimer::Beat(void* self)
{
    auto* timer = static_cast<TTimer*>(self);
    const HANDLE events[] = {timer->quit_, timer->waitable_};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0)
            return 0;
        // Without its waits the timer would stop for good, unseen.
        if (woken != WAIT_OBJECT_0 + 1)
            FailWith(L"Waiting for a timer");
        // A thread's queue holds at most 10,000 messages: a tick that finds
        // it full is not pending, and the next beat tries again.
        if (!timer->posted_.exchange(true) && !PostMessageW(timer->window_, TickMessage, timer->run_.load(), 0))
            timer->posted_ = false;
    }
}

void TTimer::WmTick(WPARAM run)
{
    // Cleared after the handler: a tick due meanwhile is dropped, not queued.
    if (enabled_ && run == run_.load() && OnTimer)
        OnTimer();
    posted_ = false;
}

LRESULT TTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TickMessage:
        WmTick(wParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
