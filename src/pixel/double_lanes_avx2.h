// The lane operations of the vector kernels (trig_lanes_kernel.h, glow_profile_kernel.h,
// sphere_lanes_kernel.h) for AVX2 with FMA: four doubles, masks as all-ones lanes.
// Included inside a namespace of its own, before a kernel (<immintrin.h> and <cstdint>
// included first, outside it).
// No include guard: include it once in each namespace of this width (a kernel's two
// widths, or two kernels of one width in one namespace). Each inclusion sets the
// kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES
#define TARN_LANES_TARGET __attribute__((target("avx2,fma,bmi2")))
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int Width = 4;
using Vec = __m256d;
struct Mask {
  __m256d lanes;  // all ones where set
};
using Index = __m128i;  // four int32

TARN_LANES Vec load(const double* p) { return _mm256_loadu_pd(p); }
TARN_LANES void store(double* p, Vec v) { _mm256_storeu_pd(p, v); }
TARN_LANES Vec set1(double v) { return _mm256_set1_pd(v); }
TARN_LANES Vec zero() { return _mm256_setzero_pd(); }
TARN_LANES Vec add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
TARN_LANES Vec sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
TARN_LANES Vec mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
TARN_LANES Vec div(Vec a, Vec b) { return _mm256_div_pd(a, b); }
TARN_LANES Vec squareRoot(Vec v) { return _mm256_sqrt_pd(v); }
// v rounded to the nearest float (as static_cast<float>), as a double again.
TARN_LANES Vec roundedToFloat(Vec v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
// The instructions' own rules: b where either is NaN (or both are zeros).
TARN_LANES Vec minOf(Vec a, Vec b) { return _mm256_min_pd(a, b); }
TARN_LANES Vec maxOf(Vec a, Vec b) { return _mm256_max_pd(a, b); }
// a b - p in one rounding: with p = a b rounded, the exact error of the product.
TARN_LANES Vec productError(Vec a, Vec b, Vec p) { return _mm256_fmsub_pd(a, b, p); }
TARN_LANES Vec neg(Vec v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }
TARN_LANES Vec magnitude(Vec v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
// m ? b : a, lane by lane.
TARN_LANES Vec select(Mask m, Vec a, Vec b) { return _mm256_blendv_pd(a, b, m.lanes); }
// m ? v : +0, lane by lane.
TARN_LANES Vec keep(Mask m, Vec v) { return _mm256_and_pd(m.lanes, v); }
// The magnitude of a with the sign of s.
TARN_LANES Vec copySign(Vec a, Vec s) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  return _mm256_or_pd(_mm256_andnot_pd(sign, a), _mm256_and_pd(sign, s));
}

// Ordered comparisons: false where either side is NaN.
TARN_LANES Mask less(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_LT_OQ)}; }
TARN_LANES Mask greater(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_GT_OQ)}; }
TARN_LANES Mask atLeast(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_GE_OQ)}; }
TARN_LANES Mask atMost(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_LE_OQ)}; }
TARN_LANES Mask equal(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_EQ_OQ)}; }
TARN_LANES Mask unequal(Vec a, Vec b) { return {_mm256_cmp_pd(a, b, _CMP_NEQ_OQ)}; }
TARN_LANES Mask negative(Vec v) {
  return {_mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(v)))};
}
TARN_LANES Mask both(Mask a, Mask b) { return {_mm256_and_pd(a.lanes, b.lanes)}; }
TARN_LANES Mask differ(Mask a, Mask b) { return {_mm256_xor_pd(a.lanes, b.lanes)}; }
TARN_LANES Mask butNot(Mask a, Mask b) { return {_mm256_andnot_pd(b.lanes, a.lanes)}; }
TARN_LANES unsigned bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m.lanes)); }

