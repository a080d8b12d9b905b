#include <algorithm>

#include "pixel/byte_planes_avx512.h"
#include "pixel/glow_sprites.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/simd_level.h"

namespace {
// Positions this far off the screen, and radii this large, draw exactly what the
// clamped values draw (nothing, or the whole window), so clamping keeps the integer
// arithmetic below from overflowing without changing a cell.
constexpr int PositionLimit = 1 << 16;
constexpr int RadiusLimit = 1000;

int roundDownTo4(int v) { return v & ~3; }
int floorDiv4(int v) { return v >> 2; }  // toward minus infinity

// The last profile entry that holds light (-1: none).
int lastLitEntry(const GlowProfile& profile) {
  int last = static_cast<int>(profile.entries.size()) - 1;
  while (last >= 0 && profile.entries[last] == 0) --last;
  return last;
}

// The cells a sprite adds to: rows [firstRow, endRow), columns [firstColumn,
// endColumn) of the LightBuffer; cell (r, c) reads table entry (r + cy, c + cx).
struct SplatArea {
  int firstRow, endRow, firstColumn, endColumn, cx, cy;
};

void splatPortable(LightBuffer& target, const int32_t* table, const GlowProfile& profile,
                   const SplatArea& area) {
  for (int r = area.firstRow; r < area.endRow; ++r) {
    const int32_t* source = table + (r + area.cy) * DistanceTables::Columns + area.cx;
    LightCell* cells = &target.at(r, 0);
    for (int c = area.firstColumn; c < area.endColumn; ++c) cells[c] += profile.entries[source[c]];
  }
}

#if TARN_X86_SIMD
// The last lit entry, from the top: blocks of 64 dark entries are passed over four
// vectors at a time, then the vectors of the rest one by one.
TARN_AVX512 int lastLitEntryAvx512(const GlowProfile& profile) {
  static_assert(std::tuple_size<decltype(profile.entries)>::value % 16 == 0, "whole vectors");
  const LightCell* entries = profile.entries.data();
  int top = static_cast<int>(profile.entries.size());  // entries from top on are dark
  while (top >= 64) {
    const __m512i any = _mm512_or_si512(_mm512_or_si512(_mm512_loadu_si512(entries + top - 64),
                                                        _mm512_loadu_si512(entries + top - 48)),
                                        _mm512_or_si512(_mm512_loadu_si512(entries + top - 32),
                                                        _mm512_loadu_si512(entries + top - 16)));
    if (_mm512_test_epi32_mask(any, any)) break;
    top -= 64;
  }
  for (int base = top - 16; base >= 0; base -= 16) {
    const __m512i v = _mm512_loadu_si512(entries + base);
    const __mmask16 lit = _mm512_test_epi32_mask(v, v);
    if (lit) return base + 31 - __builtin_clz(lit);
  }
  return -1;
}

// Profile entries 0..255 are split into byte planes (plane k holds bits 8k..8k+7), each
// in Parts 64-byte vectors: a byte permutation looks up 64 entries, a two-table one 128.
// 64 cells at a time: the byte indices are looked up in each byte plane, and the four
// bytes of each cell are interleaved back into 32-bit entries that add as the portable
// loop adds them (wrapping alike); the indices are first put in plane order (pixel/byte_planes_avx512.h). Profiles dark
// from entry 64 Parts on need only that many entries: larger indices read zero then.
// `byteTable` must hold the clamped indices, and the profile must be dark from entry 255
// on.
// The 64 cells of one vector of byte indices, in four vectors of cells.
template <int Parts>
TARN_AVX512 inline __attribute__((always_inline)) void lookUpCells(const __m512i (&plane)[4][Parts],
                                                                   __m512i indexBytes,
                                                                   __m512i (&d)[4]) {
  const __m512i index = inPlaneOrder(indexBytes);
  // Indices below 64 Parts (for Parts 3 and 4, below 128: those in the low two vectors).
  const __mmask64 near = Parts == 1 ? _mm512_testn_epi8_mask(index, _mm512_set1_epi8(char(0xC0)))
                                    : ~_mm512_movepi8_mask(index);
  // Parts 3: indices below 192 (of those not near, the ones in the third vector).
  const __mmask64 third =
      Parts == 3 ? _mm512_cmplt_epu8_mask(index, _mm512_set1_epi8(char(192))) : 0;
  __m512i b[4];
  for (int k = 0; k < 4; ++k) {
    if constexpr (Parts == 1) {
      b[k] = _mm512_maskz_permutexvar_epi8(near, index, plane[k][0]);
    } else if constexpr (Parts == 2) {
      b[k] = _mm512_maskz_permutex2var_epi8(near, plane[k][0], index, plane[k][1]);
    } else if constexpr (Parts == 3) {
      const __m512i low = _mm512_permutex2var_epi8(plane[k][0], index, plane[k][1]);
      const __m512i high = _mm512_maskz_permutexvar_epi8(third, index, plane[k][2]);
      b[k] = _mm512_mask_blend_epi8(near, high, low);
    } else {
      const __m512i low = _mm512_permutex2var_epi8(plane[k][0], index, plane[k][1]);
      const __m512i high = _mm512_permutex2var_epi8(plane[k][2], index, plane[k][3]);
      b[k] = _mm512_mask_blend_epi8(near, high, low);
    }
  }
  wordsFromBytePlanes(b, d);
}

// Adds the cells of d[0 .. Vectors - 1] to the cells at p that `inside` marks (its bits
// from the first on).
template <int Vectors>
TARN_AVX512 inline __attribute__((always_inline)) void addCells(LightCell* p, const __m512i* d,
                                                                __mmask64 inside) {
  for (int k = 0; k < Vectors; ++k, p += 16) {
    const __mmask16 m = static_cast<__mmask16>(inside >> (16 * k));
    if (!m) break;
    _mm512_mask_storeu_epi32(p, m, _mm512_add_epi32(_mm512_maskz_loadu_epi32(m, p), d[k]));
  }
}

template <int Parts>
TARN_AVX512 void splatAvx512(LightBuffer& target, const uint8_t* byteTable,
                             const GlowProfile& profile, const SplatArea& area) {
  alignas(64) uint8_t bytes[4][256];
  for (int q = 0; q < 4 * Parts; ++q) {
    const __m512i v = _mm512_loadu_si512(profile.entries.data() + 16 * q);
    for (int k = 0; k < 4; ++k)
      _mm_store_si128(reinterpret_cast<__m128i*>(bytes[k] + 16 * q),
                      _mm512_cvtepi32_epi8(_mm512_srli_epi32(v, 8 * k)));
  }
  __m512i plane[4][Parts];
  for (int k = 0; k < 4; ++k)
    for (int part = 0; part < Parts; ++part)
      plane[k][part] = _mm512_load_si512(bytes[k] + 64 * part);

  // Whole runs of 64 cells, then the rest of each row under a mask; rests of at most 32
  // cells are taken two rows at once.
  constexpr int Columns = DistanceTables::Columns;
  const int firstColumn = area.firstColumn, endColumn = area.endColumn;
  const int restStart = firstColumn + ((endColumn - firstColumn) & ~63);
  const uint8_t* source = byteTable + (area.firstRow + area.cy) * Columns + area.cx;
  __m512i d[4];
  for (int r = area.firstRow; r < area.endRow; ++r, source += Columns) {
    LightCell* cells = &target.at(r, 0);
    for (int c = firstColumn; c < restStart; c += 64) {
      lookUpCells<Parts>(plane, _mm512_loadu_si512(source + c), d);
      for (int k = 0; k < 4; ++k) {
        LightCell* p = cells + c + 16 * k;
        _mm512_storeu_si512(p, _mm512_add_epi32(_mm512_loadu_si512(p), d[k]));
      }
    }
  }
  const int rest = endColumn - restStart;
  if (rest == 0) return;
  const __mmask64 inside = ~__mmask64(0) >> (64 - rest);
  int r = area.firstRow;
  source = byteTable + (r + area.cy) * Columns + area.cx + restStart;
  if (rest <= 32) {
    for (; r + 1 < area.endRow; r += 2, source += 2 * Columns) {
      const __m512i upper = _mm512_maskz_loadu_epi8(inside, source);
      lookUpCells<Parts>(plane, _mm512_mask_loadu_epi8(upper, inside << 32, source + Columns - 32),
                         d);
      addCells<2>(&target.at(r, restStart), d, inside);
      addCells<2>(&target.at(r + 1, restStart), d + 2, inside);
    }
  }
  for (; r < area.endRow; ++r, source += Columns) {
    lookUpCells<Parts>(plane, _mm512_maskz_loadu_epi8(inside, source), d);
    addCells<4>(&target.at(r, restStart), d, inside);
  }
}

// The splat for a profile dark from entry last + 1 on (last below 255).
TARN_AVX512 void splatAvx512(LightBuffer& target, const uint8_t* byteTable,
                             const GlowProfile& profile, int last, const SplatArea& area) {
  if (last < 64)
    splatAvx512<1>(target, byteTable, profile, area);
  else if (last < 128)
    splatAvx512<2>(target, byteTable, profile, area);
  else if (last < 192)
    splatAvx512<3>(target, byteTable, profile, area);
  else
    splatAvx512<4>(target, byteTable, profile, area);
}
#endif
}  // namespace

