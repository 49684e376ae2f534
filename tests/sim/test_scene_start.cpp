#include "disc.h"
#include "random.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

bool Overlap(const TDisc& a, double x, double y, double r)
{
    return a.Radius + r > std::sqrt((a.X - x) * (a.X - x) + (a.Y - y) * (a.Y - y));
}

bool SameBytes(const DiscTable& a, const DiscTable& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(DiscTable)) == 0;
}

} // namespace

TEST(SceneStart, EveryDiscInRangeAndNoneOverlapOverManySeeds)
{
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        const int w = 800 + int(seed % 7) * 187;
        const int h = 600 + int(seed % 5) * 113;
        RandSeed(seed);
        ASSERT_TRUE(PlaceScene(w, h)) << "seed " << seed;
        for (int i = 0; i < DiscCount; ++i) {
            const TDisc& d = Discs[i];
            SCOPED_TRACE(testing::Message() << "seed " << seed << " disc " << i);
            ASSERT_GE(d.Radius, 10);
            ASSERT_LE(d.Radius, 59);
            ASSERT_EQ(d.Mass, d.Radius);
            ASSERT_EQ(d.X, std::floor(d.X));
            ASSERT_GE(d.X, d.Radius + 1);
            ASSERT_LE(d.X, w - d.Radius);
            ASSERT_GE(d.Y, d.Radius + 1);
            ASSERT_LE(d.Y, h - d.Radius);
            ASSERT_GE(d.Speed, 1);
            ASSERT_LE(d.Speed, 20);
            const double degrees = d.Angle * 180 / std::numbers::pi;
            ASSERT_NEAR(degrees, std::round(degrees), 1e-9);
            ASSERT_GE(degrees, -1e-9);
            ASSERT_LE(degrees, 359 + 1e-9);
            for (double c : {d.Red, d.Green, d.Blue}) {
                ASSERT_EQ(c, std::floor(c));
                ASSERT_GE(c, 0);
                ASSERT_LE(c, 255);
            }
            ASSERT_EQ(d.Mark, MarkNone);
            for (int j = 0; j < i; ++j)
                ASSERT_FALSE(Overlap(Discs[j], d.X, d.Y, d.Radius)) << "with disc " << j;
        }
    }
}

// On 1000 x 800 a disc of radius r lies with X in r+1 .. 1000-r and Y in
// r+1 .. 800-r; over many scenes both ends of each range are reached.
TEST(SceneStart, PositionRangesReachBothEndsOn1000x800)
{
    double minLeft = 1e9, maxRight = -1e9, minTop = 1e9, maxBottom = -1e9;
    bool r10 = false, r59 = false;
    for (std::uint64_t seed = 0; seed < 3000; ++seed) {
        RandSeed(seed);
        ASSERT_TRUE(PlaceScene(1000, 800));
        for (const TDisc& d : Discs) {
            minLeft = std::min(minLeft, d.X - d.Radius);
            maxRight = std::max(maxRight, d.X + d.Radius);
            minTop = std::min(minTop, d.Y - d.Radius);
            maxBottom = std::max(maxBottom, d.Y + d.Radius);
            if (d.Radius == 10) {
                r10 = true;
                EXPECT_TRUE(d.X >= 11 && d.X <= 990 && d.Y >= 11 && d.Y <= 790);
            }
            if (d.Radius == 59) {
                r59 = true;
                EXPECT_TRUE(d.X >= 60 && d.X <= 941 && d.Y >= 60 && d.Y <= 741);
            }
        }
    }
    EXPECT_TRUE(r10 && r59);
    EXPECT_EQ(minLeft, 1);
    EXPECT_EQ(maxRight, 1000);
    EXPECT_EQ(minTop, 1);
    EXPECT_EQ(maxBottom, 800);
}

// Replays a scene from a generator seeded the same way: radius, then X and Y
// of every try (each rejected try overlapping an earlier disc), speed,
// heading, red, green, blue. A try that only touches an earlier disc is
// taken: with seed 4 one does.
TEST(SceneStart, DrawsInTheDocumentedOrder)
{
    constexpr int W = 800, H = 600; // crowded enough that retries happen
    int retries = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 99u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandSeed(seed);
        ASSERT_TRUE(PlaceScene(W, H));
        Pcg32 rng(seed);
        for (int i = 0; i < DiscCount; ++i) {
            const TDisc& d = Discs[i];
            const double r = rng.Below(50) + 10;
            ASSERT_EQ(d.Radius, r);
            for (;;) {
                const double x = rng.Below(W - int(2 * r)) + r + 1;
                const double y = rng.Below(H - int(2 * r)) + r + 1;
                if (x == d.X && y == d.Y)
                    break;
                bool overlaps = false;
                for (int j = 0; j < i; ++j)
                    overlaps = overlaps || Overlap(Discs[j], x, y, r);
                ASSERT_TRUE(overlaps) << "a free try at disc " << i << " was rejected";
                ++retries;
            }
            ASSERT_EQ(d.Speed, rng.Below(20) + 1);
            ASSERT_EQ(d.Angle, rng.Below(360) * std::numbers::pi / 180);
            ASSERT_EQ(d.Red, rng.Below(256));
            ASSERT_EQ(d.Green, rng.Below(256));
            ASSERT_EQ(d.Blue, rng.Below(256));
        }
    }
    EXPECT_GT(retries, 0);
}

