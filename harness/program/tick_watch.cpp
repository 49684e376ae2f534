#include "tick_watch.h"

#include "Tandril2.h"
#include "fixed_scene.h"

#include <algorithm>
#include <utility>

TTickWatch::TTickWatch(long stopAfter, THooks hooks)
    : stopAfter_(stopAfter), hooks_(std::move(hooks))
{
}

void TTickWatch::Attach(TForm1& form)
{
    form.OnStarted = [this, &form] { Started(form); };
    form.tme.OnTimer = [this, &form, programTick = form.tme.OnTimer] { Tick(form, programTick); };
}

void TTickWatch::Started(TForm1& form)
{
    // The area the Start sized, which the ticks step the scene in.
    const TDeviceSize area{form.img->Width(), form.img->Height()};
    if (!PlaceFixedScene(area.Width, area.Height)) {
        form.tme.SetEnabled(false);
        if (hooks_.Failed)
            hooks_.Failed();
        return;
    }
    area_ = area;
    ++scenes_;
    sceneTicks_ = 0;
    if (hooks_.Started)
        hooks_.Started(area);
}

void TTickWatch::Tick(TForm1& form, const std::function<void()>& programTick)
{
    const Clock::time_point begun = Clock::now();
    programTick();
    if (kept_ < durations_.size())
        durations_[kept_++] = std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
    ++ticks_;
    ++sceneTicks_;
    if (ticks_ == stopAfter_) {
        form.tme.SetEnabled(false);
        stopped_ = true;
        if (hooks_.Stopped)
            hooks_.Stopped();
    }
}

double TTickWatch::TakeMedianMicroseconds()
{
    if (kept_ == 0)
        return 0;
    const auto end = durations_.begin() + std::ptrdiff_t(kept_);
    const auto middle = durations_.begin() + std::ptrdiff_t(kept_ / 2);
    std::nth_element(durations_.begin(), middle, end);
    kept_ = 0;
    return *middle;
}
