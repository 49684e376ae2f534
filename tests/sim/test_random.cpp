#include "random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

TEST(Random, SameSeedGivesSameSequenceAndKnownValues)
{
    Pcg32 a(42), b(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.Next());
        EXPECT_EQ(first.back(), b.Next());
    }
    // Pinned so a change of algorithm cannot pass unnoticed: scenes must be
    // reproducible from a seed on every compiler and library.
    EXPECT_EQ(first[0], 3992575617U);
    EXPECT_EQ(first[1], 663484459U);
    EXPECT_EQ(first[2], 616330932U);
    Pcg32 d(42);
    EXPECT_EQ(d.Below(50), 46);
    EXPECT_EQ(d.Below(256), 39);
    EXPECT_EQ(d.Below(360), 51);
    EXPECT_NE(Pcg32(1).Next(), first[0]);
}

TEST(Random, ProcessWideSourceFollowsRandSeed)
{
    RandSeed(7);
    Pcg32 reference(7);
    for (int n : {1, 2, 50, 256, 360, 1000, 2147483647})
        EXPECT_EQ(Random(n), reference.Below(n)) << n;
}

TEST(Random, BelowStaysInRangeAndIsUniform)
{
    Pcg32 rng(2024);
    EXPECT_EQ(rng.Below(1), 0);
    EXPECT_EQ(rng.Below(0), 0);
    EXPECT_EQ(rng.Below(-5), 0);

    // Chi-square over 50 buckets: a biased or off-by-one source fails this.
    constexpr int Buckets = 50;
    constexpr int Draws = 500000;
    std::array<int, Buckets> counts{};
    for (int i = 0; i < Draws; ++i) {
        const int v = rng.Below(Buckets);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, Buckets);
        ++counts[v];
    }
    const double expected = double(Draws) / Buckets;
    double chi2 = 0;
    for (int c : counts)
        chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 100.0); // 49 degrees of freedom; p < 1e-4 beyond this

    // A range near 2^31 where plain modulo would be strongly biased.
    const std::int32_t big = 1610612736; // 3 * 2^29
    int low = 0;
    for (int i = 0; i < 100000; ++i)
        low += rng.Below(big) < big / 2 ? 1 : 0;
    EXPECT_NEAR(low / 100000.0, 0.5, 0.01);
}

// Every launch starts from the same state: only Randomize's own seed makes
// its scenes differ. From one and the same state, two Randomizes must give
// different sequences, and neither the state's own.
TEST(Random, RandomizeReseedsEvenFromTheSameState)
{
    const auto draws = [] {
        return std::array<int, 4>{Random(1 << 30), Random(1 << 30), Random(1 << 30), Random(1 << 30)};
    };
    RandSeed(7);
    const std::array<int, 4> unseeded = draws();
    RandSeed(7);
    Randomize();
    const std::array<int, 4> a = draws();
    RandSeed(7);
    Randomize();
    const std::array<int, 4> b = draws();
    EXPECT_NE(a, unseeded);
    EXPECT_NE(b, unseeded);
    EXPECT_NE(a, b);
}
