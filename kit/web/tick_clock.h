#pragma once

// The beat of one timer on the page's clock (milliseconds): ticks fall due
// every Interval from the moment it was started, at fixed steps, so late
// frames do not shift the ticks after them. The page runs ticks only in its
// animation frames, each frame the ticks due since the last.
//
// A frame may run at most MaxTicksPerFrame of them: that covers frame rates
// down to 20 a second at 10 ms ticks. More are overdue only after the page
// was stalled (a hidden tab, a sleeping machine, a long pause of the
// browser); those are skipped, not run in a burst: only the last of them
// runs, and the beat goes on as before. So a stall delays the animation, as
// a slow tick does on the desktop.
class TTickClock {
public:
    static constexpr int MaxTicksPerFrame = 5;

    explicit TTickClock(double interval) : interval_(interval > 0 ? interval : 1) {}

    double Interval() const { return interval_; }

    // The first tick falls due one interval after `now`.
    void Start(double now) { next_ = now + interval_; }

    // At the start of a frame: skips what a stall left overdue.
    void SkipStall(double now);

    bool Due(double now) const { return next_ <= now; }
    double NextDue() const { return next_; }

    // One tick taken: the next falls due one interval later.
    void Advance() { next_ += interval_; }

private:
    double interval_ = 1;
    double next_ = 0;
};
