#pragma once

#include <QTimer>

#include <functional>

// A timer switched on and off by SetEnabled, as the windows' rules
// (ui/Tandril2.h, ui/CORVANE.h) use theirs. Switching it on while it runs
// changes nothing (unlike QTimer::start, which restarts the interval). Ticks
// are not queued: the ticks that fall due while the previous one still runs
// are delivered once, late, and Qt counts the next interval from then.
class TTimer : public QTimer {
public:
    TTimer(unsigned interval, bool enabled, std::function<void()> onTimer = {})
        : OnTimer(std::move(onTimer))
    {
        setTimerType(Qt::PreciseTimer);
        setInterval(int(interval));
        connect(this, &QTimer::timeout, this, [this] {
            if (OnTimer)
                OnTimer();
        });
        SetEnabled(enabled);
    }

    bool Enabled() const { return isActive(); }
    unsigned Interval() const { return unsigned(interval()); }

    void SetEnabled(bool on)
    {
        if (on == isActive())
            return;
        if (on)
            start();
        else
            stop();
    }

    std::function<void()> OnTimer;
};
