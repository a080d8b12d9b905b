// The AVX-512 entries of the glow splat: the last lit profile entry found 64 entries at
// a time, and the cells added 64 at a time from the byte copies of the distance tables.
#include "pixel/pixel_vector_steps.h"

#if TARN_X86_SIMD
#include "pixel/byte_planes_avx512.h"
#include "pixel/simd_intrinsics.h"

namespace {
// Profile entries 0..255 are split into byte planes (plane k holds bits 8k..8k+7), each
// in Parts 64-byte vectors: a byte permutation looks up 64 entries, a two-table one 128.
// 64 cells at a time: the byte indices are looked up in each byte plane, and the four
// bytes of each cell are interleaved back into 32-bit entries that add as the portable
// loop adds them (wrapping alike); the indices are first put in plane order
// (pixel/byte_planes_avx512.h). Profiles dark from entry 64 Parts on need only that many entries:
// larger indices read zero then. `byteTable` must hold the clamped indices, and the profile must be
// dark from entry 255 on. The 64 cells of one vector of byte indices, in four vectors of cells.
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
TARN_AVX512 void splatBytes(LightBuffer& target, const uint8_t* byteTable,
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
}  // namespace

namespace pixel_avx512 {
// The last lit entry, from the top: blocks of 64 dark entries are passed over four
// vectors at a time, then the vectors of the rest one by one.
TARN_AVX512 int lastLitEntry(const GlowProfile& profile) {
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

void splatArea(LightBuffer& target, const DistanceTables& distance, int table,
               const GlowProfile& profile, int last, const SplatArea& area) {
  if (distance.byteTables[table].empty() || last >= 255)
    return splatAreaPortable(target, distance, table, profile, last, area);
  splatBytes(target, distance.byteTables[table].data(), profile, last, area);
}
}  // namespace pixel_avx512
#endif
