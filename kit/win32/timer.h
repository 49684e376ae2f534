#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

// A timer switched on and off by SetEnabled, as the windows' rules
// (ui/Tandril2.h, ui/CORVANE.h) use theirs: switching it on while it runs
// changes nothing (it keeps its phase), and OnTimer runs on the thread that
// made the timer, from that thread's message queue, so it runs inside any
// message loop there, a message box's included.
//
// Why not SetTimer: Windows rounds its timers up to the system clock's
// 15.6 ms steps, so a 10 ms SetTimer gives some 64 ticks a second; with the
// clock raised to 1 ms (timeBeginPeriod) each period still starts when the
// last one fired, so every late millisecond adds up and the rate stays
// below 100, and Windows 11 may leave the clock coarse for a hidden window.
// Instead a periodic waitable timer keeps the beat: the kernel counts every
// period from the previous due time, not from when the tick ran. On Windows
// 10 (1803) and 11 it is a high-resolution timer, exact to well under a
// millisecond without touching the system clock; where that kind is missing
// an ordinary one is used with the clock raised to 1 ms while the timer runs.
// A small thread per timer waits for it and posts a message to a message-only
// window of the timer's thread.
//
// Ticks are not queued: a tick is posted only when the one before it has
// been handled, so a tick that falls due while OnTimer still runs is
// dropped, and the next comes on the timer's own beat. Posted messages come
// before input and repaints, so it is this gap after a slow tick that lets
// them in, as the lowly WM_TIMER would; there is never a burst. A tick the
// full queue refuses is tried again at the next beat; should the thread's
// wait ever fail, the program says so and ends rather than stand still.
class TTimer {
public:
    TTimer(unsigned interval, bool enabled, std::function<void()> onTimer = {});
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    unsigned Interval() const { return interval_; }

    std::function<void()> OnTimer;

private:
    static DWORD WINAPI Beat(void* self);
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WmTick(WPARAM run);

    unsigned interval_ = 1; // ms
    bool enabled_ = false;
    bool clockRaised_ = false;
    bool needsFineClock_ = false; // the waitable timer is not a high-resolution one
    HWND window_ = nullptr;       // message-only, of the timer's thread
    HANDLE waitable_ = nullptr;
    HANDLE quit_ = nullptr;
    HANDLE thread_ = nullptr;
    // Counts the switches on, so that a tick posted before a switch off is
    // not taken for one of the next run.
    std::atomic<unsigned> run_{0};
    std::atomic<bool> posted_{false};
};