// Every launch starts from the same state of the random source: a Start
// that did not re-seed it would show the same first scene every time.
TEST(SceneStart, StartReseedsSoTwoStartsFromTheSameStateDiffer)
{
    RandSeed(7);
    ASSERT_TRUE(PlaceScene(1920, 1017));
    const DiscTable unseeded = Discs;
    RandSeed(7);
    ASSERT_TRUE(StartScene(1920, 1017));
    const DiscTable first = Discs;
    RandSeed(7);
    ASSERT_TRUE(StartScene(1920, 1017));
    EXPECT_FALSE(SameBytes(first, unseeded));
    EXPECT_FALSE(SameBytes(first, Discs));
}

TEST(SceneStart, SecondStartOverwritesEveryRecord)
{
    for (TDisc& d : Discs)
        d = TDisc{-1, -1, -1, -1, -1, -1, -1, -1, -1, 2};
    ASSERT_TRUE(StartScene(1024, 768));
    for (const TDisc& d : Discs) {
        EXPECT_GE(d.Radius, 10);
        EXPECT_GE(d.Speed, 1);
        EXPECT_GE(d.Red, 0);
        EXPECT_EQ(d.Mark, MarkNone);
    }
}

class RefusedStart : public testing::TestWithParam<std::pair<int, int>> {};

// Areas that cannot hold the scene: the call returns, says so and leaves the
// table exactly as it was.
TEST_P(RefusedStart, ReturnsFalseAndLeavesTableUntouched)
{
    RandSeed(5);
    ASSERT_TRUE(PlaceScene(1000, 800));
    const DiscTable before = Discs;
    const auto [w, h] = GetParam();
    EXPECT_FALSE(StartScene(w, h)); // an unbounded placement loop hangs here
    EXPECT_TRUE(SameBytes(before, Discs));
}

// A refused Start gives up after MaxPlacementTries tries of the whole scene,
// not of each disc, which would keep the window waiting 26 times as long:
// the random source stands where a replay of exactly that many tries leaves
// it (and untouched where the area is refused before any try).
TEST_P(RefusedStart, GivesUpAfterTheTriesOfAWholeScene)
{
    // Plain variables: the replay below captures them, which a structured
    // binding cannot be before C++20's later compilers.
    const auto [areaWidth, areaHeight] = GetParam();
    const int w = areaWidth, h = areaHeight;
    constexpr std::uint64_t Seed = 21;
    RandSeed(Seed);
    ASSERT_FALSE(PlaceScene(w, h));

    Pcg32 rng(Seed);
    const auto replay = [&] {
        if (w <= 2 * MaxRadius || h <= 2 * MaxRadius)
            return;
        struct Placed {
            double x, y, r;
        };
        std::vector<Placed> placed;
        int tries = 0;
        for (int i = 0; i < DiscCount; ++i) {
            const double r = rng.Below(RadiusRange) + MinRadius;
            for (bool free = false; !free;) {
                if (++tries > MaxPlacementTries)
                    return;
                const double x = rng.Below(w - int(2 * r)) + r + 1;
                const double y = rng.Below(h - int(2 * r)) + r + 1;
                free = true;
                for (const Placed& p : placed)
                    free = free && !(p.r + r > std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)));
                if (free)
                    placed.push_back({x, y, r});
            }
            for (const int n : {MaxSpeed, Degrees, 256, 256, 256})
                rng.Below(n);
        }
        ADD_FAILURE() << "the replay placed the whole scene";
    };
    replay();
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(Random(1 << 30), rng.Below(1 << 30)) << "draw " << draw << " after the refusal";
}

INSTANTIATE_TEST_SUITE_P(TooSmall, RefusedStart,
    testing::Values(std::pair{0, 0}, std::pair{-10, 600}, std::pair{118, 1000},
                    std::pair{1000, 118}, std::pair{119, 119}, std::pair{300, 200},
                    std::pair{2147483647, 118}));
