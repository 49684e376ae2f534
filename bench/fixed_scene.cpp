#include "fixed_scene.h"

#include "random.h"
#include "scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Compared byte for byte, so that a NaN in the table still equals itself.
static_assert(sizeof(DiscTable) == DiscCount * 10 * sizeof(double), "the disc table is plain doubles");
bool SameScene(const DiscTable& a, const DiscTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

bool TFixedScene::Started() const { return !SameScene(Discs, lastTicked_); }

bool TFixedScene::Place(int width, int height)
{
    RandSeed(Seed);
    if (PlaceScene(width, height))
        return true;
    std::fprintf(stderr, "the fixed scene does not fit a %d x %d area\n", width, height);
    return false;
}

void TFixedScene::AfterTick(double microseconds)
{
    lastTicked_ = Discs;
    if (durations_.size() < durations_.capacity())
        durations_.push_back(microseconds);
}

double TFixedScene::TakeMedianMicroseconds()
{
    if (durations_.empty())
        return 0;
    const auto middle = durations_.begin() + std::ptrdiff_t(durations_.size() / 2);
    std::nth_element(durations_.begin(), middle, durations_.end());
    const double median = *middle;
    durations_.clear();
    return median;
}
