#include "timer.h"

#include "pump_messages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

} // namespace

TEST(Win32Timer, EnabledSwitchesTicksOnAndOff)
{
    int ticks = 0;
    TTimer timer(10, false, [&] { ++ticks; });
    EXPECT_FALSE(timer.Enabled());
    PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(ticks, 0) << "a timer made switched off ticked";

    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; })) << "no ticks once switched on";

    // A tick already on its way when the timer is switched off is not delivered.
    Sleep(30);
    timer.SetEnabled(false);
    const int off = ticks;
    PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(ticks, off) << "ticks after switching off";
}

// Switched on again far more often than its interval: a timer that restarted
// its interval at every switch would never tick.
TEST(Win32Timer, SwitchingOnARunningTimerKeepsItsPhase)
{
    int ticks = 0;
    TTimer timer(100, true, [&] { ++ticks; });
    EXPECT_TRUE(PumpUntil([&] {
        timer.SetEnabled(true);
        return ticks >= 3;
    })) << "switching the running timer on restarted its interval";
}

// A tick that overruns many intervals is followed by ticks on the beat, not by
// a burst of the ticks that fell due meanwhile. Counted against the time that
// actually passed, so a loaded machine does not fail it.
TEST(Win32Timer, SlowTickIsNotFollowedByABurst)
{
    constexpr int Interval = 10; // ms
    int ticks = 0;
    Clock::time_point slowEnded;
    TTimer timer(Interval, true, [&] {
        if (++ticks == 1) {
            Sleep(15 * Interval);
            slowEnded = Clock::now();
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
    const int afterSlow = ticks;
    PumpUntil([&] { return Clock::now() - slowEnded >= 25ms; });
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - slowEnded).count();
    // In any span of `passed` ms fall at most passed / Interval + 1 beats, and
    // one more tick may be a late one whose beat fell during the slow tick
    // (or was delayed by a loaded machine): the timer holds at most one
    // pending. A burst would bring the fifteen missed ones.
    EXPECT_LE(ticks - afterSlow, passed / Interval + 2) << "in " << passed << " ms after the slow tick";
}

// The ticks are the thread's messages, so any message loop runs them: a
// message box's modal loop too, which the test's timer then closes.
TEST(Win32Timer, TicksGoOnInAMessageBoxModalLoop)
{
    constexpr wchar_t Title[] = L"Win32Timer modal loop";
    constexpr int Wanted = 5;
    int ticks = 0;
    TTimer timer(10, true, [&] {
        if (++ticks >= Wanted)
            if (const HWND box = FindWindowW(nullptr, Title))
                PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    MessageBoxW(nullptr, L"The timer closes this box.", Title, MB_OK);
    EXPECT_GE(ticks, Wanted);
}
