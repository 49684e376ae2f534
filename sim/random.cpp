#include "random.h"

#include <chrono>

namespace {

Pcg32 generator;

// splitmix64 finaliser: spreads nearby clock readings over the whole state.
std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void Pcg32::Seed(std::uint64_t seed)
{
    state_ = 0;
    Next();
    state_ += Mix(seed);
    Next();
}

std::uint32_t Pcg32::Next()
{
    const std::uint64_t old = state_;
    state_ = old * Multiplier + Increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::int32_t Pcg32::Below(std::int32_t n)
{
    if (n <= 0)
        return 0;
    const auto range = static_cast<std::uint32_t>(n);
    std::uint64_t m = std::uint64_t{Next()} * range;
    auto low = static_cast<std::uint32_t>(m);
    if (low < range) {
        const std::uint32_t threshold = (0U - range) % range;
        while (low < threshold) {
            m = std::uint64_t{Next()} * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::int32_t>(m >> 32U);
}

void Randomize()
{
    // Wall clock and monotonic clock together, plus a call count, so two
    // Starts in the same clock tick still get different scenes.
    static std::uint64_t calls = 0;
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    const auto mono = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    generator.Seed(Mix(wall) ^ mono ^ Mix(++calls));
}

void RandSeed(std::uint64_t seed) { generator.Seed(seed); }

std::int32_t Random(std::int32_t n) { return generator.Below(n); }
