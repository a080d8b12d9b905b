// The finale's AVX-512 entries (VBMI byte permutes): the light worked out from the
// standard light tables, and the composition with byte-plane look-ups.
#include "scenes/finale/finale_vector_steps.h"

#if TARN_X86_SIMD
#include "pixel/simd_intrinsics.h"
#include "scenes/finale/finale_tables.h"

namespace {
constexpr int Width = PictureWidth;

// A 256-entry colour table as three byte planes (blue, green, red), each in four registers
// of 64 entries; the top bytes are zero in carry-guarded colours.
struct BytePlanes {
  __m512i plane[3][4];
};

TARN_AVX512 BytePlanes splitTable(const uint32_t* table) {
  alignas(64) uint8_t bytes[3][256];
  for (int i = 0; i < 256; i += 16) {
    const __m512i v = _mm512_loadu_si512(table + i);
    for (int p = 0; p < 3; ++p)
      _mm_store_si128(reinterpret_cast<__m128i*>(&bytes[p][i]),
                      _mm512_cvtepi32_epi8(_mm512_srli_epi32(v, 8 * p)));
  }
  BytePlanes planes;
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 4; ++q) planes.plane[p][q] = _mm512_load_si512(&bytes[p][64 * q]);
  return planes;
}

// The unpacks below leave pixel 16q + 4l + d of a 64-pixel run in dword d of 128-bit lane
// l of result q when byte j of lane l holds pixel 16(j / 4) + 4l + j % 4; this order of the
// indices makes the four results come out in screen order.
TARN_AVX512 __m512i unpackOrder() {
  alignas(64) uint8_t order[64];
  for (int l = 0; l < 4; ++l)
    for (int j = 0; j < 16; ++j) order[16 * l + j] = uint8_t(16 * (j / 4) + 4 * l + j % 4);
  return _mm512_load_si512(order);
}

// The blue, green and red bytes of table[index] for 64 indices.
TARN_AVX512 inline void channels(__m512i index, const BytePlanes& t, __m512i channel[3]) {
  const __mmask64 high = _mm512_movepi8_mask(index);  // entries 128..255
  for (int p = 0; p < 3; ++p) {
    const __m512i low = _mm512_permutex2var_epi8(t.plane[p][0], index, t.plane[p][1]);
    const __m512i upper = _mm512_permutex2var_epi8(t.plane[p][2], index, t.plane[p][3]);
    channel[p] = _mm512_mask_blend_epi8(high, low, upper);
  }
}

// The colours of 64 pixels (in unpackOrder) from their channel bytes, 16 in each of out[0..3].
TARN_AVX512 inline void colorsOf(const __m512i channel[3], __m512i out[4]) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i blueGreenLow = _mm512_unpacklo_epi8(channel[0], channel[1]);
  const __m512i blueGreenHigh = _mm512_unpackhi_epi8(channel[0], channel[1]);
  const __m512i redLow = _mm512_unpacklo_epi8(channel[2], zero);
  const __m512i redHigh = _mm512_unpackhi_epi8(channel[2], zero);
  out[0] = _mm512_unpacklo_epi16(blueGreenLow, redLow);
  out[1] = _mm512_unpackhi_epi16(blueGreenLow, redLow);
  out[2] = _mm512_unpacklo_epi16(blueGreenHigh, redHigh);
  out[3] = _mm512_unpackhi_epi16(blueGreenHigh, redHigh);
}

// Whether no channel of the table exceeds 128: adding a half grey (at most 127) then
// carries out of no byte.
TARN_AVX512 bool channelsAtMost128(const BytePlanes& t) {
  __m512i most = _mm512_setzero_si512();
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 4; ++q) most = _mm512_max_epu8(most, t.plane[p][q]);
  return _mm512_cmpgt_epu8_mask(most, _mm512_set1_epi8(char(128))) == 0;
}

// The portable saturate, lane by lane. A red carry (bit 24) sets the bit the green test
// reads and so on down, so the highest carry decides the fill: 24 bits for red's, 16 for
// green's, 8 for blue's. The carries weighted 1, 2 and 4 (two multiply-adds) index it.
TARN_AVX512 inline __m512i saturate(__m512i sum) {
  const __m512i carries = _mm512_and_si512(sum, _mm512_set1_epi32(0x01010100));
  const __m512i code = _mm512_madd_epi16(
      _mm512_maddubs_epi16(carries, _mm512_set1_epi32(0x04020100)), _mm512_set1_epi32(0x00010001));
  const __m512i fills = _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                         0xFFFFFF, 0xFFFF, 0xFFFF, 0xFF, 0);
  return _mm512_or_si512(sum, _mm512_permutexvar_epi32(code, fills));
}

// Which grey picture is added: none, one looked up in a table, or the grey of level i / 2
// (the table buildHalfGreyTable makes) added to palette bytes of at most 128, so that no
// channel byte of the sum carries.
enum class Grey { None, Table, Halves };

