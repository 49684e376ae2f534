#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Waits until the condition holds, handling events meanwhile (a window's
// changes of state reach it as events), for at most `ms` milliseconds. Meant
// to be asserted, ASSERT_TRUE(WaitUntil(...)): a condition still false at
// the end fails the test and says so. (Qt's QTRY_ macros report to QTest's
// own log, which GoogleTest never reads: there a timeout passes unseen.)
inline ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, int ms = 5000)
{
    if (QTest::qWaitFor(condition, ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still false after " << ms << " ms";
}
