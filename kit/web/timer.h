#pragma once

#include "frame_loop.h"
#include "tick_clock.h"

#include <functional>

// A timer switched on and off by SetEnabled, as the windows' rules
// (ui/Tandril2.h, ui/CORVANE.h) use theirs: switching it on while it runs
// changes nothing (it keeps its phase). Its ticks come from the page's
// animation frames (frame_loop.h), on a beat of its own counted from when it
// was switched on (tick_clock.h): each frame runs the ticks due since the
// last, so the rate is the timer's, not the display's. Ticks never overlap,
// and a stalled page brings no burst.
class TTimer : private TFrameTicker {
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
    TTickClock* Beat() override { return enabled_ ? &clock_ : nullptr; }
    void Tick() override;

    unsigned interval_ = 1; // ms
    bool enabled_ = false;
    TTickClock clock_;
};
