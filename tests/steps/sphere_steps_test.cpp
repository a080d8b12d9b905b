// SphereSteps at every level against the portable entries: rays from the eye and from
// anywhere and shadow tests in views with the eye or the light inside or on a sphere and
// with exact twins (two hits at one distance); rays exactly tangent to every sphere; glows
// marched to the ends of their range and samples exactly 500 units from the light; whole
// primary rays in calls of every size; splats over a grid of random words up to the
// picture's edges; the post-processing of random grids.
#include "scenes/spheres/sphere_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "scenes/spheres/adaptive_sampling.h"
#include "scenes/spheres/post_process.h"
#include "scenes/spheres/sphere_scene.h"
#include "step_walk.h"

namespace {
struct View {
  float eye[3], light[3];
  bool twins;  // sphere 2 an exact twin of sphere 1, told apart by its emission
};
const View Views[] = {
    {{0, -10, 30}, {0, -20, 0}, false},  // the demo's start
    {{0, -1, 0}, {0, -40, 0}, false},    // the eye inside a ball, the light inside another
    {{0, -7, 0}, {0, -47, 0}, false},    // both on a ball's surface
    {{1, -30, 0}, {0, -20, 0}, true},    // twins hit at exactly the same distances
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

struct Rng {
  uint32_t state;
  float next() {  // -1 to 1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1;
  }
};

void normalize3(float v[3]) {
  const double n = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(v[i] / n);
}

// Random unit directions, some in a coordinate plane.
std::vector<std::array<float, 3>> directions(int count) {
  Rng random{12345};
  std::vector<std::array<float, 3>> out;
  for (int n = 0; n < count; ++n) {
    std::array<float, 3> W = {random.next(), random.next(), random.next()};
    if (n % 8 == 0) W[n / 8 % 3] = 0;
    normalize3(W.data());
    out.push_back(W);
  }
  return out;
}

void bitsOf(const RayColor& c, std::vector<uint32_t>& to) {
  uint32_t b[3];
  std::memcpy(b, c.rgb, sizeof b);
  to.insert(to.end(), b, b + 3);
}

// Each sphere's tangent rays: from a point beside it by exactly its radius, along z.
template <typename Each>
void tangentRays(const SphereWorld& w, Each each) {
  for (const Sphere& s : w.table)
    for (float side : {-1.0f, 1.0f}) {
      const float O[3] = {s.center[0] + side * s.radius, s.center[1], s.center[2] - 50};
      const float W[3] = {0, 0, 1};
      each(O, W);
    }
}

void nearestFromEye() {
  for (const View& view : Views)
    expectSameAtEveryLevel([&] {
      const SphereWorld w = worldOf(view);
      std::vector<uint32_t> bits;
      for (const auto& W : directions(400)) bitsOf(tracePrimary(w, view.eye, W.data(), 4), bits);
      // Straight at and beside every sphere's centre, through the eye's tangent.
      for (const Sphere& s : w.table) {
        float W[3] = {s.center[0] - view.eye[0], s.center[1] - view.eye[1],
                      s.center[2] - view.eye[2]};
        normalize3(W);
        int sphere;
        double distance;
        w.steps->nearestFromEye(w, W, sphere, distance);
        bits.insert(bits.end(), {uint32_t(sphere), uint32_t(std::fpclassify(distance))});
        bitsOf(tracePrimary(w, view.eye, W, 0), bits);
      }
      return bits;
    });
}

void nearestFrom() {
  for (const View& view : Views)
    expectSameAtEveryLevel([&] {
      const SphereWorld w = worldOf(view);
      Rng random{99};
      std::vector<uint32_t> bits;
      for (const auto& W : directions(400)) {
        const float O[3] = {40 * random.next(), 30 * random.next() - 20, 40 * random.next()};
        bitsOf(traceRay(w, O, W.data(), 4), bits);
      }
      tangentRays(w, [&](const float O[3], const float W[3]) {
        int sphere;
        double distance;
        w.steps->nearestFrom(w, O, W, sphere, distance);
        bits.insert(bits.end(), {uint32_t(sphere), uint32_t(distance == 1e20)});
        bitsOf(traceRay(w, O, W, 2), bits);
      });
      return bits;
    });
}

void shadowed() {
  for (const View& view : Views)
    expectSameAtEveryLevel([&] {
      const SphereWorld w = worldOf(view);
      Rng random{7};
      std::vector<bool> lit;
      for (int n = 0; n < 400; ++n) {
        const float O[3] = {40 * random.next(), 30 * random.next() - 20, 40 * random.next()};
        const float V[3] = {view.light[0] - O[0], view.light[1] - O[1], view.light[2] - O[2]};
        lit.push_back(isLit(w, V));
      }
      // Points on each sphere's surface toward the light and beyond it, and the light's own
      // tangents.
      for (const Sphere& s : w.table)
        for (float scale : {1.0f, 2.0f, 0.0f}) {
          const float V[3] = {s.lightOffset[0] * scale, s.lightOffset[1] * scale,
                              s.lightOffset[2] * scale};
          lit.push_back(isLit(w, V));
        }
      return lit;
    });
}

// The march's distances at the ends of its range (nothing hit, beyond 100, whole steps of
// 10 and a step either side, the least hit) and a light exactly 500 units from the first
// sample (not counted: the test is d2 < 250000).
void addGlow() {
  const double nearest[] = {
      1e20, 100.5, 100, std::nextafter(100.0, 0.0), 20, 10, std::nextafter(10.0, 0.0), 9.99,
      0.01, 0.0,   -5};
  const float O[3] = {0, 0, 0}, W[3] = {0, 0, 1};
  const float lights[][3] = {{500, 0, 10}, {499.9f, 0, 10}, {0, -20, 30}, {3, 4, 1000}};
  expectSameAtEveryLevel([&] {
    std::vector<uint64_t> bits;
    for (const auto& light : lights)
      for (double n : nearest) {
        double colour[3] = {1.5, -2.25, 1e10};
        sphereSteps().addGlow(light, O, W, n, colour);
        for (double c : colour) {
          uint64_t b;
          std::memcpy(&b, &c, sizeof b);
          bits.push_back(b);
        }
      }
    return bits;
  });
}

// Every ray in every lane and in calls of every size: the rays in turn from each one, 1 to
// MostPrimaryRays of them a call.
std::vector<uint32_t> primaryRayBits(const View& view,
                                     const std::vector<std::array<float, 3>>& rays) {
  const SphereWorld w = worldOf(view);
  std::vector<uint32_t> bits;
  for (size_t first = 0; first < rays.size(); ++first) {
    const int count = 1 + int(first * 7 % MostPrimaryRays);
    float W[MostPrimaryRays][3];
    RayColor colours[MostPrimaryRays];
    for (int j = 0; j < count; ++j)
      std::memcpy(W[j], rays[(first + j) % rays.size()].data(), sizeof W[j]);
    w.steps->tracePrimaryRays(w, W, count, colours);
    for (int j = 0; j < count; ++j) bitsOf(colours[j], bits);
  }
  return bits;
}

void tracePrimaryRays() {
  const auto rays = directions(101);
  for (const View& view : Views) expectSameAtEveryLevel([&] { return primaryRayBits(view, rays); });
  expectSameAtEveryLevel([&] {
    return primaryRayBits({{25, -15, 25}, {-20, -60, 5}, false}, rays);
  });
  // Straight down past the ball at the origin (radius 7) from x = 7: the discriminant is
  // exactly 0 at distance 20; then with twins of it hit at exactly the same distance (the
  // later wins from the eye); then between the two mirror balls on their axis, four
  // bounces deep.
  const std::vector<std::array<float, 3>> down = {{0, 1, 0}};
  const struct {
    View view;
    std::vector<std::array<float, 3>> rays;
  } edges[] = {
      {{{7, -20, 0}, {0, -30, 10}, false}, down},
      {{{1, -30, 0}, {0, -20, 0}, true}, down},
      {{{0, -20, 0}, {5, -20, 0}, false}, down},
      // Rays exactly tangent to the top ball (radius 7 at y = -40) along each axis, from a
      // point 7 off its centre line, with one straight through it in the other lanes.
      {{{7, -60, 0}, {0, -20, 0}, false}, {{0, 1, 0}, {-0.6f, 0.8f, 0}}},
      {{{7, -40, 30}, {0, -20, 0}, false}, {{0, 0, -1}, {0, -0.6f, -0.8f}}},
  };
  for (const auto& e : edges)
    expectSameAtEveryLevel([&] { return primaryRayBits(e.view, e.rays); });
}

// Samples stored all over a grid of random words (any age, colour bits in every byte);
// the splats reach the picture's edge rows and columns.
void splat() {
  expectSameAtEveryLevel([] {
    SphereScene scene;
    EXPECT_TRUE(initSphereScene(scene));
    Rng random{99};
    const auto next = [&] { return random.state = random.state * 1664525u + 1013904223u; };
    for (int i = 0; i < GridWords; ++i) scene.grid.words[i] = next();
    for (int n = 0; n < 2000; ++n) {
      const int x = n % 7 == 0 ? 3 + n % 2 * 153 : 3 + int(next() >> 8) % 154;
      const int y = n % 5 == 0 ? 5 + n % 2 * 189 : 5 + int(next() >> 8) % 190;
      storeSample(scene, x, y, next() & 0x00FEFEFE);
    }
    std::vector<uint32_t> out(scene.grid.words.get(), scene.grid.words.get() + GridWords);
    for (const auto& row : scene.blocks.block)
      for (const BlockStat& b : row)
        out.insert(out.end(), {uint32_t(b.errorSum), uint32_t(b.errorCount)});
    return out;
  });
}

// Every grid word random, the spare cells and the rows above and below the picture
// included, through two frames.
void showAndRelaxRows() {
  expectSameAtEveryLevel([] {
    SphereScene scene;
    EXPECT_TRUE(initSphereScene(scene));
    uint32_t state = 7;
    for (int i = 0; i < GridWords; ++i)
      scene.grid.words[i] = state = state * 1664525u + 1013904223u;
    std::vector<uint32_t> screen(320 * 200, 0xDEADBEEF);
    for (int frame = 0; frame < 2; ++frame) postProcessFrame(scene, screen.data());
    screen.insert(screen.end(), scene.grid.words.get(), scene.grid.words.get() + GridWords);
    return screen;
  });
}

const EntryCheck SphereChecks[] = {
    {"nearestFromEye", nearestFromEye},
    {"nearestFrom", nearestFrom},
    {"shadowed", shadowed},
    {"addGlow", addGlow},
    {"tracePrimaryRays", tracePrimaryRays},
    {"splat", splat},
    {"showAndRelaxRows", showAndRelaxRows},
};

TEST(SphereSteps, EveryEntryGivesThePortableResultsAtEveryLevel) {
  walkEveryEntry<SphereSteps>(SphereChecks);
}
}  // namespace
