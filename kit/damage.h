#pragma once

#include "pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The rectangles of a picture changed since they were last sent on to the
// screen (put on a page, copied into a buffer, sent to a server). Every
// rectangle sent costs something of its own besides its pixels, worth
// RectCost pixels: rectangles are merged wherever their bounding box costs
// no more than the two apart, so a disc's circles of consecutive ticks,
// which overlap almost wholly, become one. Every changed pixel stays inside
// some rectangle. The list is reserved once and never holds more than
// MaxRects; when full, a new rectangle joins the one it costs least to join.
// Nothing is allocated per tick.
class TDamage {
public:
    TDamage(std::size_t maxRects, std::int64_t rectCost);

    void Add(TPixelRect rect);
    bool Empty() const { return rects_.empty(); }
    const std::vector<TPixelRect>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }

    std::vector<TPixelRect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<TPixelRect>::const_iterator end() const { return rects_.end(); }

    std::size_t MaxRects() const { return maxRects_; }

private:
    // What sending the bounding box costs beyond sending both apart.
    std::int64_t MergeCost(const TPixelRect& a, const TPixelRect& b) const;

    std::size_t maxRects_;
    std::int64_t rectCost_;
    std::vector<TPixelRect> rects_;
};
