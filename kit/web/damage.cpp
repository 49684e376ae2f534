#include "damage.h"

#include <algorithm>

namespace {

// What putting the bounding box costs beyond putting both apart.
std::int64_t MergeCost(const TPixelRect& a, const TPixelRect& b)
{
    return Area(Union(a, b)) - Area(a) - Area(b) - TDamage::PutCost;
}

} // namespace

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
    if (rects_.size() < MaxRects) {
        rects_.push_back(rect);
        return;
    }
    // Full: into the rectangle it costs least to merge with.
    const auto cheapest = std::min_element(rects_.begin(), rects_.end(), [&](const TPixelRect& a, const TPixelRect& b) {
        return MergeCost(a, rect) < MergeCost(b, rect);
    });
    *cheapest = Union(*cheapest, rect);
}
