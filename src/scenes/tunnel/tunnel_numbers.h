#pragma once
// The tunnel's double-to-float conversion, defined for every value it can meet, so a
// light at a vanishing depth can never reach an undefined conversion. Real-to-integer
// conversions use truncateToRange (pixel/real_to_int.h).
#include <cfloat>

// Rounds to float once; magnitudes beyond the float range become the largest float.
inline float toFloatClamped(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}
