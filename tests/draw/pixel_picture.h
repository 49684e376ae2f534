#pragma once

#include "pixels.h"

#include <cstdint>
#include <vector>

// Widens a rectangle to take in one more pixel.
inline void IncludePixel(TPixelRect& r, int x, int y) { r = Union(r, {x, y, 1, 1}); }

// A picture of plain memory for the rasteriser's tests, with a margin of
// guard words on each side of every row: a write past a row's ends changes
// them.
class TPixelPicture {
public:
    static constexpr int Guard = 3;
    static constexpr std::uint32_t GuardWord = 0x5A5A5A5Au;

    TPixelPicture(int width, int height, std::uint32_t fill, TChannelOrder order = TChannelOrder::Bgra)
        : width_(width), height_(height), order_(order),
          words_(std::size_t(width + 2 * Guard) * std::size_t(height + 2 * Guard), GuardWord)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y) = fill;
    }

    TPixelView View()
    {
        return {.Bits = &words_[std::size_t(Stride()) * Guard + Guard],
                .Width = width_,
                .Height = height_,
                .Stride = Stride(),
                .Order = order_};
    }

    std::uint32_t& At(int x, int y) { return words_[std::size_t(Stride()) * std::size_t(y + Guard) + std::size_t(x + Guard)]; }
    std::uint32_t At(int x, int y) const
    {
        return words_[std::size_t(Stride()) * std::size_t(y + Guard) + std::size_t(x + Guard)];
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool GuardsIntact() const
    {
        for (int y = -Guard; y < height_ + Guard; ++y)
            for (int x = -Guard; x < width_ + Guard; ++x)
                if ((x < 0 || x >= width_ || y < 0 || y >= height_) && At(x, y) != GuardWord)
                    return false;
        return true;
    }

    // The part from (left, top) of the given size, as a picture of its own.
    TPixelPicture Part(int left, int top, int width, int height) const
    {
        TPixelPicture part(width, height, 0, order_);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                part.At(x, y) = At(left + x, top + y);
        return part;
    }

    friend bool operator==(const TPixelPicture& a, const TPixelPicture& b)
    {
        if (a.width_ != b.width_ || a.height_ != b.height_)
            return false;
        for (int y = 0; y < a.height_; ++y)
            for (int x = 0; x < a.width_; ++x)
                if (a.At(x, y) != b.At(x, y))
                    return false;
        return true;
    }

    // The bounds of the pixels in which two pictures of one size differ.
    friend TPixelRect DifferenceBounds(const TPixelPicture& a, const TPixelPicture& b)
    {
        TPixelRect bounds;
        for (int y = 0; y < a.height_; ++y)
            for (int x = 0; x < a.width_; ++x)
                if (a.At(x, y) != b.At(x, y))
                    IncludePixel(bounds, x, y);
        return bounds;
    }

private:
    std::ptrdiff_t Stride() const { return width_ + 2 * Guard; }

    int width_, height_;
    TChannelOrder order_;
    std::vector<std::uint32_t> words_;
};
