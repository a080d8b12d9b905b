#include "scenes/tunnel/tunnel_renderer.h"

#include "base/screen.h"
#include "scenes/tunnel/tunnel_block_steps.h"
#include "scenes/tunnel/tunnel_steps.h"

namespace {

inline uint8_t texelAt(const uint8_t* texture, uint32_t U, uint32_t V) {
  return texture[(V & 0xFF00u) | ((U >> 8) & 0xFFu)];
}

// Saturates a sum of a guarded base colour and guarded light: a carry into bit 8, 16 or
// 24 fills the channel below it (blue to 255, green and red to 254 or 255).
inline uint32_t saturate(uint32_t c) {
  if (c & 0x100u) c |= 0xFFu;
  if (c & 0x10000u) c |= 0xFE00u;
  if (c & 0x1000000u) c |= 0xFE0000u;
  return c;
}

// Light of one pixel from its own cell la and the neighbour lb chosen by its position
// in the 2x2 group. The clamping path masks every sum but the doubled own cell, so that
// each addend keeps bits 8 and 16 clear.
template <bool Clamping>
inline uint32_t shadedPixel(uint32_t base, LightCell la, LightCell lb, bool ownCellTwice) {
  if (!Clamping) return base + la + lb;
  const uint32_t light = ownCellTwice ? la + lb : (la + lb) & CarryGuard;
  return saturate(base + light);
}

// The 64 pixels of one block, in four pairs of rows. cells points at the block's
// top-left light cell; a pair reads its own cell row and the one below, one cell past
// the block on the right.
template <bool Clamping>
void drawBlock(uint32_t* pixels, const LightCell* cells, const uint32_t* shades,
               const uint8_t* texture, const BlockSteps& s) {
  for (int k = 0; k < 4; ++k) {
    const uint32_t UL = s.U0 + 2 * k * s.eU, VL = s.V0 + 2 * k * s.eV;
    const uint32_t dUk = s.dU + k * s.ddU, dVk = s.dV + k * s.ddV;
    const int32_t SL = s.S0 + k * s.eS, dSk = s.dS + k * s.ddS;
    uint32_t* upper = pixels + 2 * k * ScreenWidth;
    uint32_t* lower = upper + ScreenWidth;
    const LightCell* own = cells + k * LightBuffer::Stride;
    const LightCell* below = own + LightBuffer::Stride;
    uint32_t U = UL, V = VL;
    int32_t S = SL;
    for (int m = 0; m < 4; ++m, S += dSk) {
      const uint32_t* level = shades + ((S >> 8) & 31) * 256;
      const LightCell la = own[m];
      for (int dx = 0; dx < 2; ++dx, U += dUk, V += dVk) {
        const int x = 2 * m + dx;
        const LightCell right = dx ? own[m + 1] : la;
        const LightCell lowerCell = below[m + dx];
        upper[x] = shadedPixel<Clamping>(level[texelAt(texture, U, V)], la, right, dx == 0);
        lower[x] = shadedPixel<Clamping>(level[texelAt(texture, U + s.eU, V + s.eV)], la, lowerCell,
                                         false);
      }
    }
  }
}

void clearBlockCells(LightCell* cells) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cells[r * LightBuffer::Stride + c] = 0;
}
}  // namespace

void renderTunnelBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                        const TunnelGrid& grid, const BlockLightMask& mask) {
  tunnelSteps().renderBlocks(screen, light, shades, grid, mask);
}

void renderBlocksPortable(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                          const TunnelGrid& grid, const BlockLightMask& mask) {
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    for (int bj = 0; bj < TunnelBlockColumns; ++bj) {
      const GridPoint* top = &grid[bi * TunnelGridColumns + bj];
      const GridPoint* bottom = top + TunnelGridColumns;
      const BlockSteps steps = blockSteps(top[0], top[1], bottom[0], bottom[1]);
      uint32_t* pixels = screen + 8 * bi * ScreenWidth + 8 * bj;
      LightCell* cells = &light.at(4 * bi, 4 * bj);
      if (blockTakesFastPath(mask[bi * TunnelBlockColumns + bj], top[0].shade))
        drawBlock<false>(pixels, cells, shades.data(), top[0].texture, steps);
      else
        drawBlock<true>(pixels, cells, shades.data(), top[0].texture, steps);
      // Neighbours to the left and above have read these cells already; the block to the
      // right and the one below read only their own.
      clearBlockCells(cells);
    }
  }
}
