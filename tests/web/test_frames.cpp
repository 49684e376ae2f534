#include "fake_page.h"
#include "frame_loop.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class Frames : public testing::Test {
protected:
    void SetUp() override { FakePage().Reset(1000); }
};

// The ticks of one timer, by the frame they ran in.
struct TicksByFrame {
    struct Frame {
        double at = 0; // its timestamp
        int ticks = 0;
    };
    std::map<int, Frame> frames; // by the page's count of frames

    void Count()
    {
        ++frames.try_emplace(FakePage().framesRun, Frame{FakePage().now}).first->second.ticks;
    }
    int At(double at) const
    {
        for (const auto& [_, frame] : frames)
            if (frame.at == at)
                return frame.ticks;
        return 0;
    }
    long Total(double from = 0) const
    {
        long total = 0;
        for (const auto& [_, frame] : frames)
            total += frame.at >= from ? frame.ticks : 0;
        return total;
    }
    int MostInOneFrame(double from = 0) const
    {
        int most = 0;
        for (const auto& [_, frame] : frames)
            most = frame.at >= from ? std::max(most, frame.ticks) : most;
        return most;
    }
};

} // namespace

TEST_F(Frames, ATimerTicksAHundredTimesASecondAndFramesStopWithIt)
{
    int ticks = 0;
    TTimer timer(10, false, [&] { ++ticks; });
    EXPECT_FALSE(FakePage().framePending) << "no frames while no timer is on";

    timer.SetEnabled(true);
    EXPECT_TRUE(FakePage().framePending);
    FakePage().RunFrames(11000);
    EXPECT_NEAR(ticks, 1000, 1);

    timer.SetEnabled(false);
    FakePage().RunFrames(11100);
    const int framesAfterOff = FakePage().framesRun;
    FakePage().RunFrames(12000);
    EXPECT_EQ(FakePage().framesRun, framesAfterOff) << "frames went on with every timer off";
    EXPECT_NEAR(ticks, 1000, 1);
}

TEST_F(Frames, SwitchingOnWhileOnKeepsThePhase)
{
    std::vector<double> ticks;
    TTimer timer(10, true, [&] { ticks.push_back(FakePage().now); });
    FakePage().RunFrames(1055, 1);
    timer.SetEnabled(true);
    FakePage().RunFrames(1065, 1);
    EXPECT_EQ(ticks.back(), 1060);

    // Off and on again: a beat of its own from then.
    timer.SetEnabled(false);
    FakePage().now = 1067;
    timer.SetEnabled(true);
    FakePage().RunFrames(1080, 1);
    EXPECT_EQ(ticks.back(), 1077);
}

