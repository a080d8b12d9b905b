#pragma once
// Vector fast paths of convertTunnelLight (the kernel in tunnel_light_kernel.h): the same
// converted cells and block masks. They work the standard light tables out rather than
// reading them, so they decline (return false, changing nothing) when lighting holds other
// tables.
#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"
#include "scenes/tunnel/tunnel_blocks.h"

#if TARN_X86_SIMD
namespace tunnel_light_avx512 {
bool convertTunnelLight(Lighting& lighting, BlockLightMask& mask);
}  // namespace tunnel_light_avx512

namespace tunnel_light_avx2 {
bool convertTunnelLight(Lighting& lighting, BlockLightMask& mask);
}  // namespace tunnel_light_avx2
#endif

#if TARN_SIMD128
namespace tunnel_light_128 {
bool convertTunnelLight(Lighting& lighting, BlockLightMask& mask);
}  // namespace tunnel_light_128
#endif
