#pragma once
// Small helpers shared by the title tests.
#include <memory>

#include "driver/random15.h"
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

constexpr PackedColor packed(uint32_t red, uint32_t green, uint32_t blue) {
  return red << 20 | green << 10 | blue;
}
