#pragma once
// The closing scene: four circling lens flares over the fading pictures.
#include <cstdint>

#include "driver/pictures.h"
#include "pixel/glow_sprites.h"

struct FinaleScene {
  // Per-frame tables (FinalePalette, HalfGreyTable) live here.
};

// One finale frame with argument u.
void drawFinale(FinaleScene& scene, Lighting& lighting, const Pictures& pictures,
                uint32_t* screen, float u);
