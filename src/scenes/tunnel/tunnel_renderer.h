#pragma once
// The block texture renderer: fills the 320x200 screen in 25 rows of 40 blocks of 8x8
// pixels, interpolating each block's four tunnel grid corners in 16-bit fixed point,
// colouring texels through the ShadeTable and adding the converted LightBuffer, enlarged
// twice. It leaves the LightBuffer's used cells zero for the next frame's glows.
#include <cstdint>

#include "pixel/light_buffer.h"
#include "scenes/tunnel/tunnel_blocks.h"
#include "scenes/tunnel/tunnel_grid.h"

// Draws all 64,000 pixels of screen (rows of 320 words) and zeroes the LightBuffer cells
// of rows 0..99 and columns 0..159. light must already hold converted cells.
void renderTunnelBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                        const TunnelGrid& grid, const BlockLightMask& mask);
