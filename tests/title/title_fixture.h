#pragma once
// Small helpers shared by the title tests.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/random15.h"
#include "scenes/title/title_scene.h"

// The scene is over a megabyte: keep it off the stack.
inline std::unique_ptr<TitleScene> makeTitleScene() { return std::make_unique<TitleScene>(); }

// A generator whose next draw has the given noise kind (draw AND 3).
inline Random15 generatorWithNextKind(int kind) {
  for (uint32_t seed = 1;; ++seed) {
    Random15 probe;
    probe.state = seed;
    if ((probe.next() & 3) == kind) {
      Random15 random;
      random.state = seed;
      return random;
    }
  }
}

// How many draws took the generator from before to after (-1 beyond limit).
inline long drawsBetween(Random15 before, const Random15& after, long limit) {
  for (long n = 0; n <= limit; ++n) {
    if (before.state == after.state) return n;
    before.next();
  }
  return -1;
}

inline PackedColor& visibleCell(TitleScene& scene, int x, int y) {
  return scene.field[(FeedbackFirstVisibleRow + y) * ScreenWidth + x];
}

// Points pixel (x, y) at the cell dy rows and dx columns from the centre cell.
inline void pointAt(TitleScene& scene, int x, int y, int32_t dx, int32_t dy) {
  scene.warp[y * ScreenWidth + x] = {static_cast<int16_t>(dx * 64), static_cast<int16_t>(dy * 64)};
}

constexpr PackedColor packed(uint32_t red, uint32_t green, uint32_t blue) {
  return red << 20 | green << 10 | blue;
}

// Factors for the brightness and fade tables: ordinary ones, ones whose products land just
// below a whole level, the extremes, and ones that are negative or not finite.
inline std::vector<float> awkwardFactors() {
  const float inf = std::numeric_limits<float>::infinity();
  return {0,
          -0.0f,
          1,
          1.5f,
          9,
          0.1f,
          1 / 3.0f,
          255 / 1023.0f,
          std::nextafter(255 / 1023.0f, 0.0f),
          std::nextafter(1.0f / 3, 0.0f),
          std::nextafter(7.0f / 5, 0.0f),
          std::nextafter(255.0f / 1021, 0.0f),
          std::nextafter(1.0f, 0.0f),
          std::nextafter(0.5f, 0.0f),
          std::nextafter(0.2f, 0.0f),
          std::numeric_limits<float>::denorm_min(),
          3e38f,
          -2,
          inf,
          -inf,
          std::numeric_limits<float>::quiet_NaN()};
}
