#include "timer.h"

#include "page.h"

#include <utility>

TTimer::TTimer(unsigned interval, bool enabled, std::function<void()> onTimer)
    : OnTimer(std::move(onTimer)), interval_(interval > 0 ? interval : 1), clock_(double(interval_))
{
    JoinFrames(static_cast<TFrameTicker&>(*this));
    SetEnabled(enabled);
}

TTimer::~TTimer() { LeaveFrames(static_cast<TFrameTicker&>(*this)); }

void TTimer::SetEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on) {
        clock_.Start(PageNow());
        RequestFrame();
    }
}

void TTimer::Tick()
{
    clock_.Advance();
    if (OnTimer)
        OnTimer();
}
