#pragma once
// PackedColor: three 10-bit fields (blue bits 0-9, green 10-19, red 20-29), each holding
// 0..255, so that four values (plus a little noise) sum inside their fields and are
// averaged with one addition, one shift and one mask.
#include <cstdint>

using PackedColor = uint32_t;

constexpr uint32_t PackedColorMask = 0x0FF3FCFF;

// ((a + 3b + n) >> 2) & mask: a field sum of 1,024 or more carries into the next field.
inline PackedColor packedAverage(PackedColor a, PackedColor b, PackedColor n) {
  return ((a + 3u * b + n) >> 2) & PackedColorMask;
}
