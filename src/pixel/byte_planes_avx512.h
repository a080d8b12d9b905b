#pragma once
// Byte tables of 32-bit entries split into byte planes (plane p holds bits 8p..8p+7), as
// the AVX-512 fast paths look them up 64 byte indices at a time: the indices are first put
// in plane order, each plane is looked up by a byte permutation, and the four looked-up
// byte vectors are interleaved back into the 64 entries in index order. Only where
// TARN_X86_SIMD is 1.
#include <cstdint>

#include "pixel/simd_intrinsics.h"

#if TARN_X86_SIMD
namespace byte_planes {
// Byte 16 L + 4 k + i (128-bit lane L) of the reordered vector holds byte 16 k + 4 L + i,
// for k, L, i in 0..3: the lane-wise interleaving then gives the entries in order.
alignas(64) constexpr uint8_t PlaneOrder[64] = {
    0,  1,  2,  3,  16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51,  //
    4,  5,  6,  7,  20, 21, 22, 23, 36, 37, 38, 39, 52, 53, 54, 55,  //
    8,  9,  10, 11, 24, 25, 26, 27, 40, 41, 42, 43, 56, 57, 58, 59,  //
    12, 13, 14, 15, 28, 29, 30, 31, 44, 45, 46, 47, 60, 61, 62, 63};
}  // namespace byte_planes

// The 64 bytes of v in plane order.
TARN_AVX512 inline __attribute__((always_inline)) __m512i inPlaneOrder(__m512i v) {
  return _mm512_permutexvar_epi8(_mm512_load_si512(byte_planes::PlaneOrder), v);
}

// Bytes p of 64 entries looked up in plane order (byte[p]) as the entries in index
// order: entries 16 k .. 16 k + 15 in words[k].
TARN_AVX512 inline __attribute__((always_inline)) void wordsFromBytePlanes(const __m512i byte[4],
                                                                           __m512i words[4]) {
  const __m512i lo01 = _mm512_unpacklo_epi8(byte[0], byte[1]);
  const __m512i hi01 = _mm512_unpackhi_epi8(byte[0], byte[1]);
  const __m512i lo23 = _mm512_unpacklo_epi8(byte[2], byte[3]);
  const __m512i hi23 = _mm512_unpackhi_epi8(byte[2], byte[3]);
  words[0] = _mm512_unpacklo_epi16(lo01, lo23);
  words[1] = _mm512_unpackhi_epi16(lo01, lo23);
  words[2] = _mm512_unpacklo_epi16(hi01, hi23);
  words[3] = _mm512_unpackhi_epi16(hi01, hi23);
}
#endif