// The sprite's centre cell reads the centre of a distance table; LightBuffer cell
// (r, c) reads table entry (r + cy, c + cx). Columns are visited in aligned runs of
// four and rows in groups of four that are kept or dropped by their first row alone.
// A kept group's first table row is at least 1, so the linear addressing, which may
// reach two entries left of a row's start, still reads inside the table (the previous
// row's last entries).
void splatGlow(LightBuffer& target, const DistanceTables& distance, const GlowProfile& profile,
               int X, int Y, int R) {
  if (R <= 0) return;  // no row group passes the window test
  X = std::clamp(X, -PositionLimit, PositionLimit);
  Y = std::clamp(Y, -PositionLimit, PositionLimit);
  R = std::min(R, RadiusLimit);

  const int cx = (640 - X) >> 2;
  const int cy = (400 - Y) >> 2;
  const int px = ((-X) & 3) >> 1;
  const int py = ((-Y) & 3) >> 1;
  if (distance.tables[py * 2 + px].empty()) return;  // tables could not be allocated

  const int firstColumn = std::max(0, 160 - R);
  const int endColumn = std::min(R + 160, 320);
  const int rowAbove = std::max(0, 100 - R);
  const int rowBelow = std::min(R + 100, 196);

  const int start = roundDownTo4(std::max(0, firstColumn - cx) + 1);
  const int end = roundDownTo4(std::min(endColumn - cx, LightBuffer::UsedColumns));
  if (start >= end) return;

#if TARN_X86_SIMD
  const SimdLevel level = simdLevel();
  const bool vector = level == SimdLevel::Avx512 && !distance.byteTables[py * 2 + px].empty();
  const int last = vector ? lastLitEntryAvx512(profile) : lastLitEntry(profile);
#else
  const int last = lastLitEntry(profile);
#endif
  if (last < 0) return;

  // Only cells whose table index is at most `last` add anything: the area holds the
  // window's cells in the table's box of those indices (all of the window for a profile
  // lit beyond every index). A cell that reads the previous table row's last two entries
  // (its table column below 0) lies one row below them; it can be lit only when the box
  // reaches those columns. The rest of the window adds zero.
  DistanceTables::Box box = {0, DistanceTables::Rows, -2, DistanceTables::Columns};
  if (last <= DistanceTables::MaxIndex) {
    box = distance.litBoxes[py * 2 + px][last];
    if (box.lastColumn >= DistanceTables::Columns - 2) {
      box.firstColumn = -2;
      box.lastRow = static_cast<int16_t>(box.lastRow + 1);
    }
  }
  // Group g is kept when rowAbove < cy + 4 g < rowBelow, i.e. for g from
  // floor((rowAbove - cy) / 4) + 1 to floor((rowBelow - cy - 1) / 4).
  const int firstGroup = std::max(0, floorDiv4(rowAbove - cy) + 1);
  const int lastGroup = std::min(LightBuffer::UsedRows / 4 - 1, floorDiv4(rowBelow - cy - 1));
  if (firstGroup > lastGroup) return;
  SplatArea area;
  area.firstRow = std::max(4 * firstGroup, box.firstRow - cy);
  area.endRow = std::min(4 * lastGroup + 4, box.lastRow + 1 - cy);
  area.firstColumn = std::max(start, box.firstColumn - cx);
  area.endColumn = std::min(end, box.lastColumn + 1 - cx);
  area.cx = cx;
  area.cy = cy;
  if (area.firstRow >= area.endRow || area.firstColumn >= area.endColumn) return;

#if TARN_X86_SIMD
  if (vector && last < 255) {
    splatAvx512(target, distance.byteTable(py, px), profile, last, area);
    return;
  }
#endif
  splatPortable(target, distance.table(py, px), profile, area);
}
