#pragma once

#include <functional>

// A timer whose ticks the test brings, one at a time, as the event loop
// would while it is on.
class TTimer {
public:
    TTimer(unsigned interval, bool enabled, std::function<void()> onTimer = {})
        : OnTimer(std::move(onTimer)), interval_(interval), enabled_(enabled)
    {
    }
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    unsigned Interval() const { return interval_; }

    // One tick falls due: it runs only while the timer is on.
    void Fire()
    {
        if (enabled_ && OnTimer)
            OnTimer();
    }

    std::function<void()> OnTimer;

private:
    unsigned interval_;
    bool enabled_;
};
