#pragma once
// The tunnel's steps that have vector fast paths, as one table: the portable functions by
// default, replaced by each instruction set's init function where it has a faster one with
// the same results. tunnel_steps.cpp fills it for the level in use (pixel/simd_level.h).
#include <cstdint>

#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"
#include "scenes/tunnel/tunnel_blocks.h"
#include "scenes/tunnel/tunnel_grid.h"
#include "scenes/tunnel/tunnel_trace_chunk.h"

// The portable entries. The grid's trace, a chunk at a time (tunnel_tracer.cpp): the ray
// through each point and the plain tube's wall; the bulged wall from the sines of the
// first hit's angle and depth in waves; the record of each point that hits the wall.
void firstWallsPortable(const TraceCamera& c, ChunkRays& r);
void bulgedWallsPortable(const TraceCamera& c, ChunkRays& r);
void recordsPortable(const TraceCamera& c, ChunkRays& r);
// convertTunnelLight (tunnel_lights.cpp) and renderTunnelBlocks (tunnel_renderer.cpp).
void convertLightPortable(Lighting& lighting, BlockLightMask& mask);
void renderBlocksPortable(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                          const TunnelGrid& grid, const BlockLightMask& mask);

struct TunnelSteps {
  void (*firstWalls)(const TraceCamera& c, ChunkRays& r) = firstWallsPortable;
  void (*bulgedWalls)(const TraceCamera& c, ChunkRays& r) = bulgedWallsPortable;
  void (*records)(const TraceCamera& c, ChunkRays& r) = recordsPortable;
  void (*convertLight)(Lighting& lighting, BlockLightMask& mask) = convertLightPortable;
  void (*renderBlocks)(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                       const TunnelGrid& grid, const BlockLightMask& mask) = renderBlocksPortable;
};

// The table for the level in use.
const TunnelSteps& tunnelSteps();

// The table for a level: the portable entries, then each instruction set's up to it.
void fillTunnelSteps(TunnelSteps& steps, SimdLevel level);

// Each instruction set's entries (defined only in the builds that have it: TARN_SIMD128,
// TARN_X86_SIMD).
void initTunnelStepsSimd128(TunnelSteps& steps);
void initTunnelStepsAvx2(TunnelSteps& steps);
void initTunnelStepsAvx512(TunnelSteps& steps);
