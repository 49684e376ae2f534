#pragma once

#include <cstdint>

inline constexpr int MinRadius = 10;
inline constexpr int RadiusRange = 50;                 // radii 10..59
inline constexpr int MaxRadius = MinRadius + RadiusRange - 1;
inline constexpr int MaxSpeed = 20;                    // start speeds 1..20
inline constexpr int Degrees = 360;
// Placement tries for a whole scene. A scene on 800 x 600 or larger needs a
// few hundred; past this budget the area is taken to have no room.
inline constexpr int MaxPlacementTries = 100000;

// Re-seeds the random source from the clock and fills Discs with a new scene
// for an area of the given size. Returns false, leaving Discs untouched, when
// the area cannot hold the scene: not larger than twice the largest radius
// either way, or no free position found within MaxPlacementTries.
bool StartScene(std::int32_t AreaWidth, std::int32_t AreaHeight);

// StartScene without the re-seeding: draws from the random source as it stands.
bool PlaceScene(std::int32_t AreaWidth, std::int32_t AreaHeight);

// Advances every disc by one tick.
void StepScene(std::int32_t AreaWidth, std::int32_t AreaHeight);
