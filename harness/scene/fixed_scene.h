#pragma once

#include <cstdint>

// The scene one fixed seed gives on an area of this size, in place of the
// random one, so that runs compare and the same frame can be drawn
// elsewhere. The seed restarts the random source, which the ticks' colour
// draws use too, so the whole run repeats. False (said on stderr) where it
// does not fit.
inline constexpr std::uint64_t FixedSceneSeed = 2017;
bool PlaceFixedScene(int width, int height);
