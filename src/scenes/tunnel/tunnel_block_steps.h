#pragma once
// The integer steps that interpolate one 8x8 block from its four grid corners, shared by
// the portable renderer and its vector fast paths.
#include <cstdint>

#include "scenes/tunnel/tunnel_blocks.h"
#include "scenes/tunnel/tunnel_grid.h"

// A block's corner values and integer steps. U and V are 16-bit texel coordinates with 8
// fractional bits, held in 32-bit words whose low 16 bits are all that is ever read, so
// they wrap modulo 65,536 with defined unsigned arithmetic; S is the brightness with 6
// fractional bits, its level in bits 8-12.
struct BlockSteps {
  uint32_t U0, V0;
  int32_t S0;
  uint32_t dU, dV, eU, eV, ddU, ddV;  // per pixel / per pixel row / per two pixel rows
  int32_t dS, eS, ddS;                // per two pixels / per two rows / per two rows
};

inline BlockSteps blockSteps(const GridPoint& tl, const GridPoint& tr, const GridPoint& bl,
                             const GridPoint& br) {
  const auto u = [](const GridPoint& p) { return static_cast<uint32_t>(p.u); };
  const auto v = [](const GridPoint& p) { return static_cast<uint32_t>(p.v); };
  BlockSteps s;
  s.U0 = u(tl) * 64;
  s.V0 = v(tl) * 64;
  s.S0 = tl.shade * 64;
  s.dU = 8 * (u(tr) - u(tl));
  s.dV = static_cast<uint32_t>(wrap13(static_cast<int32_t>(8 * (v(tr) - v(tl)))));
  s.dS = 16 * (tr.shade - tl.shade);
  s.eU = 8 * (u(bl) - u(tl));
  s.eV = static_cast<uint32_t>(wrap13(static_cast<int32_t>(8 * (v(bl) - v(tl)))));
  s.eS = 16 * (bl.shade - tl.shade);
  s.ddU = 2 * (u(br) - u(bl) - u(tr) + u(tl));
  s.ddV = 2 * static_cast<uint32_t>(wrap10(static_cast<int32_t>(v(br) - v(bl) - v(tr) + v(tl))));
  s.ddS = 4 * (br.shade - bl.shade - tr.shade + tl.shade);
  return s;
}
