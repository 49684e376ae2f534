#include "damage.h"

#include <algorithm>

TDamage::TDamage(std::size_t maxRects, std::int64_t rectCost)
    : maxRects_(std::max<std::size_t>(maxRects, 1)), rectCost_(rectCost)
{
    rects_.reserve(maxRects_);
}

std::int64_t TDamage::MergeCost(const TPixelRect& a, const TPixelRect& b) const
{
    return Area(Union(a, b)) - Area(a) - Area(b) - rectCost_;
}

void TDamage::Add(TPixelRect rect)
{
    if (rect.Empty())
        return;
    // A merged rectangle may now be worth merging with others: look again.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (MergeCost(rects_[i], rect) <= 0) {
                rect = Union(rects_[i], rect);
                rects_[i] = rects_.back();
                rects_.pop_back();
                merged = true;
                break;
            }
        }
    }
    if (rects_.size() < maxRects_) {
        rects_.push_back(rect);
        return;
    }
    const auto cheapest = std::min_element(rects_.begin(), rects_.end(), [&](const TPixelRect& a, const TPixelRect& b) {
        return MergeCost(a, rect) < MergeCost(b, rect);
    });
    *cheapest = Union(*cheapest, rect);
}
