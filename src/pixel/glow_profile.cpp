/*
 * Builds the radial brightness table of a glow: per channel, a core fading as 1 / (i m + 1) plus a
 * ring peaking at its radius. buildGlowProfile turns colours and widths into shared step inputs
 * and a length, then has the step table fill the entries. glowProfileStepsPortable is the scalar
 * fill, whose operations and order the vector kernel repeats, so change both together.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "pixel/glow_sprites.h"
#include "pixel/pixel_steps.h"
#include "pixel/real_to_int.h"

namespace {
constexpr int MaxSpriteSize = 500;
// Half of MaxSpriteSize, since an entry covers two steps.
constexpr int ProfileEntriesWritten = 250;

// One channel of one profile step: truncated, less the tail offset of 2, within the
// channel's share of the LightCell headroom.
uint32_t sampleLevel(double value, int max) {
  const int level = truncateToRange(value, 0, 1024) - 2;
  return static_cast<uint32_t>(std::clamp(level, 0, max));
}

// Equals 1 on the ring and 2 at a distance of sqrt(ringWidth): with width 25, the ring halves 5
// steps away.
double ringFalloff(double step, double radius, double sharpness) {
  const double d = step - radius;
  return d * d * sharpness + 1.0;
}

}  // namespace

int buildGlowProfile(GlowProfile& profile, float coreRed, float coreGreen, float coreBlue,
                     float coreWidth, float ringRed, float ringGreen, float ringBlue,
                     float ringWidth, float ringRadius) {
  const double k = std::sqrt((double(coreRed) + double(coreGreen) + double(coreBlue)) * 0.002);
  const float m = static_cast<float>(k / double(coreWidth));
  const float g = static_cast<float>(1.0 / double(ringWidth));

  // The green and blue rings sit slightly further out than the red one.
  const double q = ringRadius;
  // At q = 200 green sits at 202 and blue at 204; both caps bind from q = 1000.
  const double qGreen = q * (1.0 + std::min(q * 0.00005, 0.05));
  const double qBlue = q * (1.0 + std::min(q * 0.0001, 0.1));

  const double peakRed = k * double(coreRed);
  const double peakGreen = k * double(coreGreen);
  double peakBlue = k * double(coreBlue);

  // Solves for the step where the three cores sum to 6, the tail offset of 2 per channel: peaks
  // totalling 60 with m = 0.1 give 90. Dim cores can make it negative, which leaves zero steps.
  int n = truncateToRange(((peakRed + peakGreen + peakBlue) * 0.16666667 - 1.0) / double(m),
                          INT_MIN, MaxSpriteSize);
  if (double(ringRed) + double(ringGreen) + double(ringBlue) > 6.0)
    n = std::max(n, truncateToRange(q + 10.0, INT_MIN, MaxSpriteSize));
  n = std::min(n, MaxSpriteSize);

  // Blue has 8 bits of headroom where red and green have 9.
  peakBlue *= 0.5;
  const double ringBlueHalf = double(ringBlue) * 0.5;

  // Steps 0, 2, .., below n: entries 0 .. ceil(n / 2) - 1.
  const int steps = n > 0 ? (n + 1) / 2 : 0;
  const GlowStepInputs in = {double(m),
                             double(g),
                             {double(ringRed), double(ringGreen), ringBlueHalf},
                             {q, qGreen, qBlue},
                             {peakRed, peakGreen, peakBlue}};
  pixelSteps().glowProfileSteps(profile, steps, in);
  return n;
}

void glowProfileStepsPortable(GlowProfile& profile, int steps, const GlowStepInputs& in) {
  int j = 0;
  for (; j < steps; ++j) {
    const int i = 2 * j;
    const double f = 1.0 / (double(i) * in.m + 1.0);
    const uint32_t red =
        sampleLevel(in.ring[0] / ringFalloff(i, in.radius[0], in.g) + f * in.peak[0], 511);
    const uint32_t green =
        sampleLevel(in.ring[1] / ringFalloff(i, in.radius[1], in.g) + f * in.peak[1], 511);
    const uint32_t blue =
        sampleLevel(in.ring[2] / ringFalloff(i, in.radius[2], in.g) + f * in.peak[2], 255);
    // Two clear bits above each channel let four entries be summed without a carry into the next
    // (4 x 511 = 2044 < 2048).
    profile.entries[j] = (red << 21) + (green << 10) + blue;
  }
  // Clears what a longer earlier profile may have left.
  for (; j < ProfileEntriesWritten; ++j) profile.entries[j] = 0;
}
