#include "tick_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double Tick = 10; // ms

struct Beats {
    long ticks = 0;
    int mostInOneFrame = 0;
    double lastFrame = 0;
};

// Frames from `from` to `until` at the given times: each runs the ticks due,
// as the frame loop does.
template <typename NextFrame>
Beats RunFrames(TTickClock& clock, double from, double until, NextFrame next)
{
    Beats run;
    for (double now = next(from); now <= until; now = next(now)) {
        clock.SkipStall(now);
        int inFrame = 0;
        for (; clock.Due(now); clock.Advance())
            ++inFrame;
        run.ticks += inFrame;
        run.mostInOneFrame = std::max(run.mostInOneFrame, inFrame);
        run.lastFrame = now;
    }
    return run;
}

} // namespace

TEST(TickClock, HundredTicksASecondAtAnyFrameRate)
{
    // Refresh rates of displays, of throttled pages and of slow machines.
    for (const double framesPerSecond : {2.5, 4.0, 10.0, 20.0, 24.0, 30.0, 50.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 240.0}) {
        TTickClock clock(Tick);
        clock.Start(0);
        const double interval = 1000 / framesPerSecond;
        const Beats run = RunFrames(clock, 0, 10000, [&](double t) { return t + interval; });
        // Every tick due by the last frame, one each 10 ms: 100 a second.
        EXPECT_EQ(run.ticks, long(std::floor(run.lastFrame / Tick))) << framesPerSecond << " frames a second";
        EXPECT_GE(run.ticks, 990) << framesPerSecond << " frames a second";
        EXPECT_LE(run.mostInOneFrame, int(std::ceil(interval / Tick))) << framesPerSecond << " frames a second";
    }
}

TEST(TickClock, TicksKeepTheirBeatThroughUnevenFrames)
{
    // Frames that come early and late by up to 8 ms around 60 a second: the
    // ticks stay on the beat of the start, every 10 ms, none lost or added.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-8, 8);
    TTickClock clock(Tick);
    clock.Start(3);
    const Beats run = RunFrames(clock, 0, 60000, [&](double t) { return t + 1000.0 / 60 + jitter(random); });
    EXPECT_EQ(clock.NextDue(), 3 + Tick * double(run.ticks + 1));
}

TEST(TickClock, FirstTickOneIntervalAfterTheStart)
{
    TTickClock clock(Tick);
    clock.Start(100);
    EXPECT_FALSE(clock.Due(109.9));
    EXPECT_TRUE(clock.Due(110));
}

TEST(TickClock, AStallSkipsWhatIsOverdueAndRunsOneTick)
{
    // A frame this long after the first tick fell due: the ticks due up to
    // it run, unless it comes so late that the page was stalled.
    struct Case {
        double late;   // ms after the first tick fell due
        int ticksRun;  // in that frame
    };
    const Case cases[] = {
        {0, 1},
        {39.9, 4},
        {240, 25},                       // four frames a second
        {499.9, 50},                     // the slowest frames that are not a stall
        {500, 1},                        // a stall
        {505, 1},                        // one that ends between two beats
        {5000, 1},                       // a hidden tab
        {5003.5, 1},                     // between beats again
        {8.0 * 3600 * 1000, 1},          // a night's sleep
    };
    for (const Case& c : cases) {
        TTickClock clock(Tick);
        clock.Start(0);
        const double frame = Tick + c.late;
        clock.SkipStall(frame);
        int run = 0;
        for (; clock.Due(frame); clock.Advance())
            ++run;
        EXPECT_EQ(run, c.ticksRun) << c.late << " ms late";
        // Either way the beat goes on as it was, the next tick within one
        // interval of the frame.
        EXPECT_GT(clock.NextDue(), frame);
        EXPECT_LE(clock.NextDue(), frame + Tick);
        EXPECT_EQ(std::fmod(clock.NextDue(), Tick), 0) << c.late << " ms late";
    }
}

TEST(TickClock, DroppingWhatIsDueKeepsTheBeat)
{
    for (const double now : {5.0, 10.0, 10.5, 39.9, 40.0, 400.0}) {
        TTickClock clock(Tick);
        clock.Start(0);
        clock.SkipDue(now);
        EXPECT_FALSE(clock.Due(now)) << now;
        EXPECT_LE(clock.NextDue(), std::max(now, Tick) + Tick) << now;
        EXPECT_EQ(std::fmod(clock.NextDue(), Tick), 0) << now;
    }
}

TEST(TickClock, AfterAStallTheRateIsBackAtOnce)
{
    TTickClock clock(Tick);
    clock.Start(0);
    const auto at60 = [](double t) { return t + 1000.0 / 60; };
    RunFrames(clock, 0, 1000, at60);
    // Hidden for a minute: no frames at all.
    const Beats after = RunFrames(clock, 61000, 62000, at60);
    EXPECT_NEAR(after.ticks, 100, 2);
    EXPECT_LE(after.mostInOneFrame, 2);
}
