#include "timer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

// A tick that overruns many intervals is followed by ticks at the usual pace,
// not by a burst of the ticks that fell due meanwhile. Counted against the
// time that actually passed, so a loaded machine cannot fail it.
TEST(Timer, SlowTickIsNotFollowedByABurst)
{
    constexpr int Interval = 10;
    TTimer timer(Interval, true);
    int ticks = 0;
    QElapsedTimer sinceSlow;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            QThread::msleep(15 * Interval);
            sinceSlow.start();
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceSlow.elapsed() >= 3 * Interval; }, 5000));
    const int after = ticks - 1;
    const qint64 elapsed = sinceSlow.elapsed();
    // At most one late tick plus one per interval that passed; a burst would
    // add the fifteen missed ones at once.
    EXPECT_LE(after, elapsed / Interval + 2) << after << " ticks in " << elapsed << " ms";
}

TEST(Timer, EnabledSwitchesTicksOnAndOffAndKeepsThePhase)
{
    TTimer timer(1000, false);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    QElapsedTimer running;
    running.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.elapsed() >= 300; }, 5000));
    // Already on: keeps counting from where it was, where a restart would
    // begin the whole interval again.
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_LE(timer.remainingTime(), 1000 - 250);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
}
