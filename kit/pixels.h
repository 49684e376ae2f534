#pragma once

#include "tcolor.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// Pixels are 32-bit words read and written whole; the byte orders below are
// those of little-endian machines, which every target of ours is.
static_assert(std::endian::native == std::endian::little, "pixel words are laid out for little-endian machines");

// The order of a pixel's four bytes in memory.
enum class TChannelOrder {
    Bgra, // blue first: Qt's RGB32, Wayland's XRGB8888, Windows' 32-bit DIBs
    Rgba, // red first: a web canvas's image data
};

// A picture of 32-bit pixels owned by someone else. Stride counts pixels.
struct TPixelView {
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    TChannelOrder Order = TChannelOrder::Bgra;
};

// A rectangle of pixels; empty when either side is not positive.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

inline std::int64_t Area(const TPixelRect& r) { return r.Empty() ? 0 : std::int64_t(r.Width) * r.Height; }

// The bounding box of both; an empty one adds nothing.
inline TPixelRect Union(const TPixelRect& a, const TPixelRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
    const int right = std::max(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::max(a.Top + a.Height, b.Top + b.Height);
    return {left, top, right - left, bottom - top};
}

// The pixels of one picture into another of the same channel order, as they
// are and at the same places, as far as both reach; the rest of either is
// left alone. A grown picture so takes the old one at its top-left, its new
// part staying as it was made (white, as a new picture is).
inline void CopyPixels(const TPixelView& from, const TPixelView& to)
{
    const int rows = std::min(from.Height, to.Height);
    const int width = std::min(from.Width, to.Width);
    if (!from.Bits || !to.Bits || rows <= 0 || width <= 0)
        return;
    for (int y = 0; y < rows; ++y)
        std::copy_n(from.Bits + y * from.Stride, width, to.Bits + y * to.Stride);
}

// The opaque pixel of a colour in the given order.
constexpr std::uint32_t OpaquePixel(TColor colour, TChannelOrder order)
{
    const std::uint32_t r = std::uint32_t(RedOf(colour)), g = std::uint32_t(GreenOf(colour)),
                        b = std::uint32_t(BlueOf(colour));
    return order == TChannelOrder::Bgra ? 0xFF000000u | r << 16 | g << 8 | b : 0xFF000000u | b << 16 | g << 8 | r;
}
