#include "frame_loop.h"

#include "image.h"
#include "page.h"
#include "timer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<TTimer*>& Timers()
{
    static std::vector<TTimer*> timers;
    return timers;
}

std::vector<TImage*>& Images()
{
    static std::vector<TImage*> images;
    return images;
}

bool inFrame = false;

template <typename T>
void Remove(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The enabled timer whose tick fell due first, if one is due at `now`.
// Looked for afresh after every tick: a handler may switch timers.
TTimer* FirstDue(double now)
{
    TTimer* first = nullptr;
    for (TTimer* timer : Timers()) {
        if (timer->Enabled() && timer->Clock().Due(now)
            && (!first || timer->Clock().NextDue() < first->Clock().NextDue()))
            first = timer;
    }
    return first;
}

bool AnyTimerOn()
{
    return std::any_of(Timers().begin(), Timers().end(), [](const TTimer* t) { return t->Enabled(); });
}

} // namespace

void RunFrame(double now)
{
    inFrame = true;
    for (TTimer* timer : Timers()) {
        if (timer->Enabled())
            timer->Clock().SkipStall(now);
    }
    while (TTimer* timer = FirstDue(now))
        timer->Tick();
    for (TImage* image : Images())
        image->Repaint();
    inFrame = false;
    if (AnyTimerOn())
        PageRequestFrame();
}

void RequestFrame()
{
    if (!inFrame)
        PageRequestFrame();
}

void JoinFrames(TTimer& timer) { Timers().push_back(&timer); }
void LeaveFrames(TTimer& timer) { Remove(Timers(), &timer); }
void JoinFrames(TImage& image) { Images().push_back(&image); }
void LeaveFrames(TImage& image) { Remove(Images(), &image); }

extern "C" EMSCRIPTEN_KEEPALIVE void tandril_frame(double now) { RunFrame(now); }
