#include "damage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool Inside(const TPixelRect& inner, const TPixelRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top &&
           inner.Left + inner.Width <= outer.Left + outer.Width &&
           inner.Top + inner.Height <= outer.Top + outer.Height;
}

// Merging only ever replaces rectangles by ones holding them, so every
// changed rectangle lies whole inside one of the list's.
bool CoveredBy(const std::vector<TPixelRect>& rects, const TPixelRect& changed)
{
    for (const TPixelRect& r : rects) {
        if (Inside(changed, r))
            return true;
    }
    return false;
}

} // namespace

TEST(Damage, MergesWhereOneRectangleCostsNoMoreThanTwo)
{
    struct Case {
        const char* what;
        std::vector<TPixelRect> added;
        std::vector<TPixelRect> expected;
    };
    const Case cases[] = {
        {"the same rectangle twice", {{10, 10, 50, 50}, {10, 10, 50, 50}}, {{10, 10, 50, 50}}},
        {"one inside another", {{0, 0, 100, 100}, {20, 30, 10, 10}}, {{0, 0, 100, 100}}},
        {"a disc's circles of two ticks", {{100, 100, 119, 119}, {112, 95, 119, 119}}, {{100, 95, 131, 124}}},
        {"two small ones near each other", {{0, 0, 20, 20}, {30, 0, 20, 20}}, {{0, 0, 50, 20}}},
        {"two discs far apart", {{0, 0, 100, 100}, {1000, 500, 100, 100}}, {{0, 0, 100, 100}, {1000, 500, 100, 100}}},
        {"a third joining two apart", {{0, 0, 100, 100}, {200, 0, 100, 100}, {90, 0, 120, 100}}, {{0, 0, 300, 100}}},
        {"empty ones", {{5, 5, 0, 10}, {5, 5, 10, 0}, {5, 5, -3, 4}}, {}},
    };
    for (const Case& c : cases) {
        TDamage damage(64, 4096);
        for (const TPixelRect& r : c.added)
            damage.Add(r);
        EXPECT_EQ(damage.Rects(), c.expected) << c.what;
    }
}

// Where a rectangle costs nothing of its own, only overlaps that the
// bounding box covers with no more pixels are merged; a cost of its own
// merges nearby ones too.
TEST(Damage, WhatARectangleCostsDecidesWhatIsMerged)
{
    const struct {
        const char* what;
        std::vector<TPixelRect> added;
        std::size_t free, costly; // rectangles held at cost 0 and at 4096
    } cases[] = {
        {"a disc's circles of two ticks", {{100, 100, 119, 119}, {103, 102, 119, 119}}, 1, 1},
        {"side by side", {{0, 0, 20, 20}, {20, 0, 20, 20}}, 1, 1},
        {"near each other", {{0, 0, 20, 20}, {30, 0, 20, 20}}, 2, 1},
        {"corners touching", {{0, 0, 30, 30}, {29, 29, 30, 30}}, 2, 1},
        {"far apart", {{0, 0, 100, 100}, {1000, 500, 100, 100}}, 2, 2},
    };
    for (const auto& c : cases) {
        TDamage free(8, 0), costly(8, 4096);
        for (const TPixelRect& r : c.added) {
            free.Add(r);
            costly.Add(r);
        }
        EXPECT_EQ(free.Rects().size(), c.free) << c.what;
        EXPECT_EQ(costly.Rects().size(), c.costly) << c.what;
    }
}

TEST(Damage, EveryChangedPixelIsPutAndTheListStaysBounded)
{
    // A frame's worth of discs, many times over: random circles' boxes on a
    // 1920 x 1080 picture, far more than the list holds.
    std::mt19937 random(2017);
    std::uniform_int_distribution<int> x(-60, 1920), y(-60, 1080), size(1, 119);
    for (int frame = 0; frame < 20; ++frame) {
        TDamage damage(64, 4096);
        std::vector<TPixelRect> added;
        const auto capacity = damage.Rects().capacity();
        const int count = 26 * (1 + frame % 8);
        for (int i = 0; i < count; ++i) {
            const int s = size(random);
            added.push_back({x(random), y(random), s, s});
            damage.Add(added.back());
        }
        EXPECT_LE(damage.Rects().size(), damage.MaxRects());
        EXPECT_EQ(damage.Rects().capacity(), capacity) << "allocated while adding";
        for (const TPixelRect& r : added)
            ASSERT_TRUE(CoveredBy(damage.Rects(), r)) << "frame " << frame;
        damage.Clear();
        EXPECT_TRUE(damage.Empty());
    }
}
