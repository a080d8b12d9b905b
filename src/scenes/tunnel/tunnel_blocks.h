#pragma once
// The block layout the tunnel's renderer and its fast paths share: 25 rows of 40 blocks of
// 8x8 pixels, the shade table the texels are coloured through, the per-block light mask,
// and the small integer rules every renderer of the blocks applies alike.
#include <array>
#include <cstdint>

constexpr int TunnelBlockRows = 25;
constexpr int TunnelBlockColumns = 40;
constexpr int ShadeLevels = 32;

// 32 levels of 256 screen colours (level L, texel p at L * 256 + p); bits 8 and 16 of
// every entry are clear.
using ShadeTable = std::array<uint32_t, ShadeLevels * 256>;

// One value per block, block row after block row: at least every channel of the block's
// 16 converted light cells (0..127).
using BlockLightMask = std::array<uint32_t, TunnelBlockRows * TunnelBlockColumns>;

// n brought into -4,096..4,095 (wrap13) or -512..511 (wrap10) by a multiple of the span:
// v differences taken the short way around the texture's height.
inline int32_t wrap13(int32_t n) {
  return static_cast<int32_t>((static_cast<uint32_t>(n) + 4096u) & 8191u) - 4096;
}
inline int32_t wrap10(int32_t n) {
  return static_cast<int32_t>((static_cast<uint32_t>(n) + 512u) & 1023u) - 512;
}

// A block takes the unclamped path when 2 M + shade of its top-left corner is below 256:
// its light plus its brightest base colour then cannot overflow at that corner.
inline bool blockTakesFastPath(uint32_t mask, int32_t topLeftShade) {
  return int64_t(mask) * 128 < 16384 - int64_t(topLeftShade) * 64;
}
