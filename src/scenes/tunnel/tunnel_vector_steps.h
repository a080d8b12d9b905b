#pragma once
// The vector entries of TunnelSteps, one namespace per instruction set (only in the builds
// that have it). The light conversions work the standard light tables out rather than
// reading them and hand other tables to the portable entry.
#include "scenes/tunnel/tunnel_steps.h"

#if TARN_SIMD128
namespace tunnel_128 {
void convertLight(Lighting& lighting, BlockLightMask& mask);  // tunnel_light_lanes.cpp
}  // namespace tunnel_128
#endif

#if TARN_X86_SIMD
namespace tunnel_avx512 {
void firstWalls(const TraceCamera& c, ChunkRays& r);          // tunnel_tracer_avx512.cpp
void bulgedWalls(const TraceCamera& c, ChunkRays& r);         // the same
void records(const TraceCamera& c, ChunkRays& r);             // the same
void convertLight(Lighting& lighting, BlockLightMask& mask);  // tunnel_light_lanes.cpp
void renderBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                  const TunnelGrid& grid, const BlockLightMask& mask);  // tunnel_blocks_avx512.cpp
}  // namespace tunnel_avx512

namespace tunnel_avx2 {
void convertLight(Lighting& lighting, BlockLightMask& mask);  // tunnel_light_lanes.cpp
void renderBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                  const TunnelGrid& grid, const BlockLightMask& mask);  // tunnel_blocks_avx2.cpp
}  // namespace tunnel_avx2
#endif
