// The finale's 128-bit entries (SSE4.1, or WebAssembly SIMD, over pixel/int_lanes_128.h):
// the light worked out from the standard light tables, and the composition four pixels to a
// vector, the rare carries saturated lane by lane as the portable code does.
#include "scenes/finale/finale_vector_steps.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#include "scenes/finale/finale_tables.h"

namespace finale_128 {
#include "pixel/int_lanes_128.h"

namespace {
constexpr int Width = PictureWidth;
constexpr uint32_t Carries = 0x01010100;

// clamp(field - 4, 0, 127), the light tables' level of a 9-bit field.
TARN_LANES Ints lightLevel(Ints field) {
  return lower(higher(minus(field, splat(4)), noInts()), splat(127));
}

// Sums of guarded colours carry into bits 24, 16 and 8; each fill sets the bit tested next.
inline uint32_t saturated(uint32_t sum) {
  if (sum & 0x1000000u) sum |= 0xFF0000u;
  if (sum & 0x10000u) sum |= 0x00FF00u;
  if (sum & 0x100u) sum |= 0x0000FFu;
  return sum;
}

TARN_LANES void storeSaturated(uint32_t* out, Ints sum) {
  storeInts(out, sum);
  for (int k = 0; k < IntWidth; ++k) out[k] = saturated(out[k]);
}

enum class Grey { None, Table, Halves };

// table[picture[index + k]] for k = 0..3, by scalar loads.
TARN_LANES Ints lookUp(const std::array<uint32_t, 256>& table, const Picture& picture, int index) {
  const uint8_t* p = &picture[index];
  return intsOf(table[p[0]], table[p[1]], table[p[2]], table[p[3]]);
}

// The picture colours of 4 pixels starting at index.
template <Grey G>
TARN_LANES Ints pictureColors(const FinaleScene& scene, const Pictures& pictures, int index) {
  const Ints color = lookUp(scene.finalePalette, pictures.naamake2, index);
  if (G == Grey::None) return color;
  if (G == Grey::Table) return plus(color, lookUp(scene.halfGreyTable, pictures.joulua, index));
  const Ints half = shiftedRight<1>(widenedBytes(&pictures.joulua[index]));
  const Ints grey = orBits(orBits(half, shiftedLeft<8>(half)), shiftedLeft<16>(half));
  return plus(color, andBits(grey, splat(CarryGuard)));
}

template <Grey G>
TARN_LANES_TARGET void composeRows(LightBuffer& light, const FinaleScene& scene,
                                   const Pictures& pictures, uint32_t* screen) {
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    const LightCell* below = &light.at(r + 1, 0);  // row 100 reads zero
    const int top = 2 * r * Width;
    for (int c = 0; c < LightBuffer::UsedColumns; c += IntWidth) {
      // The top line adds cell c to itself and to its right neighbour, the bottom line
      // adds the cells below those; column 160 reads zero.
      const Ints L = loadInts(row + c);
      for (int line = 0; line < 2; ++line) {
        const LightCell* other = line ? below : row;
        const int index = top + line * Width + 2 * c;
        const Ints even = plus(L, loadInts(other + c));
        const Ints odd = plus(L, loadInts(other + c + 1));
        const Ints sum0 = plus(pictureColors<G>(scene, pictures, index), interleavedLow(even, odd));
        const Ints sum1 =
            plus(pictureColors<G>(scene, pictures, index + 4), interleavedHigh(even, odd));
        if (allZero(andBits(orBits(sum0, sum1), splat(Carries)))) {
          storeInts(screen + index, sum0);
          storeInts(screen + index + 4, sum1);
        } else {  // rare
          storeSaturated(screen + index, sum0);
          storeSaturated(screen + index + 4, sum1);
        }
      }
      // Row r is read by no later step; cell c + 4 is still to be read as a right neighbour.
      storeInts(row + c, noInts());
    }
  }
}
}  // namespace

TARN_LANES_TARGET void convertLight(Lighting& lighting) {
  LightBuffer& light = lighting.buffer;
  const Ints fieldMask = splat(0x1FF), guard = splat(int32_t(CarryGuard));
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    for (int c = 0; c < LightBuffer::UsedColumns; c += IntWidth) {
      const Ints cell = loadInts(row + c);
      const Ints red = lightLevel(shiftedRight<23>(cell));
      const Ints green = lightLevel(andBits(shiftedRight<12>(cell), fieldMask));
      const Ints blue = lightLevel(andBits(shiftedRight<1>(cell), fieldMask));
      const Ints color = orBits(orBits(shiftedLeft<16>(red), shiftedLeft<8>(green)), blue);
      storeInts(row + c, andBits(color, guard));
    }
  }
}

TARN_LANES_TARGET void compose(LightBuffer& light, const FinaleScene& scene,
                               const Pictures& pictures, bool withGrey, uint32_t* screen) {
  if (!withGrey)
    composeRows<Grey::None>(light, scene, pictures, screen);
  else if (holdsHalfGreys(scene))
    composeRows<Grey::Halves>(light, scene, pictures, screen);
  else
    composeRows<Grey::Table>(light, scene, pictures, screen);
}
}  // namespace finale_128
#endif
