// The 32-bit integer lane operations of the vector kernels (tunnel_light_kernel.h) for
// AVX-512: sixteen lanes, four to each 128-bit quarter. Included inside a namespace of its
// own, before a kernel (<immintrin.h> and <cstdint> included first, outside it).
// No include guard: include it once in each namespace of this width (a kernel's two
// widths, or two kernels of one width in one namespace). Each inclusion sets the
// kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES
#define TARN_LANES_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int IntWidth = 16;
using Ints = __m512i;

TARN_LANES Ints loadInts(const void* p) { return _mm512_loadu_si512(p); }
TARN_LANES void storeInts(void* p, Ints v) { _mm512_storeu_si512(p, v); }
TARN_LANES Ints splat(int32_t n) { return _mm512_set1_epi32(n); }
TARN_LANES Ints noInts() { return _mm512_setzero_si512(); }
// 0, 1, ..., IntWidth - 1.
TARN_LANES Ints countUp() {
  return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
TARN_LANES Ints plus(Ints a, Ints b) { return _mm512_add_epi32(a, b); }
TARN_LANES Ints minus(Ints a, Ints b) { return _mm512_sub_epi32(a, b); }
TARN_LANES Ints lower(Ints a, Ints b) { return _mm512_min_epi32(a, b); }
TARN_LANES Ints higher(Ints a, Ints b) { return _mm512_max_epi32(a, b); }
TARN_LANES Ints andBits(Ints a, Ints b) { return _mm512_and_si512(a, b); }
TARN_LANES Ints orBits(Ints a, Ints b) { return _mm512_or_si512(a, b); }
TARN_LANES Ints xorBits(Ints a, Ints b) { return _mm512_xor_si512(a, b); }
template <int N>
TARN_LANES Ints shiftedLeft(Ints v) {
  return _mm512_slli_epi32(v, N);
}
template <int N>
TARN_LANES Ints shiftedRight(Ints v) {  // logical
  return _mm512_srli_epi32(v, N);
}
TARN_LANES bool allZero(Ints v) { return _mm512_test_epi32_mask(v, v) == 0; }

// In each 128-bit quarter: its two 64-bit halves swapped, and its neighbouring lanes
// (0 and 1, 2 and 3) swapped.
TARN_LANES Ints halvesSwapped(Ints v) { return _mm512_shuffle_epi32(v, _MM_PERM_BADC); }
TARN_LANES Ints neighboursSwapped(Ints v) { return _mm512_shuffle_epi32(v, _MM_PERM_CDAB); }
// The first lane of each quarter to out[0..3].
TARN_LANES void storeQuarterFirsts(uint32_t* out, Ints v) {
  const __m512i firsts = _mm512_permutexvar_epi32(
      _mm512_setr_epi32(0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(firsts));
}
