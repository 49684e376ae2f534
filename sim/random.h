#pragma once

#include <cstdint>

// PCG32 (XSH-RR): small, fast and fully specified, so a seed gives the same
// sequence with every compiler and standard library.
class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // Uniform in 0..n-1 without modulo bias (Lemire's multiply-and-reject);
    // 0 for n <= 0.
    std::int32_t Below(std::int32_t n);

private:
    static constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t Increment = 1442695040888963407ULL;
    std::uint64_t state_ = 0;
};

// The one process-wide generator.
void Randomize();                  // re-seed from the clock
void RandSeed(std::uint64_t seed);  // re-seed explicitly (tests, benchmarks)
std::int32_t Random(std::int32_t n);
