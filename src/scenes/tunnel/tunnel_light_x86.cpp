#include "scenes/tunnel/tunnel_light_x86.h"

#if TARN_X86_SIMD
#include <immintrin.h>

// GCC 12 reports the deliberately undefined vectors inside its AVX-512 intrinsics as
// possibly uninitialised once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define TARN_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#define TARN_AVX2 __attribute__((target("avx2,fma,bmi2")))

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

// The same eight cells at a time.
TARN_AVX2 inline __m256i lightLevel256(__m256i n) {
  const __m256i level = _mm256_sub_epi32(n, _mm256_set1_epi32(4));
  return _mm256_min_epi32(_mm256_max_epi32(level, _mm256_setzero_si256()), _mm256_set1_epi32(127));
}

TARN_AVX2 inline __m256i convertCells256(__m256i c) {
  const __m256i red = lightLevel256(_mm256_srli_epi32(c, 23));
  const __m256i green =
      lightLevel256(_mm256_and_si256(_mm256_srli_epi32(c, 12), _mm256_set1_epi32(511)));
  const __m256i blue =
      lightLevel256(_mm256_and_si256(_mm256_srli_epi32(c, 1), _mm256_set1_epi32(511)));
  return _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)),
                          blue);
}

TARN_AVX2 inline __m256i loadTable256(const int32_t* t) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
}

TARN_AVX2 bool tablesAreStandard256(const LightTables& t) {
  __m256i differ = _mm256_setzero_si256();
  const auto compare = [&](const int32_t* table, __m256i expected) TARN_AVX2 {
    differ = _mm256_or_si256(differ, _mm256_xor_si256(loadTable256(table), expected));
  };
  for (int i = 0; i < 2048; i += 8) {
    const __m256i n =
        _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i quarter = lightLevel256(_mm256_srli_epi32(n, 2));
    compare(&t.red[i], _mm256_slli_epi32(quarter, 16));
    compare(&t.green[i], _mm256_slli_epi32(quarter, 8));
    if (i < 1024) compare(&t.blue[i], lightLevel256(_mm256_srli_epi32(n, 1)));
  }
  return _mm256_testz_si256(differ, differ);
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
// Eight cells of a cell row at a time: two blocks side by side, one per 128-bit half.
TARN_AVX2 bool convertTunnelLightAvx2(Lighting& lighting, BlockLightMask& mask) {
  if (!tablesAreStandard256(lighting.tables)) return false;
  constexpr int Chunks = LightBuffer::UsedColumns / 8;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    __m256i any[Chunks];
    for (int c = 0; c < Chunks; ++c) any[c] = _mm256_setzero_si256();
    for (int r = 0; r < 4; ++r) {
      auto* row = reinterpret_cast<__m256i*>(&lighting.buffer.at(4 * bi + r, 0));
      for (int c = 0; c < Chunks; ++c) {
        const __m256i out = convertCells256(_mm256_loadu_si256(row + c));
        _mm256_storeu_si256(row + c, out);
        any[c] = _mm256_or_si256(any[c], out);
      }
    }
    // OR of each half's four cells, then of its bytes 0..2.
    for (int c = 0; c < Chunks; ++c) {
      __m256i a = _mm256_or_si256(any[c], _mm256_shuffle_epi32(any[c], 0x4E));
      a = _mm256_or_si256(a, _mm256_shuffle_epi32(a, 0xB1));
      a = _mm256_or_si256(_mm256_or_si256(a, _mm256_srli_epi32(a, 8)), _mm256_srli_epi32(a, 16));
      a = _mm256_and_si256(a, _mm256_set1_epi32(0xFF));
      mask[bi * TunnelBlockColumns + 2 * c] = static_cast<uint32_t>(_mm256_extract_epi32(a, 0));
      mask[bi * TunnelBlockColumns + 2 * c + 1] = static_cast<uint32_t>(_mm256_extract_epi32(a, 4));
    }
  }
  return true;
}
#endif
