#include "frame_loop.h"

#include "page.h"
#include "tick_clock.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TFrameTicker*>& Tickers()
{
    static std::vector<TFrameTicker*> tickers;
    return tickers;
}

std::vector<TFramePainter*>& Painters()
{
    static std::vector<TFramePainter*> painters;
    return painters;
}

bool inFrame = false;

template <typename T>
void Remove(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The ticker whose tick fell due first, if one is due at `now`. Looked for
// afresh after every tick: a handler may switch timers.
TFrameTicker* FirstDue(double now)
{
    TFrameTicker* first = nullptr;
    const TTickClock* firstBeat = nullptr;
    for (TFrameTicker* ticker : Tickers()) {
        const TTickClock* beat = ticker->Beat();
        if (beat && beat->Due(now) && (!first || beat->NextDue() < firstBeat->NextDue())) {
            first = ticker;
            firstBeat = beat;
        }
    }
    return first;
}

bool AnyTickerOn()
{
    return std::any_of(Tickers().begin(), Tickers().end(), [](TFrameTicker* t) { return t->Beat() != nullptr; });
}

} // namespace

void RunFrame(double now)
{
    inFrame = true;
    for (TFrameTicker* ticker : Tickers()) {
        if (TTickClock* beat = ticker->Beat())
            beat->SkipStall(now);
    }
    const double begun = PageNow();
    while (TFrameTicker* ticker = FirstDue(now)) {
        ticker->Tick();
        if (PageNow() - begun >= TickBudget) {
            for (TFrameTicker* late : Tickers()) {
                if (TTickClock* beat = late->Beat())
                    beat->SkipDue(now);
            }
            break;
        }
    }
    for (TFramePainter* painter : Painters())
        painter->Repaint();
    inFrame = false;
    if (AnyTickerOn())
        PageRequestFrame();
}

void RequestFrame()
{
    if (!inFrame)
        PageRequestFrame();
}

void JoinFrames(TFrameTicker& ticker) { Tickers().push_back(&ticker); }
void LeaveFrames(TFrameTicker& ticker) { Remove(Tickers(), &ticker); }
void JoinFrames(TFramePainter& painter) { Painters().push_back(&painter); }
void LeaveFrames(TFramePainter& painter) { Remove(Painters(), &painter); }
