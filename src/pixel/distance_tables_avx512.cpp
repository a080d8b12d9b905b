// The AVX-512 entry that fills the distance tables, sixteen entries a step, with the byte
// copies the AVX-512 splat reads.
#include <new>

#include "pixel/pixel_vector_steps.h"
#include "pixel/simd_intrinsics.h"

#if TARN_X86_SIMD
namespace {
// The same values table by table: table (py, px) holds row a = 4 row + 2 py + 1 and
// column b = 4 column + 2 px + 1, so each row's 320 entries are consecutive sample
// points, sixteen at a time, with the portable loop's operations in each lane
// (0.4406181814 times the root of dy dy + dx dx, truncated). The byte copies (if
// allocated) take the entries clamped to 255.
TARN_AVX512 void fillTables(DistanceTables& distance) {
  constexpr int Rows = DistanceTables::Rows, Columns = DistanceTables::Columns;
  static_assert(Columns % 16 == 0, "whole vectors");
  const __m512d scale = _mm512_set1_pd(0.4406181814);
  for (int py = 0; py < 2; ++py)
    for (int px = 0; px < 2; ++px) {
      int32_t* table = distance.tables[py * 2 + px].data();
      uint8_t* bytes = distance.byteTables[py * 2 + px].data();  // null if not allocated
      alignas(64) double dxSquared[Columns];
      for (int column = 0; column < Columns; ++column) {
        const double dx = 4 * column + 2 * px + 1 - 640;
        dxSquared[column] = dx * dx;
      }
      for (int row = 0; row < Rows; ++row) {
        const double dy = 4 * row + 2 * py + 1 - 400;
        const __m512d dySquared = _mm512_set1_pd(dy * dy);
        for (int column = 0; column < Columns; column += 16) {
          __m256i half[2];
          for (int h = 0; h < 2; ++h) {
            const __m512d sum =
                _mm512_add_pd(dySquared, _mm512_load_pd(dxSquared + column + 8 * h));
            half[h] = _mm512_cvttpd_epi32(_mm512_mul_pd(scale, _mm512_sqrt_pd(sum)));
          }
          const __m512i index = _mm512_inserti64x4(_mm512_castsi256_si512(half[0]), half[1], 1);
          _mm512_storeu_si512(table + row * Columns + column, index);
          if (bytes)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + row * Columns + column),
                             _mm512_cvtusepi32_epi8(index));
        }
      }
    }
}
}  // namespace

namespace pixel_avx512 {
void fillDistanceTables(DistanceTables& distance) {
  try {
    for (auto& bytes : distance.byteTables)
      bytes.resize(DistanceTables::Rows * DistanceTables::Columns);
  } catch (const std::bad_alloc&) {
    // The splat then takes the portable path, which reads only the full tables.
    for (auto& bytes : distance.byteTables) std::vector<uint8_t>().swap(bytes);
  }
  fillTables(distance);
}
}  // namespace pixel_avx512
#endif
