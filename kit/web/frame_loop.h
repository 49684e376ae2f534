#pragma once

class TTickClock;

// The page's one loop, in its animation frames, asked for only while a
// timer is on or a picture has changes to show. In each frame the ticks due
// of all tickers run one at a time in the order they fell due (each to its
// end, so two never overlap), then every painter puts what changed on the
// page: the repaint after a tick is the next frame.
//
// A frame spends at most TickBudget of the page's clock on ticks. Frames may
// come slowly (a busy machine, a slow compositor, a phone): then every tick
// due since the last frame runs, so that the animation keeps its pace. Ticks
// that the budget leaves over are dropped, not carried into the next frame,
// so ticks slower than their interval slow the animation down rather than
// pushing every frame further behind. A stall (tick_clock.h) is skipped.
constexpr double TickBudget = 40; // ms

// What ticks on the page's beat: a timer.
class TFrameTicker {
public:
    // The beat while the ticker is on, null while it is off.
    virtual TTickClock* Beat() = 0;
    // One tick that is due.
    virtual void Tick() = 0;

protected:
    ~TFrameTicker() = default;
};

// What shows its changes at the end of a frame: a drawing area.
class TFramePainter {
public:
    // Puts what changed since the last repaint.
    virtual void Repaint() = 0;

protected:
    ~TFramePainter() = default;
};

// Runs one animation frame whose timestamp is `now`.
void RunFrame(double now);

// Asks for a frame, unless one is running and will ask for the next itself.
void RequestFrame();

// Tickers and painters take part in the frames from their making to their
// end.
void JoinFrames(TFrameTicker& ticker);
void LeaveFrames(TFrameTicker& ticker);
void JoinFrames(TFramePainter& painter);
void LeaveFrames(TFramePainter& painter);
