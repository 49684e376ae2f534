#include "tick_clock.h"

#include <cmath>

void TTickClock::SkipStall(double now)
{
    // Leaves the last tick due at `now` due.
    if (now - next_ >= StallAfter)
        next_ += std::floor((now - next_) / interval_) * interval_;
}

void TTickClock::SkipDue(double now)
{
    if (Due(now))
        next_ += (std::floor((now - next_) / interval_) + 1) * interval_;
}
