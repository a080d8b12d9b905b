#pragma once
// Vector fast paths of convertTunnelLight: the same converted cells and block masks. They
// work the standard light tables out rather than reading them, so they decline (return
// false, changing nothing) when lighting holds other tables.
#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"
#include "scenes/tunnel/tunnel_renderer.h"

#if TARN_X86_SIMD
bool convertTunnelLightAvx512(Lighting& lighting, BlockLightMask& mask);
bool convertTunnelLightAvx2(Lighting& lighting, BlockLightMask& mask);
#endif
