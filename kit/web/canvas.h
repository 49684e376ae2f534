#pragma once

#include "pixels.h"
#include "tcolor.h"

#include <functional>

struct TBrush {
    TColor Color = clWhite;
};

// Drawing on a picture of 32-bit pixels in wasm memory, in the byte order of
// a canvas's ImageData (R, G, B, A). The pen is fixed: solid black, one pixel
// wide. After each change the owner is told which rectangle of pixels
// changed.
class TCanvas {
public:
    using ChangeHandler = std::function<void(const TPixelRect& changedPixels)>;

    TCanvas(const TPixelView& picture, ChangeHandler onChange);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Fills the ellipse inscribed in the rectangle with the brush and outlines
    // it in black, pixel for pixel as the platform's graphics interface does,
    // within columns X1..X2-1 and rows Y1..Y2-1 (the right and bottom edges are
    // excluded); swapped corners are put in order.
    void Ellipse(int X1, int Y1, int X2, int Y2);

    TBrush Brush;

private:
    TPixelView picture_;
    ChangeHandler onChange_;
};
