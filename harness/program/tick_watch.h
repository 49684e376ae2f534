#pragma once

#include "kit_contract.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

class TForm1;

// What the benchmark builds add to the program on every window system,
// around the main window's tick and Start: every Start that takes effect is
// followed by the fixed scene on the same area (fixed_scene.h); every tick
// is counted and its own work (stepping and drawing) timed; and after a
// given number of ticks the animation stops.
class TTickWatch {
public:
    // What a build does at these moments; each may be left empty.
    struct THooks {
        std::function<void(TDeviceSize area)> Started; // the fixed scene is in place
        std::function<void()> Stopped;                 // the ticks asked for are done
        std::function<void()> Failed;                  // the fixed scene does not fit: no tick runs
    };

    // Stops after `stopAfter` ticks (0 runs on).
    TTickWatch(long stopAfter, THooks hooks);

    // Wraps the window's Start and tick; once its windows exist, before any
    // Start can come.
    void Attach(TForm1& form);
    // Stops after this many ticks in all (0 runs on).
    void StopAfter(long ticks) { stopAfter_ = ticks; }

    long Ticks() const { return ticks_; }
    long Scenes() const { return scenes_; }         // scenes started
    long SceneTicks() const { return sceneTicks_; } // ticks of the present scene
    bool Stopped() const { return stopped_; }
    TDeviceSize Area() const { return area_; }      // of the present scene
    // The median of the ticks' own durations since the last call (0 if none).
    double TakeMedianMicroseconds();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t KeptDurations = 1000;

    void Started(TForm1& form);
    void Tick(TForm1& form, const std::function<void()>& programTick);

    long stopAfter_;
    THooks hooks_;
    long ticks_ = 0;
    long scenes_ = 0;
    long sceneTicks_ = 0;
    bool stopped_ = false;
    TDeviceSize area_;
    std::vector<double> durations_ = std::vector<double>(KeptDurations); // none allocated per tick
    std::size_t kept_ = 0;
};
