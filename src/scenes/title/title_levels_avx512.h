#pragma once
// The AVX-512 levels shared by the title's AVX-512 entries (title_tables_avx512.cpp,
// title_composition_avx512.cpp); only where TARN_X86_SIMD is 1.
#include "pixel/simd_intrinsics.h"

#if TARN_X86_SIMD

// The levels of 16 channel values 0..1023, computed instead of looked up. For a finite
// b >= 0 (or -0) this is the table exactly: i has 10 significant bits and b 24, so i * b
// is exact in double, the same value buildBrightnessTable computes, and not negative.
// The table gives trunc(min(x, 255)) for it either way: below 255.5 truncateToRange(x, 0,
// 255) is 0 at x = 0 (or -0), 255 from 255 on and trunc(x) between; from 255.5 on it is
// 255. Here: the same exact product, min with 255 (no NaN can occur), truncation.
TARN_AVX512 inline __m512i levels16(__m512i i, __m512d b) {
  const __m512d top = _mm512_set1_pd(255);
  const __m512d low =
      _mm512_min_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(i)), b), top);
  const __m512d high =
      _mm512_min_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(i, 1)), b), top);
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(low)),
                            _mm512_cvttpd_epi32(high), 1);
}
#endif
