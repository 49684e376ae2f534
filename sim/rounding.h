#pragma once

#include <cmath>

// Nearest integer, halves to the even neighbour (the default FP rounding mode).
inline double RoundEven(double v) { return std::nearbyint(v); }
