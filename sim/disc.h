#pragma once

#include <array>

// The whole state of the animation: one record per disc. Every field is a
// double, the event mark included, so the table is plain data throughout.
struct TDisc {
    double X = 0;       // centre, pixels from the left edge
    double Y = 0;       // centre, pixels from the top edge (grows downwards)
    double Speed = 0;   // pixels per tick, never negative
    double Angle = 0;   // heading in radians, clockwise on screen, never reduced
    double Radius = 0;  // whole pixels, 10..59
    double Mass = 0;    // equal to Radius
    double Red = 0;     // colour channels, whole numbers 0..255
    double Green = 0;
    double Blue = 0;
    double Mark = 0;    // what happened this tick: MarkNone, MarkWall or MarkCollision
};

inline constexpr int DiscCount = 26;

inline constexpr double MarkNone = 0.0;
inline constexpr double MarkWall = 1.0;
inline constexpr double MarkCollision = 2.0;

using DiscTable = std::array<TDisc, DiscCount>;

// Written by StartScene and StepScene, read by DrawScene. Zero until the first Start.
extern DiscTable Discs;