TARN_LANES Index truncated(Vec v) { return _mm256_cvttpd_epi32(v); }
TARN_LANES Vec toDouble(Index i) { return _mm256_cvtepi32_pd(i); }
TARN_LANES Index clamped(Index i, int last) {
  return _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), _mm_set1_epi32(last));
}
TARN_LANES Index plus(Index i, int n) { return _mm_add_epi32(i, _mm_set1_epi32(n)); }
TARN_LANES Index plus(Index i, Index j) { return _mm_add_epi32(i, j); }
// The lanes of m moved, in order, to the lowest lanes (the others +0), and back.
TARN_LANES Vec compressed(Mask m, Vec v) {
  alignas(32) double in[4], out[4] = {0, 0, 0, 0};
  _mm256_store_pd(in, v);
  int n = 0;
  for (unsigned b = bits(m); b; b &= b - 1) out[n++] = in[__builtin_ctz(b)];
  return _mm256_load_pd(out);
}
TARN_LANES Vec expanded(Mask m, Vec v) {
  alignas(32) double in[4], out[4] = {0, 0, 0, 0};
  _mm256_store_pd(in, v);
  int n = 0;
  for (unsigned b = bits(m); b; b &= b - 1) out[__builtin_ctz(b)] = in[n++];
  return _mm256_load_pd(out);
}
// table[i] lane by lane, for a table of 16 entries (i in 0..15).
// (Four in-register permutes and three blends: faster here than a gather.)
TARN_LANES Vec lookup16(const double* table, Index i) {
  const __m256i wide = _mm256_cvtepi32_epi64(i);  // each lane's index, in 64 bits
  // The 32-bit halves 2 (i & 3) and 2 (i & 3) + 1 of a quarter of the table.
  const __m256i low = _mm256_slli_epi64(_mm256_and_si256(wide, _mm256_set1_epi64x(3)), 1);
  const __m256i halves =
      _mm256_or_si256(low, _mm256_slli_epi64(_mm256_add_epi64(low, _mm256_set1_epi64x(1)), 32));
  // Bits 2 and 3 of the index pick the quarter: blendv reads each lane's top bit.
  const __m256d bit2 = _mm256_castsi256_pd(_mm256_slli_epi64(wide, 61));
  const __m256d bit3 = _mm256_castsi256_pd(_mm256_slli_epi64(wide, 60));
  __m256d quarter[4];
  for (int q = 0; q < 4; ++q)
    quarter[q] = _mm256_castps_pd(
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_loadu_pd(table + 4 * q)), halves));
  const __m256d lowHalf = _mm256_blendv_pd(quarter[0], quarter[1], bit2);
  const __m256d highHalf = _mm256_blendv_pd(quarter[2], quarter[3], bit2);
  return _mm256_blendv_pd(lowHalf, highHalf, bit3);
}
TARN_LANES void storeIndex(int32_t* p, Index i) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), i);
}
TARN_LANES Index andBits(Index i, int n) { return _mm_and_si128(i, _mm_set1_epi32(n)); }
TARN_LANES Index xorBits(Index i, int n) { return _mm_xor_si128(i, _mm_set1_epi32(n)); }
template <int N>
TARN_LANES Index shiftedLeft(Index i) {
  return _mm_slli_epi32(i, N);
}
TARN_LANES Mask bitSet(Index i, int bit) {
  const __m128i set = _mm_cmpeq_epi32(andBits(i, bit), _mm_set1_epi32(bit));
  return {_mm256_castsi256_pd(_mm256_cvtepi32_epi64(set))};
}

// Each lane's pair table[index], table[index + 1] by one 16-byte load, split into the
// pairs' first and second elements.
TARN_LANES void loadPairs(Index index, const double* table, Vec& first, Vec& second) {
  alignas(16) int32_t at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
  const __m256d low = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + at[0])),
                                           _mm_loadu_pd(table + at[2]), 1);
  const __m256d high = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + at[1])),
                                            _mm_loadu_pd(table + at[3]), 1);
  first = _mm256_unpacklo_pd(low, high);
  second = _mm256_unpackhi_pd(low, high);
}
