#pragma once

// The beat of one timer on the page's clock (milliseconds): ticks fall due
// every Interval from the moment it was started, at fixed steps, so late
// frames do not shift the ticks after them. The page runs ticks only in its
// animation frames, each frame the ticks due since the last, however slowly
// frames come: at four frames a second a frame runs 25 ticks of 10 ms.
//
// Only a stall is not made up for: a frame that comes StallAfter or more
// after a tick fell due follows a hidden tab, a sleeping machine or a long
// pause of the browser. Its overdue ticks are skipped, not run in a burst:
// only the last of them runs, and the beat goes on as before. So a stall
// delays the animation, as a slow tick does on the desktop.
class TTickClock {
public:
    static constexpr double StallAfter = 500; // ms: frames down to two a second are not stalls

    explicit TTickClock(double interval) : interval_(interval > 0 ? interval : 1) {}

    double Interval() const { return interval_; }

    // The first tick falls due one interval after `now`.
    void Start(double now) { next_ = now + interval_; }

    // At the start of a frame: skips what a stall left overdue.
    void SkipStall(double now);

    // Drops every tick due at `now`: the next falls due after it, on the beat.
    void SkipDue(double now);

    bool Due(double now) const { return next_ <= now; }
    double NextDue() const { return next_; }

    // One tick taken: the next falls due one interval later.
    void Advance() { next_ += interval_; }

private:
    double interval_ = 1;
    double next_ = 0;
};
