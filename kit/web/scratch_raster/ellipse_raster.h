#pragma once

#include "pixels.h"
#include "tcolor.h"

#include <cstdint>

// SCRATCH: stands in for the shared raster library until it lands.
TPixelRect RasterEllipse(const TPixelView& picture, int X1, int Y1, int X2, int Y2, TColor fill);
std::uint32_t OpaquePixel(TColor colour, TChannelOrder order);
