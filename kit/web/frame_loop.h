#pragma once

class TImage;
class TTimer;

// The page's one loop, in its animation frames, asked for only while a
// timer is on or a picture has changes to show. In each frame the ticks due
// of all timers run one at a time in the order they fell due (each to its
// end, so two never overlap), then every picture puts what they changed on
// its canvas: the repaint after a tick is the next frame.
void RunFrame(double now);

// Asks for a frame, unless one is running and will ask for the next itself.
void RequestFrame();

// Timers and drawing areas take part in the frames from their making to
// their end.
void JoinFrames(TTimer& timer);
void LeaveFrames(TTimer& timer);
void JoinFrames(TImage& image);
void LeaveFrames(TImage& image);

// The page calls this with each animation frame's timestamp.
extern "C" void tandril_frame(double now);
