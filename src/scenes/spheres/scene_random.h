#pragma once
// The sphere scene's own generator; nothing else draws from it, and it is never reseeded.
#include <cstdint>

struct SceneRandom {
  uint32_t state = 0;

  // An integer in 0..n-1, for n from 1 to 65,535.
  int next(int n) {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
  }
};
