// Primary rays traced in vector lanes give tracePrimary's colour bits, lane by lane: random
// rays in views where the eye or the light lies inside or on a sphere, rays exactly
// tangent to a sphere, two spheres hit at exactly the same distance, and rays bouncing
// between two mirrors until the depth runs out, each in every lane of a call.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "pixel/camera.h"
#include "scenes/spheres/sphere_steps.h"

#if TARN_X86_SIMD
namespace {

struct View {
  float eye[3], light[3];
  bool twins;  // sphere 2 an exact twin of sphere 1, told apart by its emission
};

SphereWorld worldOf(const View& view) {
  SphereWorld w;
  if (view.twins) {
    w.table[2] = w.table[1];
    w.table[2].emission[0] = 5;
  }
  for (int i = 0; i < 3; ++i) w.eyePos[i] = view.eye[i], w.lightPos[i] = view.light[i];
  prepareSpheres(w);
  return w;
}

using RayLanes = void (*)(const SphereWorld&, const float[][3], int, RayColor*);

// Every ray in every lane and in calls of every size: the rays in turn from each one,
// 1 to MostPrimaryRays of them a call.
void expectPortableBits(const SphereWorld& world, RayLanes lanes,
                        const std::vector<std::array<float, 3>>& rays, const char* name) {
  for (size_t first = 0; first < rays.size(); ++first) {
    const int count = 1 + int(first * 7 % MostPrimaryRays);
    float W[MostPrimaryRays][3];
    RayColor colour[MostPrimaryRays];
    for (int j = 0; j < count; ++j)
      std::memcpy(W[j], rays[(first + j) % rays.size()].data(), sizeof W[j]);
    lanes(world, W, count, colour);
    for (int j = 0; j < count; ++j) {
      const RayColor expected = tracePrimary(world, world.eyePos, W[j], 4);
      ASSERT_EQ(std::memcmp(colour[j].rgb, expected.rgb, sizeof expected.rgb), 0)
          << name << " ray " << (first + j) % rays.size() << " of " << count << ": "
          << colour[j].rgb[0] << " " << expected.rgb[0];
    }
  }
}

void expectEveryWidth(const View& view, const std::vector<std::array<float, 3>>& rays) {
  const SimdLevel before = simdLevel();
  // The portable tracer's world; the lanes read only its table and caches.
  setSimdLevel(SimdLevel::Portable);
  const SphereWorld world = worldOf(view);
  setSimdLevel(before);
  for (SimdLevel level : {SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!levelAtLeast(supportedSimdLevel(), level)) continue;
    SphereSteps steps;
    fillSphereSteps(steps, level);
    expectPortableBits(world, steps.tracePrimaryRays, rays, simdLevelName(level));
  }
}

TEST(SphereRayLanes, RandomRaysGiveThePortableBits) {
  const View views[] = {
      {{0, -10, 30}, {0, -20, 0}, false},  // the demo's start
      {{0, -1, 0}, {0, -40, 0}, false},    // the eye inside a ball, the light inside another
      {{0, -7, 0}, {0, -47, 0}, false},    // both on a ball's surface
      {{1, -30, 0}, {0, -20, 0}, true},    // twins hit at exactly the same distances
      {{25, -15, 25}, {-20, -60, 5}, false},
  };
  uint32_t state = 2024;
  const auto next = [&] {  // -1 to 1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1;
  };
  for (const View& view : views) {
    std::vector<std::array<float, 3>> rays(101);
    for (size_t n = 0; n < rays.size(); ++n) {
      std::array<float, 3>& W = rays[n];
      W = {next(), next(), next()};
      if (n % 8 == 0) W[n / 8 % 3] = 0;  // some rays in a coordinate plane
      normalize3(W.data());
    }
    expectEveryWidth(view, rays);
  }
}

TEST(SphereRayLanes, TiesTangentsAndDeepBouncesGiveThePortableBits) {
  const std::vector<std::array<float, 3>> down = {{0, 1, 0}};
  // Straight down past the ball at the origin (radius 7) from x = 7: the discriminant is
  // exactly 0 at distance 20; then with twins of it hit at exactly the same distance
  // (the later wins from the eye); then between the two mirror balls on their axis,
  // four bounces deep.
  expectEveryWidth({{7, -20, 0}, {0, -30, 10}, false}, down);
  expectEveryWidth({{1, -30, 0}, {0, -20, 0}, true}, down);
  expectEveryWidth({{0, -20, 0}, {5, -20, 0}, false}, down);
  // Rays exactly tangent to the top ball (radius 7 at y = -40) along each axis, from a
  // point 7 off its centre line, with one straight through it in the other lanes.
  expectEveryWidth({{7, -60, 0}, {0, -20, 0}, false}, {{0, 1, 0}, {-0.6f, 0.8f, 0}});
  expectEveryWidth({{7, -40, 30}, {0, -20, 0}, false}, {{0, 0, -1}, {0, -0.6f, -0.8f}});
}

}  // namespace
#endif
