#include "disc.h"
#include "random.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool WholeChannel(double c) { return c == std::floor(c) && c >= 0 && c <= 255; }

} // namespace

class LongRun : public testing::TestWithParam<std::uint64_t> {};

// A million ticks on a maximised window's area: radii and masses never
// change, speeds stay non-negative, colours stay whole channels, marks are
// cleared, and nothing turns into NaN or infinity.
TEST_P(LongRun, InvariantsHoldAfterEveryTick)
{
    constexpr int W = 1920, H = 1017;
    RandSeed(GetParam());
    ASSERT_TRUE(PlaceScene(W, H));
    const DiscTable start = Discs;
    for (int tick = 0; tick < 1000000; ++tick) {
        StepScene(W, H);
        for (int i = 0; i < DiscCount; ++i) {
            const TDisc& d = Discs[i];
            if (d.Radius != start[i].Radius || d.Mass != start[i].Mass || !(d.Speed >= 0) ||
                !std::isfinite(d.Speed) || !std::isfinite(d.X) || !std::isfinite(d.Y) ||
                !std::isfinite(d.Angle) || !WholeChannel(d.Red) || !WholeChannel(d.Green) ||
                !WholeChannel(d.Blue) || d.Mark != MarkNone)
                FAIL() << "tick " << tick << " disc " << i << ": X " << d.X << " Y " << d.Y
                       << " speed " << d.Speed << " angle " << d.Angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongRun, testing::Values(1, 2, 3));
