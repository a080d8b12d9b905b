#pragma once
// The closing scene: four circling lens flares over the fading pictures.
#include <array>
#include <cstdint>

#include "base/pictures.h"
#include "pixel/glow_sprites.h"

struct FinaleScene {
  // Both rebuilt every frame; carry-guarded screen colours.
  std::array<uint32_t, 256> finalePalette{};  // FinalePalette: naamake2's palette at the fade level
  std::array<uint32_t, 256> halfGreyTable{};  // HalfGreyTable: grey of level i / 2
};

// One finale frame with argument u: draws all 320x200 pixels and leaves the used area
// of the LightBuffer zero.
void drawFinale(FinaleScene& scene, Lighting& lighting, const Pictures& pictures, uint32_t* screen,
                float u);
