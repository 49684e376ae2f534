#pragma once

#include <QTimer>

// A timer switched by Enabled, as the windows' layouts describe them. Switching
// it on while it runs changes nothing (unlike QTimer::start, which restarts
// the interval). Ticks are not queued: a tick that falls due while the
// previous one still runs is delivered once, late.
class TTimer : public QTimer {
public:
    TTimer(int interval, bool enabled, QObject* parent = nullptr) : QTimer(parent)
    {
        setTimerType(Qt::PreciseTimer);
        setInterval(interval);
        SetEnabled(enabled);
    }

    bool Enabled() const { return isActive(); }

    void SetEnabled(bool on)
    {
        if (on == isActive())
            return;
        if (on)
            start();
        else
            stop();
    }
};
