#include "scenes/tunnel/tunnel_light_x86.h"

#if TARN_X86_SIMD
#include <immintrin.h>

// GCC 12 reports the deliberately undefined vectors inside its AVX-512 intrinsics as
// possibly uninitialised once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define TARN_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))

namespace {
// The light tables fillLightTables builds, worked out instead of looked up (table
// gathers cost about as much as the scalar loads): level(n) = n - 4 clamped to 0..127,
// red[i] = level(i / 4) << 16, green[i] = level(i / 4) << 8, blue[i] = level(i / 2).
TARN_AVX512 inline __m512i lightLevel512(__m512i n) {
  const __m512i level = _mm512_sub_epi32(n, _mm512_set1_epi32(4));
  return _mm512_min_epi32(_mm512_max_epi32(level, _mm512_setzero_si512()), _mm512_set1_epi32(127));
}

TARN_AVX512 inline __m512i convertCells512(__m512i c) {
  const __m512i red = lightLevel512(_mm512_srli_epi32(c, 23));
  const __m512i green =
      lightLevel512(_mm512_and_si512(_mm512_srli_epi32(c, 12), _mm512_set1_epi32(511)));
  const __m512i blue =
      lightLevel512(_mm512_and_si512(_mm512_srli_epi32(c, 1), _mm512_set1_epi32(511)));
  return _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(red, 16), _mm512_slli_epi32(green, 8)),
                          blue);
}

// True when every entry convertLightCell can read equals the worked-out value.
TARN_AVX512 bool tablesAreStandard(const LightTables& t) {
  __mmask16 differ = 0;
  for (int i = 0; i < 2048; i += 16) {
    const __m512i n =
        _mm512_add_epi32(_mm512_set1_epi32(i),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m512i quarter = lightLevel512(_mm512_srli_epi32(n, 2));
    differ |=
        _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(&t.red[i]), _mm512_slli_epi32(quarter, 16));
    differ |=
        _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(&t.green[i]), _mm512_slli_epi32(quarter, 8));
    if (i < 1024)
      differ |= _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(&t.blue[i]),
                                         lightLevel512(_mm512_srli_epi32(n, 1)));
  }
  return differ == 0;
}
}  // namespace

// Sixteen cells of a cell row at a time: the cells of four blocks side by side, one block
// per 128-bit quarter.
TARN_AVX512 bool convertTunnelLightAvx512(Lighting& lighting, BlockLightMask& mask) {
  if (!tablesAreStandard(lighting.tables)) return false;
  constexpr int Chunks = LightBuffer::UsedColumns / 16;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    __m512i any[Chunks];
    for (int c = 0; c < Chunks; ++c) any[c] = _mm512_setzero_si512();
    for (int r = 0; r < 4; ++r) {
      LightCell* row = &lighting.buffer.at(4 * bi + r, 0);
      for (int c = 0; c < Chunks; ++c) {
        const __m512i out = convertCells512(_mm512_loadu_si512(row + 16 * c));
        _mm512_storeu_si512(row + 16 * c, out);
        any[c] = _mm512_or_si512(any[c], out);
      }
    }
    // OR of each quarter's four cells, then of its bytes 0..2.
    for (int c = 0; c < Chunks; ++c) {
      __m512i a = _mm512_or_si512(any[c], _mm512_shuffle_epi32(any[c], _MM_PERM_BADC));
      a = _mm512_or_si512(a, _mm512_shuffle_epi32(a, _MM_PERM_CDAB));
      a = _mm512_or_si512(_mm512_or_si512(a, _mm512_srli_epi32(a, 8)), _mm512_srli_epi32(a, 16));
      a = _mm512_and_si512(a, _mm512_set1_epi32(0xFF));
      const __m512i firsts = _mm512_permutexvar_epi32(
          _mm512_setr_epi32(0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&mask[bi * TunnelBlockColumns + 4 * c]),
                       _mm512_castsi512_si128(firsts));
    }
  }
  return true;
}
#endif
