// The lane operations of the vector kernels (trig_lanes_kernel.h, glow_profile_kernel.h,
// sphere_lanes_kernel.h) for AVX-512: eight doubles, masks in mask registers.
// Included inside a namespace of its own, before a kernel (<immintrin.h> and <cstdint>
// included first, outside it).
// No include guard: include it once in each namespace of this width (a kernel's two
// widths, or two kernels of one width in one namespace). Each inclusion sets the
// kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES
#define TARN_LANES_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int Width = 8;
using Vec = __m512d;
using Mask = __mmask8;
using Index = __m256i;  // eight int32

TARN_LANES Vec load(const double* p) { return _mm512_loadu_pd(p); }
TARN_LANES void store(double* p, Vec v) { _mm512_storeu_pd(p, v); }
TARN_LANES Vec set1(double v) { return _mm512_set1_pd(v); }
TARN_LANES Vec zero() { return _mm512_setzero_pd(); }
TARN_LANES Vec add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
TARN_LANES Vec sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
TARN_LANES Vec mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
TARN_LANES Vec div(Vec a, Vec b) { return _mm512_div_pd(a, b); }
TARN_LANES Vec squareRoot(Vec v) { return _mm512_sqrt_pd(v); }
// v rounded to the nearest float (as static_cast<float>), as a double again.
TARN_LANES Vec roundedToFloat(Vec v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
// The instructions' own rules: b where either is NaN (or both are zeros).
TARN_LANES Vec minOf(Vec a, Vec b) { return _mm512_min_pd(a, b); }
TARN_LANES Vec maxOf(Vec a, Vec b) { return _mm512_max_pd(a, b); }
// a b - p in one rounding: with p = a b rounded, the exact error of the product.
TARN_LANES Vec productError(Vec a, Vec b, Vec p) { return _mm512_fmsub_pd(a, b, p); }
TARN_LANES Vec neg(Vec v) {
  return _mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(INT64_MIN)));
}
TARN_LANES Vec magnitude(Vec v) {
  return _mm512_castsi512_pd(
      _mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(INT64_MAX)));
}
// m ? b : a, lane by lane.
TARN_LANES Vec select(Mask m, Vec a, Vec b) { return _mm512_mask_blend_pd(m, a, b); }
// m ? v : +0, lane by lane.
TARN_LANES Vec keep(Mask m, Vec v) { return _mm512_maskz_mov_pd(m, v); }
// The magnitude of a with the sign of s.
TARN_LANES Vec copySign(Vec a, Vec s) {
  return _mm512_castsi512_pd(_mm512_ternarylogic_epi64(
      _mm512_set1_epi64(INT64_MIN), _mm512_castpd_si512(a), _mm512_castpd_si512(s), 0xAC));
}

// Ordered comparisons: false where either side is NaN.
TARN_LANES Mask less(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
TARN_LANES Mask greater(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
TARN_LANES Mask atLeast(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
TARN_LANES Mask atMost(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
TARN_LANES Mask equal(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
TARN_LANES Mask unequal(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_OQ); }
TARN_LANES Mask negative(Vec v) { return _mm512_movepi64_mask(_mm512_castpd_si512(v)); }
TARN_LANES Mask both(Mask a, Mask b) { return a & b; }
TARN_LANES Mask differ(Mask a, Mask b) { return a ^ b; }
TARN_LANES Mask butNot(Mask a, Mask b) { return a & ~b; }
TARN_LANES unsigned bits(Mask m) { return m; }

// Truncation toward zero (the conversions in their masked forms with every lane on:
// GCC 12 warns that the unmasked ones leave a source undefined).
TARN_LANES Index truncated(Vec v) { return _mm512_maskz_cvttpd_epi32(0xFF, v); }
TARN_LANES Vec toDouble(Index i) { return _mm512_maskz_cvtepi32_pd(0xFF, i); }
TARN_LANES Index clamped(Index i, int last) {
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_set1_epi32(last));
}
TARN_LANES Index plus(Index i, int n) { return _mm256_add_epi32(i, _mm256_set1_epi32(n)); }
TARN_LANES Index plus(Index i, Index j) { return _mm256_add_epi32(i, j); }
// The lanes of m moved, in order, to the lowest lanes (the others +0), and back.
TARN_LANES Vec compressed(Mask m, Vec v) { return _mm512_maskz_compress_pd(m, v); }
TARN_LANES Vec expanded(Mask m, Vec v) { return _mm512_maskz_expand_pd(m, v); }
// table[i] lane by lane, for a table of 16 entries (i in 0..15): two registers' permute.
TARN_LANES Vec lookup16(const double* table, Index i) {
  return _mm512_permutex2var_pd(_mm512_loadu_pd(table), _mm512_cvtepi32_epi64(i),
                                _mm512_loadu_pd(table + 8));
}
TARN_LANES void storeIndex(int32_t* p, Index i) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), i);
}
TARN_LANES Index andBits(Index i, int n) { return _mm256_and_si256(i, _mm256_set1_epi32(n)); }
TARN_LANES Index xorBits(Index i, int n) { return _mm256_xor_si256(i, _mm256_set1_epi32(n)); }
template <int N>
TARN_LANES Index shiftedLeft(Index i) {
  return _mm256_slli_epi32(i, N);
}
TARN_LANES Mask bitSet(Index i, int bit) {
  return _mm256_test_epi32_mask(i, _mm256_set1_epi32(bit));
}

// Each lane's pair table[index], table[index + 1] by one 16-byte load, split into the
// pairs' first and second elements (faster here than two gathers).
TARN_LANES void loadPairs(Index index, const double* table, Vec& first, Vec& second) {
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  __m512d low = _mm512_castpd128_pd512(_mm_loadu_pd(table + at[0]));
  low = _mm512_insertf64x2(low, _mm_loadu_pd(table + at[1]), 1);
  low = _mm512_insertf64x2(low, _mm_loadu_pd(table + at[2]), 2);
  low = _mm512_insertf64x2(low, _mm_loadu_pd(table + at[3]), 3);
  __m512d high = _mm512_castpd128_pd512(_mm_loadu_pd(table + at[4]));
  high = _mm512_insertf64x2(high, _mm_loadu_pd(table + at[5]), 1);
  high = _mm512_insertf64x2(high, _mm_loadu_pd(table + at[6]), 2);
  high = _mm512_insertf64x2(high, _mm_loadu_pd(table + at[7]), 3);
  first = _mm512_permutex2var_pd(low, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), high);
  second = _mm512_permutex2var_pd(low, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), high);
}
