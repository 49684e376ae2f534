#include "tick_clock.h"

#include <cmath>

void TTickClock::SkipStall(double now)
{
    // Due at or before `now`: next_, next_ + interval_, ... The last one a
    // frame may run falls due at next_ + (MaxTicksPerFrame - 1) * interval_.
    if (now - next_ >= MaxTicksPerFrame * interval_)
        next_ += std::floor((now - next_) / interval_) * interval_;
}
