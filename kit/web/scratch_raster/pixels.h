#pragma once

#include <cstddef>
#include <cstdint>

// SCRATCH: stands in for the shared raster library until it lands.
enum class TChannelOrder { Bgra, Rgba };

struct TPixelView {
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0; // pixels per row
    TChannelOrder Order = TChannelOrder::Bgra;
};

struct TPixelRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};
