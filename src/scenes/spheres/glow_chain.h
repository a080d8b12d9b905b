#pragma once
// The glow's colour chain for the vector paths, which compute the samples' factors in
// lanes: addGlow's additions over samples k = count down to 1, skipping those 500 or more
// from the light (bit k - 1 of nearLight clear), in the same order and operations.
#include "scenes/spheres/sphere_table.h"

inline void addGlowChain(const double* factor, unsigned nearLight, int count, double colour[3]) {
  double c0 = colour[0], c1 = colour[1], c2 = colour[2];
  for (int k = count; k >= 1; --k) {
    if (!(nearLight >> (k - 1) & 1)) continue;
    const double g = factor[k - 1];
    c0 = g * double(LightColor[0]) + 0.97 * c0;
    c1 = g * double(LightColor[1]) + 0.97 * c1;
    c2 = g * double(LightColor[2]) + 0.97 * c2;
  }
  colour[0] = c0, colour[1] = c1, colour[2] = c2;
}
