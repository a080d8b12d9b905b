// The finale's AVX2 entries: the light worked out from the standard light tables, and
// the composition eight pixels a step.
#include "scenes/finale/finale_vector_steps.h"

#if TARN_X86_SIMD
#include "pixel/simd_intrinsics.h"
#include "scenes/finale/finale_tables.h"

namespace {
constexpr int Width = PictureWidth;

// clamp(field - 4, 0, 127), the light tables' level of a 9-bit field.
TARN_AVX2 inline __m256i lightLevel(__m256i field) {
  // Raising the field to 4 before subtracting keeps small values from wrapping below zero: 3 gives
  // 0, 100 gives 96 and 200 gives 127.
  const __m256i lowest = _mm256_set1_epi32(4);
  return _mm256_sub_epi32(
      _mm256_min_epu32(_mm256_max_epu32(field, lowest), _mm256_set1_epi32(127 + 4)), lowest);
}

// As the AVX-512 saturate: the carries weighted 1, 2 and 4 pick the fill.
TARN_AVX2 inline __m256i saturate(__m256i sum) {
  const __m256i carries = _mm256_and_si256(sum, _mm256_set1_epi32(0x01010100));
  // The first multiply-add leaves blue's carry times 1 in the low half of a lane and green's times
  // 2 plus red's times 4 in the high half; the second adds the halves. Green and blue carries
  // together give code 3, which selects the fill 0xFFFF.
  const __m256i code = _mm256_madd_epi16(
      _mm256_maddubs_epi16(carries, _mm256_set1_epi32(0x04020100)), _mm256_set1_epi32(0x00010001));
  const __m256i fills =
      _mm256_setr_epi32(0, 0xFF, 0xFFFF, 0xFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
  return _mm256_or_si256(sum, _mm256_permutevar8x32_epi32(fills, code));
}

TARN_AVX2 inline __m256i indices(const Picture& picture, int index) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&picture[index])));
}

// Table reads halfGreyTable; Halves computes the same greys from joulua's pixels and ignores the
// table, so it needs a scene whose table holds exactly those values.
enum class Grey { None, Table, Halves };

// table[picture[index + k]] for k = 0..7, by scalar loads (gathers are slower here).
TARN_AVX2 inline __m256i lookUp(const std::array<uint32_t, 256>& table, const Picture& picture,
                                int index) {
  const uint8_t* p = &picture[index];
  return _mm256_setr_epi32(int(table[p[0]]), int(table[p[1]]), int(table[p[2]]), int(table[p[3]]),
                           int(table[p[4]]), int(table[p[5]]), int(table[p[6]]), int(table[p[7]]));
}

// The picture colours of 8 pixels starting at index.
template <Grey G>
TARN_AVX2 inline __m256i pictureColors(const FinaleScene& scene, const Pictures& pictures,
                                       int index) {
  const __m256i color = lookUp(scene.finalePalette, pictures.naamake2, index);
  if (G == Grey::None) return color;
  if (G == Grey::Table)
    return _mm256_add_epi32(color, lookUp(scene.halfGreyTable, pictures.joulua, index));
  const __m256i half = _mm256_srli_epi32(indices(pictures.joulua, index), 1);
  const __m256i grey = _mm256_or_si256(_mm256_or_si256(half, _mm256_slli_epi32(half, 8)),
                                       _mm256_slli_epi32(half, 16));
  return _mm256_add_epi32(color, _mm256_and_si256(grey, _mm256_set1_epi32(CarryGuard)));
}

template <Grey G>
TARN_AVX2 void composeRows(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                           uint32_t* screen) {
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    const LightCell* below = &light.at(r + 1, 0);  // row 100 reads zero
    const int top = 2 * r * Width;
    for (int c = 0; c < LightBuffer::UsedColumns; c += 8) {
      // The top line adds cell c to itself and to its right neighbour, the bottom line
      // adds the cells below those; column 160 reads zero.
      for (int line = 0; line < 2; ++line) {
        const LightCell* other = line ? below : row;
        const int index = top + line * Width + 2 * c;
        const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c));
        const __m256i even =
            _mm256_add_epi32(L, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other + c)));
        const __m256i odd = _mm256_add_epi32(
            L, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other + c + 1)));
        const __m256i low = _mm256_unpacklo_epi32(even, odd);   // pixels 0-3 and 8-11
        const __m256i high = _mm256_unpackhi_epi32(even, odd);  // pixels 4-7 and 12-15
        __m256i sum0 = _mm256_add_epi32(pictureColors<G>(scene, pictures, index),
                                        _mm256_permute2x128_si256(low, high, 0x20));
        __m256i sum1 = _mm256_add_epi32(pictureColors<G>(scene, pictures, index + 8),
                                        _mm256_permute2x128_si256(low, high, 0x31));
        // Carries are rare: saturate only when one of the 16 pixels has one.
        if (!_mm256_testz_si256(_mm256_or_si256(sum0, sum1), _mm256_set1_epi32(0x01010100))) {
          sum0 = saturate(sum0);
          sum1 = saturate(sum1);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(screen + index), sum0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(screen + index + 8), sum1);
      }
      // Row r is read by no later step; cell c + 8 is still to be read as a right neighbour.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c), _mm256_setzero_si256());
    }
  }
}
}  // namespace

namespace finale_avx2 {
TARN_AVX2 void convertLight(Lighting& lighting) {
  LightBuffer& light = lighting.buffer;
  const __m256i fieldMask = _mm256_set1_epi32(0x1FF), guard = _mm256_set1_epi32(CarryGuard);
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    for (int c = 0; c < LightBuffer::UsedColumns; c += 8) {
      const __m256i cell = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c));
      const __m256i red = lightLevel(_mm256_srli_epi32(cell, 23));
      const __m256i green = lightLevel(_mm256_and_si256(_mm256_srli_epi32(cell, 12), fieldMask));
      const __m256i blue = lightLevel(_mm256_and_si256(_mm256_srli_epi32(cell, 1), fieldMask));
      const __m256i color = _mm256_or_si256(
          _mm256_or_si256(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)), blue);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c), _mm256_and_si256(color, guard));
    }
  }
}

TARN_AVX2 void compose(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                       bool withGrey, uint32_t* screen) {
  if (!withGrey)
    composeRows<Grey::None>(light, scene, pictures, screen);
  else if (holdsHalfGreys(scene))
    composeRows<Grey::Halves>(light, scene, pictures, screen);
  else
    composeRows<Grey::Table>(light, scene, pictures, screen);
}
}  // namespace finale_avx2
#endif
