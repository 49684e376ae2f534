#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR: red in the lowest byte, green next, blue third.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b)
{
    return TColor(r & 255) | (TColor(g & 255) << 8) | (TColor(b & 255) << 16);
}
constexpr int RedOf(TColor c) { return int(c & 255); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 255); }
constexpr int BlueOf(TColor c) { return int((c >> 16) & 255); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
