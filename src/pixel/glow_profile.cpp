#include <algorithm>
#include <climits>
#include <cmath>

#include "pixel/glow_sprites.h"
#include "pixel/real_to_int.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/simd_level.h"


namespace {
constexpr int MaxSpriteSize = 500;
constexpr int ProfileEntriesWritten = 250;

// One channel of one profile step: truncated, less the tail offset of 2, within the
// channel's share of the LightCell headroom.
uint32_t sampleLevel(double value, int max) {
  const int level = truncateToRange(value, 0, 1024) - 2;
  return static_cast<uint32_t>(std::clamp(level, 0, max));
}

double ringFalloff(double step, double radius, float sharpness) {
  const double d = step - radius;
  return d * d * double(sharpness) + 1.0;
}

#if TARN_X86_SIMD
// The inputs of the profile steps, as the step loop uses them.
struct StepInputs {
  double m, g;       // core falloff and ring sharpness
  double ring[3];    // red, green and half the blue ring strength
  double radius[3];  // the rings' radii
  double peak[3];    // red, green and half the blue core peak
};

namespace profile_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "pixel/glow_profile_kernel.h"
}  // namespace profile_avx512

namespace profile_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "pixel/glow_profile_kernel.h"
}  // namespace profile_avx2

void profileSteps(GlowProfile& profile, int steps, const StepInputs& in, SimdLevel level) {
  bool ringless = std::isfinite(in.g) && in.g >= 0;
  for (int k = 0; k < 3; ++k) ringless = ringless && in.ring[k] == 0 && std::isfinite(in.radius[k]);
  if (level == SimdLevel::Avx512) {
    if (ringless)
      profile_avx512::profileSteps<true>(profile, steps, in);
    else
      profile_avx512::profileSteps<false>(profile, steps, in);
  } else if (ringless) {
    profile_avx2::profileSteps<true>(profile, steps, in);
  } else {
    profile_avx2::profileSteps<false>(profile, steps, in);
  }
}
#endif
}  // namespace

int buildGlowProfile(GlowProfile& profile, float coreRed, float coreGreen, float coreBlue,
                     float coreWidth, float ringRed, float ringGreen, float ringBlue,
                     float ringWidth, float ringRadius) {
  const double k = std::sqrt((double(coreRed) + double(coreGreen) + double(coreBlue)) * 0.002);
  const float m = static_cast<float>(k / double(coreWidth));
  const float g = static_cast<float>(1.0 / double(ringWidth));

  // The green and blue rings sit slightly further out than the red one.
  const double q = ringRadius;
  const double qGreen = q * (1.0 + std::min(q * 0.00005, 0.05));
  const double qBlue = q * (1.0 + std::min(q * 0.0001, 0.1));

  const double peakRed = k * double(coreRed);
  const double peakGreen = k * double(coreGreen);
  double peakBlue = k * double(coreBlue);

  int n = truncateToRange(((peakRed + peakGreen + peakBlue) * 0.16666667 - 1.0) / double(m),
                          INT_MIN, MaxSpriteSize);
  if (double(ringRed) + double(ringGreen) + double(ringBlue) > 6.0)
    n = std::max(n, truncateToRange(q + 10.0, INT_MIN, MaxSpriteSize));
  n = std::min(n, MaxSpriteSize);

  // Blue has 8 bits of headroom where red and green have 9.
  peakBlue *= 0.5;
  const double ringBlueHalf = double(ringBlue) * 0.5;

#if TARN_X86_SIMD
  const SimdLevel level = simdLevel();
  if (level != SimdLevel::Portable) {
    // Steps 0, 2, .., below n: entries 0 .. ceil(n / 2) - 1.
    const int steps = n > 0 ? (n + 1) / 2 : 0;
    const StepInputs in = {double(m),
                           double(g),
                           {double(ringRed), double(ringGreen), ringBlueHalf},
                           {q, qGreen, qBlue},
                           {peakRed, peakGreen, peakBlue}};
    profileSteps(profile, steps, in, level);
    return n;
  }
#endif
  int i = 0;
  for (; i < n; i += 2) {
    const double f = 1.0 / (double(i) * double(m) + 1.0);
    const uint32_t red = sampleLevel(ringRed / ringFalloff(i, q, g) + f * peakRed, 511);
    const uint32_t green = sampleLevel(ringGreen / ringFalloff(i, qGreen, g) + f * peakGreen, 511);
    const uint32_t blue = sampleLevel(ringBlueHalf / ringFalloff(i, qBlue, g) + f * peakBlue, 255);
    profile.entries[i / 2] = (red << 21) + (green << 10) + blue;
  }
  for (int j = std::max(i / 2, 0); j < ProfileEntriesWritten; ++j) profile.entries[j] = 0;
  return n;
}
