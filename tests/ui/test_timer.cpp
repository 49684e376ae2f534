#include "timer.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

// A tick that overruns many intervals is followed by normal ticks, not by a
// burst of the ticks that fell due meanwhile.
TEST(Timer, SlowTickIsNotFollowedByABurst)
{
    TTimer timer(10, true);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1)
            QThread::msleep(150); // fifteen intervals
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 2000));
    const int afterSlow = ticks;
    QTest::qWait(25);
    EXPECT_LE(ticks - afterSlow, 4);
}

TEST(Timer, EnabledSwitchesTicksOnAndOff)
{
    TTimer timer(10, false);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    timer.SetEnabled(true); // already on: keeps running
    EXPECT_TRUE(timer.Enabled());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
}
