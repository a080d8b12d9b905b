#pragma once
// Vector fast paths of renderTunnelBlocks: the same pixels and the same zeroed light cells
// as the portable loop.
#include <cstdint>

#include "pixel/light_buffer.h"
#include "pixel/simd_level.h"
#include "scenes/tunnel/tunnel_blocks.h"
#include "scenes/tunnel/tunnel_grid.h"

#if TARN_X86_SIMD
void renderTunnelBlocksAvx512(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                              const TunnelGrid& grid, const BlockLightMask& mask);
void renderTunnelBlocksAvx2(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                            const TunnelGrid& grid, const BlockLightMask& mask);
#endif
