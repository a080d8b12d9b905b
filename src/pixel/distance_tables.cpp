#include <algorithm>
#include <cmath>
#include <new>

#include "pixel/glow_sprites.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/simd_level.h"

namespace {
// The first and last of `count` positions whose index is at most v, for every v: the
// indices fall towards the centre and rise beyond it, so those positions are one run,
// which narrows as v falls.
template <typename Set>
void litRuns(const int32_t* index, int count, Set set) {
  int first = 0, last = count - 1;
  for (int v = DistanceTables::MaxIndex; v >= 0; --v) {
    while (first < count && index[first] > v) ++first;
    while (last >= 0 && index[last] > v) --last;
    set(v, first, last);
  }
}

// A row's least index is at the column nearest the centre (159 or 160, whichever the
// phase puts nearer), a column's at row 99 or 100: the index grows with the distance
// along a row or column.
void findLitBoxes(DistanceTables& distance) {
  constexpr int Rows = DistanceTables::Rows, Columns = DistanceTables::Columns;
  for (int t = 0; t < 4; ++t) {
    const int32_t* table = distance.tables[t].data();
    auto& boxes = distance.litBoxes[t];
    int32_t rowIndex[Rows], columnIndex[Columns];
    for (int row = 0; row < Rows; ++row)
      rowIndex[row] = std::min(table[row * Columns + 159], table[row * Columns + 160]);
    for (int column = 0; column < Columns; ++column)
      columnIndex[column] = std::min(table[99 * Columns + column], table[100 * Columns + column]);
    litRuns(rowIndex, Rows, [&boxes](int v, int first, int last) {
      boxes[v].firstRow = static_cast<int16_t>(first);
      boxes[v].lastRow = static_cast<int16_t>(last);
    });
    litRuns(columnIndex, Columns, [&boxes](int v, int first, int last) {
      boxes[v].firstColumn = static_cast<int16_t>(first);
      boxes[v].lastColumn = static_cast<int16_t>(last);
    });
  }
}
}  // namespace

#if TARN_X86_SIMD
// The same values table by table: table (py, px) holds row a = 4 row + 2 py + 1 and
// column b = 4 column + 2 px + 1, so each row's 320 entries are consecutive sample
// points, sixteen at a time, with the portable loop's operations in each lane
// (0.4406181814 times the root of dy dy + dx dx, truncated). The byte copies (if
// allocated) take the entries clamped to 255.
TARN_AVX512 void fillTablesAvx512(DistanceTables& distance) {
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
#endif

// Each half-pixel sample point (a, b), both odd, lands in the table of its phase
// (bit 1 of a and of b) at row a / 4, column b / 4; the value is the glow profile
// index for its distance from the screen centre (400, 640).
void buildDistanceTables(DistanceTables& distance) {
  try {
    for (auto& table : distance.tables)
      table.assign(DistanceTables::Rows * DistanceTables::Columns, 0);
  } catch (const std::bad_alloc&) {
    // Without the tables no glow can be drawn; splatGlow then draws nothing.
    for (auto& table : distance.tables) std::vector<int32_t>().swap(table);
    return;
  }
#if TARN_X86_SIMD
  try {
    for (auto& bytes : distance.byteTables)
      bytes.resize(DistanceTables::Rows * DistanceTables::Columns);
  } catch (const std::bad_alloc&) {
    // splatGlow then takes the portable path, which reads only the full tables.
    for (auto& bytes : distance.byteTables) std::vector<uint8_t>().swap(bytes);
  }
  if (simdLevel() == SimdLevel::Avx512) {
    fillTablesAvx512(distance);
    findLitBoxes(distance);
    return;
  }
#endif
  for (int a = 1; a < 800; a += 2) {
    const double dy = a - 400;
    for (int b = 1; b < 1280; b += 2) {
      const double dx = b - 640;
      const int py = (a >> 1) & 1, px = (b >> 1) & 1;
      distance.tables[py * 2 + px][(a / 4) * DistanceTables::Columns + b / 4] =
          // The distance is positive, so truncation is the floor (and needs no call).
          static_cast<int32_t>(0.4406181814 * std::sqrt(dy * dy + dx * dx));
    }
  }
  findLitBoxes(distance);
#if TARN_X86_SIMD
  for (int t = 0; t < 4; ++t) {
    if (distance.byteTables[t].empty()) continue;
    const int32_t* table = distance.tables[t].data();
    uint8_t* bytes = distance.byteTables[t].data();
    for (int i = 0; i < DistanceTables::Rows * DistanceTables::Columns; ++i)
      bytes[i] = static_cast<uint8_t>(std::min(table[i], 255));
  }
#endif
}
