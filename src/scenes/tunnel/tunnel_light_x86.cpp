#include "scenes/tunnel/tunnel_light_x86.h"

#if TARN_X86_SIMD
#include <immintrin.h>

// GCC 12 reports the deliberately undefined vectors inside its AVX-512 intrinsics as
// possibly uninitialised once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// Sixteen cells of a cell row at a time: the cells of four blocks side by side, one block
// per 128-bit quarter. Runs of dark cells are common, and a cell of zero converts to the
// same value every time, so all-zero vectors skip the three table look-ups.
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"))) void
convertTunnelLightAvx512(Lighting& lighting, BlockLightMask& mask) {
  const LightTables& t = lighting.tables;
  const __m512i dark = _mm512_set1_epi32(static_cast<int>(convertLightCell(t, 0)));
  const __m512i wide = _mm512_set1_epi32(2047), narrow = _mm512_set1_epi32(1023);
  constexpr int Chunks = LightBuffer::UsedColumns / 16;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    __m512i any[Chunks];
    for (int c = 0; c < Chunks; ++c) any[c] = _mm512_setzero_si512();
    for (int r = 0; r < 4; ++r) {
      LightCell* row = &lighting.buffer.at(4 * bi + r, 0);
      for (int c = 0; c < Chunks; ++c) {
        const __m512i cells = _mm512_loadu_si512(row + 16 * c);
        __m512i out = dark;
        if (_mm512_test_epi32_mask(cells, cells)) {
          const __m512i red = _mm512_i32gather_epi32(
              _mm512_and_si512(_mm512_srli_epi32(cells, 21), wide), t.red.data(), 4);
          const __m512i green = _mm512_i32gather_epi32(
              _mm512_and_si512(_mm512_srli_epi32(cells, 10), wide), t.green.data(), 4);
          const __m512i blue =
              _mm512_i32gather_epi32(_mm512_and_si512(cells, narrow), t.blue.data(), 4);
          out = _mm512_add_epi32(_mm512_add_epi32(red, green), blue);
        }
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
}
#endif
