#include <climits>
#include <cmath>

#include "pixel/glow_sprites.h"
#include "pixel/real_to_int.h"

namespace {
// One ghost element of a flare; the values are single-precision as stored.
struct FlareElement {
  float positionScale;
  float core[3];  // red, green, blue factors of the core
  float ring[3];  // red, green, blue factors turning core light into ring light
  float widthStep;
  float spread;
  float ringOffset;
};

constexpr FlareElement FlareElements[4] = {
    {-1.2, {0.05, 0.04, 0.08}, {0.007, 0.006, 0.012}, 0.4, 3, 40},
    {-2.3, {0.04, 0.06, 0.06}, {0.013, 0.006, 0.01}, 0.4, 5, 120},
    {2.0, {0.08, 0.04, 0.06}, {0.0015, 0.0015, 0.0015}, 0.4, 2, 45},
    {0.4, {0.2, 0.35, 0.24}, {0, 0, 0}, 0.4, 3, 35},
};

// Below this no channel of a sprite shows after the light tables' offset.
constexpr double VisibleStrength = 8.0;

// Sprite positions beyond this many half-pixels from the screen draw nothing.
constexpr int PositionLimit = 1 << 20;
}  // namespace

// Every subset of the four elements is one sprite: subset 0 is the light's own glow,
// the others are ghosts along the line from the screen centre through the light, each
// element scaling the position and dimming and widening the glow.
void drawFlare(Lighting& lighting, float red, float green, float blue, float x, float y) {
  const double h = double(x) * double(x) + double(y) * double(y);
  const float s = static_cast<float>(std::sqrt(1.0 - h / (h + 2500.0)));

  for (int subset = 0; subset < 16; ++subset) {
    double core[3] = {double(s) * double(red), double(s) * double(green), double(s) * double(blue)};
    double ring[3] = {0.0, 0.0, 0.0};
    double width = 2.0, ringWidth = 3.0, ringRadius = 0.0, scale = 1.0;
    for (int j = 0; j < 4; ++j) {
      if (!((subset >> j) & 1)) continue;
      const FlareElement& e = FlareElements[j];
      ringRadius = std::fabs(ringRadius - double(e.ringOffset));
      ringWidth = ringWidth * double(e.widthStep) + width * double(e.spread);
      width = width + double(e.widthStep);
      for (int channel = 0; channel < 3; ++channel) {
        ring[channel] =
            ring[channel] * double(e.core[channel]) + core[channel] * double(e.ring[channel]);
        core[channel] = core[channel] * double(e.core[channel]);
      }
      scale = scale * double(e.positionScale);
    }

    bool visible = false;
    for (int channel = 0; channel < 3; ++channel)
      if (core[channel] > VisibleStrength || ring[channel] > VisibleStrength) visible = true;
    if (!visible) continue;

    const int n = buildGlowProfile(
        lighting.profile, static_cast<float>(core[0]), static_cast<float>(core[1]),
        static_cast<float>(core[2]), static_cast<float>(width), static_cast<float>(ring[0]),
        static_cast<float>(ring[1]), static_cast<float>(ring[2]),
        static_cast<float>(ringWidth / double(s)), static_cast<float>(ringRadius / double(s)));
    const int radius = static_cast<int>(n * 0.567384666709988);
    const int Y = truncateToRange(scale * double(y) + 200.0, -PositionLimit, PositionLimit);
    const int X = truncateToRange(scale * double(x) + 320.0, -PositionLimit, PositionLimit);
    splatGlow(lighting.buffer, lighting.distance, lighting.profile, X, Y, radius);
  }
}
