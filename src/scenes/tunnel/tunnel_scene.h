#pragma once
// The tunnel: a camera flies along a textured tube lit by coloured glows.
#include <cstdint>

#include "driver/pictures.h"
#include "pixel/glow_sprites.h"

struct TunnelScene {
  // The scene's state (shade table, grid, block light mask, camera, ...) lives here.
};

// Start-up: the shade table, from the palette of "tu_uhh.tga".
void buildTunnelTables(TunnelScene& scene, const Pictures& pictures);

// One tunnel frame at scene time x (song time - 8).
void tunnelFrame(TunnelScene& scene, Lighting& lighting, const Pictures& pictures,
                 uint32_t* screen, float x);