// The picture colours of 64 pixels starting at index.
template <Grey G>
TARN_AVX512 inline void pictureColors(const Pictures& pictures, int index, __m512i order,
                                      const BytePlanes& palette, const BytePlanes& grey,
                                      __m512i out[4]) {
  __m512i channel[3];
  channels(_mm512_permutexvar_epi8(order, _mm512_loadu_si512(&pictures.naamake2[index])), palette,
           channel);
  const __m512i greyIndex =
      _mm512_permutexvar_epi8(order, _mm512_loadu_si512(&pictures.joulua[index]));
  if (G == Grey::Halves) {
    // Blue i / 2, green and red the same without their lowest bit.
    const __m512i halves = _mm512_srli_epi16(greyIndex, 1);
    const __m512i guarded = _mm512_and_si512(halves, _mm512_set1_epi8(0x7E));
    channel[0] = _mm512_add_epi8(channel[0], _mm512_and_si512(halves, _mm512_set1_epi8(0x7F)));
    channel[1] = _mm512_add_epi8(channel[1], guarded);
    channel[2] = _mm512_add_epi8(channel[2], guarded);
  }
  colorsOf(channel, out);
  if (G != Grey::Table) return;
  __m512i greys[4];
  channels(greyIndex, grey, channel);
  colorsOf(channel, greys);
  for (int q = 0; q < 4; ++q) out[q] = _mm512_add_epi32(out[q], greys[q]);
}

template <Grey G>
TARN_AVX512 void composeRows(LightBuffer& light, const BytePlanes& palette, const BytePlanes& grey,
                             const Pictures& pictures, uint32_t* screen) {
  const __m512i order = unpackOrder();
  // Pixel pairs (2c, 2c + 1) from the lanes c of a and b: the low and high 8 cells.
  const __m512i pairsLow = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
  const __m512i pairsHigh =
      _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    const LightCell* below = &light.at(r + 1, 0);  // row 100 reads zero
    const int top = 2 * r * Width;
    for (int c0 = 0; c0 < LightBuffer::UsedColumns; c0 += 32) {
      // The top line adds cell c to itself and to its right neighbour, the bottom line
      // adds the cells below those; column 160 reads zero.
      for (int line = 0; line < 2; ++line) {
        const LightCell* other = line ? below : row;
        const int index = top + line * Width + 2 * c0;
        __m512i colors[4];
        pictureColors<G>(pictures, index, order, palette, grey, colors);
        __m512i sums[4];
        for (int h = 0; h < 2; ++h) {
          const int c = c0 + 16 * h;
          const __m512i L = _mm512_loadu_si512(row + c);
          const __m512i even = _mm512_add_epi32(L, _mm512_loadu_si512(other + c));
          const __m512i odd = _mm512_add_epi32(L, _mm512_loadu_si512(other + c + 1));
          sums[2 * h] =
              _mm512_add_epi32(colors[2 * h], _mm512_permutex2var_epi32(even, pairsLow, odd));
          sums[2 * h + 1] =
              _mm512_add_epi32(colors[2 * h + 1], _mm512_permutex2var_epi32(even, pairsHigh, odd));
        }
        // Carries are rare (17 of the 4,000 runs of 16 at the fade's peak, near the flares'
        // cores), so the four runs are saturated only when one of them has a carry.
        const __m512i anyBits =
            _mm512_or_si512(_mm512_or_si512(sums[0], sums[1]), _mm512_or_si512(sums[2], sums[3]));
        if (_mm512_test_epi32_mask(anyBits, _mm512_set1_epi32(0x01010100)))
          for (int q = 0; q < 4; ++q) sums[q] = saturate(sums[q]);
        for (int q = 0; q < 4; ++q) _mm512_storeu_si512(screen + index + 16 * q, sums[q]);
      }
      // Row r is read by no later run; cell c0 + 32 is still to be read as a right neighbour.
      _mm512_storeu_si512(row + c0, _mm512_setzero_si512());
      _mm512_storeu_si512(row + c0 + 16, _mm512_setzero_si512());
    }
  }
}

}  // namespace

namespace finale_avx512 {
TARN_AVX512 void convertLight(Lighting& lighting) {
  LightBuffer& light = lighting.buffer;
  const __m512i fieldMask = _mm512_set1_epi32(0x1FF);
  const __m512i blueRedShifts = _mm512_set1_epi32((7 << 16) | 1);  // blue >> 1, red >> 23
  const __m512i blueRedMask = _mm512_set1_epi32(static_cast<int>(0xFFFF01FFu));
  const __m512i brightest = _mm512_set1_epi16(127 + 4), offset = _mm512_set1_epi16(4);
  const __m512i guard = _mm512_set1_epi32(CarryGuard);
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    for (int c = 0; c < LightBuffer::UsedColumns; c += 16) {
      const __m512i cell = _mm512_loadu_si512(row + c);
      // Blue's field in the low 16 bits and red's in the high; green's alone in the low.
      __m512i blueRed = _mm512_and_si512(_mm512_srlv_epi16(cell, blueRedShifts), blueRedMask);
      __m512i green = _mm512_and_si512(_mm512_srli_epi32(cell, 12), fieldMask);
      blueRed = _mm512_subs_epu16(_mm512_min_epu16(blueRed, brightest), offset);
      green = _mm512_subs_epu16(_mm512_min_epu16(green, brightest), offset);
      // (blueRed | green << 8) & guard: the levels occupy separate bits.
      _mm512_storeu_si512(
          row + c, _mm512_ternarylogic_epi32(blueRed, _mm512_slli_epi32(green, 8), guard, 0xA8));
    }
  }
}

TARN_AVX512 void compose(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                         bool withGrey, uint32_t* screen) {
  const BytePlanes palette = splitTable(scene.finalePalette.data());
  if (!withGrey)
    composeRows<Grey::None>(light, palette, palette, pictures, screen);
  else if (holdsHalfGreys(scene) && channelsAtMost128(palette))
    composeRows<Grey::Halves>(light, palette, palette, pictures, screen);
  else
    composeRows<Grey::Table>(light, palette, splitTable(scene.halfGreyTable.data()), pictures,
                             screen);
}
}  // namespace finale_avx512
#endif
