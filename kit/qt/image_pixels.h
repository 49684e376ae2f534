#pragma once

#include "pixels.h"

class QImage;

// Whether the canvas can draw on a Qt image: 32-bit pixels
// (QImage::Format_RGB32, or ARGB32 either way, where opaque pixels are
// written the same) in whole pixels per row.
bool CanDrawOn(const QImage& picture);

// The image's pixels as the rasteriser takes them (raster_canvas.h); an
// empty view, on which the canvas draws nothing, for any other image, so
// that no pixel of the wrong size is ever written.
TPixelView PixelsOf(QImage& picture);

// The same view for reading only, which leaves a shared or read-only image
// as it is (no copy is made of it): its pixels must not be written through.
TPixelView ReadPixelsOf(const QImage& picture);
