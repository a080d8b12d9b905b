/*
 * Fetches one block's texels between the renderers' vector passes.
 */
#include "scenes/tunnel/tunnel_block_texels.h"

__attribute__((noinline)) void fetchBlockTexels(uint8_t* texels, const uint16_t* index,
                                                const uint8_t* texture) {
#pragma GCC unroll 16
  // A 16-bit index ends at 65,535, the 64 KB texture's last byte.
  for (int i = 0; i < BlockPixels; ++i) texels[i] = texture[index[i]];
}
