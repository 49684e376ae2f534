#pragma once

#include "pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The rectangles of a picture changed since it was last put on the page.
// Every put costs something of its own besides its pixels, so rectangles
// are merged wherever one put of their bounding box costs less than two
// puts: a disc's circles of consecutive ticks overlap and become one put.
// Every changed pixel stays inside some rectangle. The list is reserved once
// and never grows beyond MaxRects: nothing is allocated per tick.
class TDamage {
public:
    // What one put's own cost is worth, in pixels copied.
    static constexpr std::int64_t PutCost = 4096;
    static constexpr std::size_t MaxRects = 64;

    TDamage() { rects_.reserve(MaxRects); }

    void Add(TPixelRect rect);
    bool Empty() const { return rects_.empty(); }
    const std::vector<TPixelRect>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }

private:
    std::vector<TPixelRect> rects_;
};
