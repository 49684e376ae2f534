#pragma once

#include "disc.h"

#include <cstdint>
#include <vector>

// What the benchmark builds add to the program on every window system: a
// fixed scene, so that runs compare, and the timing of the ticks' own work.
//
// Between two ticks only a Start changes the disc table (a refused one leaves
// it alone), whichever way it came (menu, Enter, a repeat). So before a tick,
// a table that is no longer what the last tick left tells of a Start, and the
// scene one fixed seed gives on the same area replaces it. The seed restarts
// the random source, which the ticks' colour draws use too, so the whole run
// repeats.
class TFixedScene {
public:
    static constexpr std::uint64_t Seed = 2017;

    TFixedScene() { durations_.reserve(KeptDurations); }

    // Before a tick: whether a Start has replaced the table the last tick left.
    bool Started() const;
    // Then: the fixed scene on an area of this size; false (said on stderr)
    // where it does not fit.
    static bool Place(int width, int height);
    // After the tick: the table it left, and how long its work took.
    void AfterTick(double microseconds);
    // The median of the ticks' durations since the last call (0 if none).
    double TakeMedianMicroseconds();

private:
    static constexpr std::size_t KeptDurations = 1000;

    std::vector<double> durations_; // reserved once: none allocated per tick
    DiscTable lastTicked_{};        // all zero, as the table is before any Start
};
