#pragma once
// Vector fast path of convertTunnelLight: the same converted cells and block masks.
#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"
#include "scenes/tunnel/tunnel_renderer.h"

#if TARN_X86_SIMD
void convertTunnelLightAvx512(Lighting& lighting, BlockLightMask& mask);
#endif
