#pragma once
// The opening scene: a warp-feedback field with fading logo and credit pictures.
#include <cstdint>

#include "driver/pictures.h"
#include "driver/random15.h"

struct TitleScene {
  // The scene's persistent state (warp table, feedback field, noise, ...) lives here.
};

// Start-up: the warp table.
void buildWarpTable(TitleScene& scene);

// One title frame at song time t with brightness b, drawn into the 320x200 screen.
void drawTitle(TitleScene& scene, const Pictures& pictures, Random15& random, uint32_t* screen,
               float t, float b);
