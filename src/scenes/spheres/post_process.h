#pragma once
// The sphere scene's last step each frame: block errors for the next frame's sampling,
// the screen at double width from the smoothed grid, one relaxation of the smoothed grid
// toward its samples, and the ageing of every sample.
#include <cstdint>

#include "scenes/spheres/sphere_scene.h"

// blockError = errorSum / errorCount (0 for no count); then counts above 50 halve both.
void updateBlockErrors(BlockStats& stats);

// Per colour byte: 3 * floor(A / 4) + floor(s / 4), A the sum of the quartered
// neighbours. Byte 3 of the result carries no colour.
inline uint32_t relaxedSmooth(uint32_t below, uint32_t left, uint32_t right, uint32_t above,
                              uint32_t sample) {
  const uint32_t quarters = (below >> 2 & 0x3f3f3f3f) + (left >> 2 & 0x3f3f3f3f) +
                            (right >> 2 & 0x3f3f3f3f) + (above >> 2 & 0x3f3f3f3f);
  return ((quarters & 0xfcfcfcfc) * 3 + (sample & 0xfcfcfcfc)) >> 2;
}

// Per colour byte: floor(a / 2) + floor(b / 2).
inline uint32_t halfSum(uint32_t a, uint32_t b) {
  return ((a & 0xfefefefe) + (b & 0xfefefefe)) >> 1;
}

// Block errors, screen rows 1..199 with the relaxation and the ageing, then
// scaleDivisor = 1.0. Screen row 0 is left as it is.
void postProcessFrame(SphereScene& scene, uint32_t* screen);
