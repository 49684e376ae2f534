#include "fake_page.h"
#include "frame_loop.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Frames : public testing::Test {
protected:
    void SetUp() override { FakePage().Reset(1000); }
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
    TTimer timer(10, true);
    FakePage().RunFrames(1055);
    EXPECT_EQ(timer.Clock().NextDue(), 1060);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Clock().NextDue(), 1060);

    // Off and on again: a beat of its own from then.
    timer.SetEnabled(false);
    FakePage().now = 1057;
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Clock().NextDue(), 1067);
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
