#pragma once

#include "pixels.h"
#include "tcolor.h"

// Fills the ellipse inscribed in the rectangle (X1, Y1)-(X2, Y2) with the
// colour and outlines it in opaque black, one pixel wide, pixel for pixel as
// the platform's graphics interface draws it: columns X1..X2-1 and rows
// Y1..Y2-1 (the right and bottom edges are excluded), swapped corners put in
// order, nothing at all for a single pixel. What falls outside the picture is
// cut off. Returns the rectangle of pixels written, empty if none.
TPixelRect RasterEllipse(const TPixelView& picture, int X1, int Y1, int X2, int Y2, TColor fill);