TEST_F(Frames, TicksOfAllTimersRunInTheOrderTheyFellDue)
{
    std::vector<int> order;
    // One-shots, as the windows' handlers make them, registered out of
    // the order of their intervals.
    TTimer three(3, true), one(1, true), two(2, true);
    three.OnTimer = [&] { order.push_back(3); three.SetEnabled(false); };
    one.OnTimer = [&] { order.push_back(1); one.SetEnabled(false); };
    two.OnTimer = [&] { order.push_back(2); two.SetEnabled(false); };
    FakePage().RunFrames(1004, 4); // one frame, all three due in it
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(Frames, AOneShotTicksOnceThoughMoreWereDue)
{
    int ticks = 0;
    TTimer once(10, true);
    once.OnTimer = [&] {
        ++ticks;
        once.SetEnabled(false);
    };
    FakePage().RunFrames(1045, 45); // four ticks due in the one frame
    FakePage().RunFrames(2000);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Frames, ATimerSwitchedOnInATickStartsItsOwnBeatThen)
{
    std::vector<double> started;
    TTimer second(10, false, [&] { started.push_back(FakePage().now); });
    TTimer first(10, true, [&] { second.SetEnabled(true); });
    FakePage().RunFrames(1040);
    // The first frame (at 1016.7) switched the second on: its first tick is
    // due at 1026.7, in the frame at 1033.3, not in the frame that made it.
    ASSERT_FALSE(started.empty());
    EXPECT_NEAR(started.front(), 1033.3, 0.1);
}

TEST_F(Frames, EveryTickDueRunsHoweverSlowlyFramesCome)
{
    // Fast displays, throttled pages, a loaded machine, a slow phone.
    for (const double framesPerSecond : {60.0, 20.0, 10.0, 4.0}) {
        FakePage().Reset(1000);
        TicksByFrame run;
        TTimer timer(10, true, [&] { run.Count(); });
        const double interval = 1000 / framesPerSecond;
        FakePage().RunFrames(11000, interval);
        // Ten seconds, one tick each 10 ms: those due after the last frame
        // wait for the next.
        EXPECT_LE(run.Total(), 1000) << framesPerSecond << " frames a second";
        EXPECT_GE(run.Total(), 1000 - std::ceil(interval / 10)) << framesPerSecond << " frames a second";
    }
}

TEST_F(Frames, AStallIsSkippedWithoutABurstAfterIt)
{
    TicksByFrame run;
    TTimer timer(10, true, [&] { run.Count(); });
    FakePage().RunFrames(2000, 50);
    // Five seconds without a frame (a hidden tab), then frames again.
    FakePage().RunFrames(7000, 5000);
    EXPECT_EQ(run.At(7000), 1) << "the frame after the stall runs one tick";
    FakePage().RunFrames(9000, 50);
    EXPECT_EQ(run.MostInOneFrame(7001), 5) << "a burst after the stall";
    EXPECT_NEAR(run.Total(7001), 200, 5) << "the rate is not back after the stall";
}

TEST_F(Frames, TicksSlowerThanTheirIntervalSlowTheAnimationNotTheFrames)
{
    // Each tick takes 15 ms of the page's clock: more than its interval.
    // A frame stops taking ticks once it has spent its budget on them and
    // drops the rest, so frames keep coming and nothing piles up: when the
    // ticks are fast again there is no lag to make up in a burst.
    struct Case {
        double slowFor; // ms of slow ticks
    };
    const Case cases[] = {
        {300},  // a short spell: a carried lag would stay short of a stall
        {5000}, // a long one
    };
    for (const Case& c : cases) {
        FakePage().Reset(1000);
        TicksByFrame run;
        bool slow = true;
        TTimer timer(10, true, [&] {
            run.Count();
            if (slow)
                FakePage().now += 15;
        });
        FakePage().RunFrames(1000 + c.slowFor);
        const int mostPerFrame = int(std::ceil(TickBudget / 15));
        EXPECT_EQ(run.MostInOneFrame(), mostPerFrame) << c.slowFor << " ms slow";
        const double frameGap = mostPerFrame * 15 + 1000.0 / 60;
        EXPECT_GE(double(run.frames.size()), c.slowFor / frameGap - 1) << c.slowFor << " ms slow: frames fell behind";
        EXPECT_LT(run.Total(), c.slowFor / 10 * 0.8)
            << c.slowFor << " ms slow: the animation kept its pace though its ticks could not";

        // Fast again: the pace is back at once, without making up for the
        // past. Its first frame runs what fell due since the last slow one
        // began (a slow frame and a frame's gap: some 60 ms), no more.
        slow = false;
        const double fastFrom = FakePage().now;
        FakePage().RunFrames(fastFrom + 1100);
        EXPECT_LE(run.MostInOneFrame(fastFrom), 7) << c.slowFor << " ms slow: a burst when the ticks sped up";
        EXPECT_LE(run.MostInOneFrame(fastFrom + 100), 2) << c.slowFor << " ms slow";
        EXPECT_NEAR(run.Total(fastFrom + 100), 100, 3) << c.slowFor << " ms slow";
    }
}
