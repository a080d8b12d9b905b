// The vector lanes of portableSin, portableCos and portableAtan2: eight at a time with
// AVX-512; the other levels call the scalar functions. Every lane mirrors the scalar fast
// path operation by operation (see portable_sin_cos.cpp and portable_atan2.cpp); the only
// fused operation is the error term of a product, fma(a, b, -a b), which is the exact
// value Dekker's product computes there.
#include "pixel/portable_math_lanes.h"

#include <cstdint>

#include "pixel/portable_math.h"
#include "pixel/simd_level.h"

#if TARN_X86_SIMD
#include <immintrin.h>

#include "pixel/atan_table.h"
#include "pixel/sin_cos_reduction.h"
#include "pixel/sin_cos_table.h"
#endif

namespace {
template <double (*F)(double)>
void scalarLanes(const double* x, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = F(x[i]);
}

#if TARN_X86_SIMD
#define TARN_AVX512 \
  __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"), always_inline)) inline

struct Dd8 {
  __m512d hi, lo;
};

TARN_AVX512 __m512d broadcast(double v) { return _mm512_set1_pd(v); }

TARN_AVX512 __m512d negated(__m512d v) {
  return _mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(INT64_MIN)));
}

TARN_AVX512 Dd8 twoSum(__m512d a, __m512d b) {
  const __m512d s = _mm512_add_pd(a, b);
  const __m512d bb = _mm512_sub_pd(s, a);
  return {s, _mm512_add_pd(_mm512_sub_pd(a, _mm512_sub_pd(s, bb)), _mm512_sub_pd(b, bb))};
}

TARN_AVX512 Dd8 fastTwoSum(__m512d a, __m512d b) {
  const __m512d s = _mm512_add_pd(a, b);
  return {s, _mm512_sub_pd(b, _mm512_sub_pd(s, a))};
}

// The exact error of the rounded product, as Dekker's split computes it.
TARN_AVX512 Dd8 twoProduct(__m512d a, __m512d b) {
  const __m512d p = _mm512_mul_pd(a, b);
  return {p, _mm512_fmsub_pd(a, b, p)};
}

TARN_AVX512 Dd8 ddAdd(Dd8 a, __m512d b) {
  const Dd8 s = twoSum(a.hi, b);
  return fastTwoSum(s.hi, _mm512_add_pd(s.lo, a.lo));
}

TARN_AVX512 Dd8 ddAdd(Dd8 a, Dd8 b) {
  Dd8 s = twoSum(a.hi, b.hi);
  const Dd8 t = twoSum(a.lo, b.lo);
  s = fastTwoSum(s.hi, _mm512_add_pd(s.lo, t.hi));
  return fastTwoSum(s.hi, _mm512_add_pd(s.lo, t.lo));
}

TARN_AVX512 Dd8 blend(__mmask8 m, Dd8 a, Dd8 b) {
  return {_mm512_mask_blend_pd(m, a.hi, b.hi), _mm512_mask_blend_pd(m, a.lo, b.lo)};
}

// The rounding check of the fast paths: hi + lo rounds as every value within 2^-61 |hi| of
// it does. Sets the lanes that pass in ok.
TARN_AVX512 __m512d roundedSafely(Dd8 v, __m512d magnitude, __mmask8& ok) {
  const __m512d margin = _mm512_mul_pd(broadcast(0x1p-61), magnitude);
  const __m512d low = _mm512_add_pd(v.hi, _mm512_sub_pd(v.lo, margin));
  const __m512d high = _mm512_add_pd(v.hi, _mm512_add_pd(v.lo, margin));
  ok = _mm512_cmp_pd_mask(low, high, _CMP_EQ_OQ);
  return low;
}

// Each lane's pair table[index], table[index + 1] by one 16-byte load, then split into
// the pairs' first and second elements (faster here than two gathers).
TARN_AVX512 Dd8 gatherPairs(__m256i index, const double* table) {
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
  const __m512i even = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
  const __m512i odd = _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1);
  return {_mm512_permutex2var_pd(low, even, high), _mm512_permutex2var_pd(low, odd, high)};
}

// The conversions are written in their masked forms with all lanes on: GCC 12 warns that
// the unmasked ones leave a source undefined.
TARN_AVX512 __m256i clampedIndex(__m512d v, int last) {
  const __m256i i = _mm512_maskz_cvttpd_epi32(0xFF, v);
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_set1_epi32(last));
}

// sin (quadrantOffset 0) or cos (1) of eight arguments; the lanes of `done` hold results.
template <int QuadrantOffset>
TARN_AVX512 __m512d sinCos8(__m512d x, __mmask8& done) {
  using namespace portable_trig;
  const __m512d ax = _mm512_abs_pd(x);
  const double tinyBelow = QuadrantOffset ? 0x1p-27 : 0x1p-26;
  const __mmask8 usual = _mm512_cmp_pd_mask(ax, broadcast(ExactReductionLimit), _CMP_LT_OQ) &
                         _mm512_cmp_pd_mask(ax, broadcast(tinyBelow), _CMP_GE_OQ);
  const __mmask8 small = _mm512_cmp_pd_mask(ax, broadcast(0.785), _CMP_LT_OQ);

  // The reduction by pi/2 (lanes below 0.785 keep x).
  const __m512d round = broadcast(6755399441055744.0);
  const __m512d k =
      _mm512_sub_pd(_mm512_add_pd(_mm512_mul_pd(x, broadcast(TwoOverPi)), round), round);
  Dd8 r = twoSum(_mm512_sub_pd(x, _mm512_mul_pd(k, broadcast(P1))),
                 negated(_mm512_mul_pd(k, broadcast(P2))));
  r = ddAdd(r, negated(_mm512_mul_pd(k, broadcast(P3))));
  r = ddAdd(r, negated(_mm512_mul_pd(k, broadcast(P4))));
  r = blend(small, r, Dd8{x, _mm512_setzero_pd()});
  __m256i quadrant =
      _mm256_mask_blend_epi32(small, _mm512_maskz_cvttpd_epi32(0xFF, k), _mm256_setzero_si256());
  quadrant = _mm256_add_epi32(quadrant, _mm256_set1_epi32(QuadrantOffset));
  const __mmask8 wantCos = _mm256_test_epi32_mask(quadrant, _mm256_set1_epi32(1));
  __mmask8 negate = _mm256_test_epi32_mask(quadrant, _mm256_set1_epi32(2));

  // sin is odd and cos even: evaluate at |r|.
  const __mmask8 below = _mm512_cmp_pd_mask(r.hi, _mm512_setzero_pd(), _CMP_LT_OQ);
  r = blend(below, r, Dd8{negated(r.hi), negated(r.lo)});
  negate ^= below & ~wantCos;

  // r = i/64 + b: the table's entry and short series in b.
  const __m256i i =
      clampedIndex(_mm512_add_pd(_mm512_mul_pd(r.hi, broadcast(64)), broadcast(0.5)), 52);
  const __m512d bh =
      _mm512_sub_pd(r.hi, _mm512_mul_pd(_mm512_maskz_cvtepi32_pd(0xFF, i), broadcast(1 / 64.0)));
  const __m512d z = _mm512_mul_pd(bh, bh);
  __m512d c = _mm512_add_pd(broadcast(0.041666666666666664),
                            _mm512_mul_pd(z, broadcast(-0.001388888888888889)));
  c = _mm512_add_pd(broadcast(-0.5), _mm512_mul_pd(z, c));
  const __m512d cosMinusOne = _mm512_sub_pd(_mm512_mul_pd(z, c), _mm512_mul_pd(bh, r.lo));
  __m512d s = _mm512_add_pd(broadcast(0.008333333333333333),
                            _mm512_mul_pd(z, broadcast(-0.0001984126984126984)));
  s = _mm512_add_pd(broadcast(-0.16666666666666666), _mm512_mul_pd(z, s));
  const __m512d sinMinusB = _mm512_mul_pd(_mm512_mul_pd(bh, z), s);

  // sin r = S + C b + ... and cos r = C + S (-b) + ...: A is the leading entry (S or C),
  // B the other, and cos takes b and the odd terms negated.
  const __m256i entry = _mm256_slli_epi32(i, 2);
  const __m256i offsetA = _mm256_maskz_mov_epi32(wantCos, _mm256_set1_epi32(2));
  const __m256i indexA = _mm256_add_epi32(entry, offsetA);
  const __m256i indexB = _mm256_add_epi32(entry, _mm256_xor_si256(offsetA, _mm256_set1_epi32(2)));
  const double* table = &SinCosTable[0].sin.hi;
  const Dd8 A = gatherPairs(indexA, table), B = gatherPairs(indexB, table);
  const __m512d Ahi = A.hi, Alo = A.lo, Bhi = B.hi, Blo = B.lo;
  const __m512d sb = _mm512_mask_blend_pd(wantCos, bh, negated(bh));
  const __m512d sl = _mm512_mask_blend_pd(wantCos, r.lo, negated(r.lo));
  const __m512d sm = _mm512_mask_blend_pd(wantCos, sinMinusB, negated(sinMinusB));

  const Dd8 p = twoProduct(Bhi, sb);
  const Dd8 sum = twoSum(Ahi, p.hi);
  __m512d lo = _mm512_add_pd(Alo, p.lo);
  lo = _mm512_add_pd(lo, _mm512_mul_pd(Blo, sb));
  lo = _mm512_add_pd(lo, _mm512_mul_pd(Bhi, sl));
  lo = _mm512_add_pd(lo, _mm512_mul_pd(Ahi, cosMinusOne));
  lo = _mm512_add_pd(lo, _mm512_mul_pd(Bhi, sm));
  const Dd8 v = {sum.hi, _mm512_add_pd(sum.lo, lo)};
  __mmask8 ok;
  const __m512d y = roundedSafely(v, _mm512_abs_pd(v.hi), ok);
  done = usual & ok;
  return _mm512_mask_blend_pd(negate, y, negated(y));
}

TARN_AVX512 __m512d atan2x8(__m512d y, __m512d x, __mmask8& done) {
  using namespace portable_trig;
  const __m512d ax = _mm512_abs_pd(x), ay = _mm512_abs_pd(y);
  const __m512d inf = broadcast(__builtin_inf());
  // Zeros, infinities and NaNs take the scalar function's special cases.
  __mmask8 usual = _mm512_cmp_pd_mask(ax, inf, _CMP_LT_OQ) &
                   _mm512_cmp_pd_mask(ay, inf, _CMP_LT_OQ) &
                   _mm512_cmp_pd_mask(ax, _mm512_setzero_pd(), _CMP_NEQ_OQ) &
                   _mm512_cmp_pd_mask(ay, _mm512_setzero_pd(), _CMP_NEQ_OQ);
  const __mmask8 left = _mm512_movepi64_mask(_mm512_castpd_si512(x));
  const __mmask8 swapped = _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ);
  const __m512d num = _mm512_mask_blend_pd(swapped, ay, ax);
  const __m512d den = _mm512_mask_blend_pd(swapped, ax, ay);

  // t = num / den in double-double; tiny ratios and extreme denominators go to the scalar
  // function, which scales them.
  const __m512d q = _mm512_div_pd(num, den);
  usual &= _mm512_cmp_pd_mask(q, broadcast(0x1p-56), _CMP_GE_OQ) &
           _mm512_cmp_pd_mask(den, broadcast(0x1p-400), _CMP_GT_OQ) &
           _mm512_cmp_pd_mask(den, broadcast(0x1p400), _CMP_LT_OQ);
  const Dd8 qd = twoProduct(q, den);
  const Dd8 t = fastTwoSum(q, _mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(num, qd.hi), qd.lo), den));

  // atan t = atan c + atan u, c = i/64.
  const __m256i i =
      clampedIndex(_mm512_add_pd(_mm512_mul_pd(t.hi, broadcast(64)), broadcast(0.5)), 64);
  const __m512d c = _mm512_mul_pd(_mm512_maskz_cvtepi32_pd(0xFF, i), broadcast(1 / 64.0));
  const __m512d nh = _mm512_sub_pd(t.hi, c);
  const Dd8 cross = twoProduct(t.hi, c);
  const Dd8 dh = fastTwoSum(broadcast(1.0), cross.hi);
  const __m512d dl = _mm512_add_pd(dh.lo, _mm512_add_pd(cross.lo, _mm512_mul_pd(t.lo, c)));
  const __m512d uh = _mm512_div_pd(nh, dh.hi);
  const Dd8 p = twoProduct(uh, dh.hi);
  __m512d ul = _mm512_add_pd(_mm512_sub_pd(_mm512_sub_pd(nh, p.hi), p.lo), t.lo);
  ul = _mm512_div_pd(_mm512_sub_pd(ul, _mm512_mul_pd(uh, dl)), dh.hi);
  const __m512d v = _mm512_mul_pd(uh, uh);
  __m512d series =
      _mm512_add_pd(broadcast(AtanHead[2].hi), _mm512_mul_pd(v, broadcast(AtanTail[0])));
  series = _mm512_add_pd(broadcast(AtanHead[1].hi), _mm512_mul_pd(v, series));
  series = _mm512_add_pd(broadcast(AtanHead[0].hi), _mm512_mul_pd(v, series));
  const __m512d tail = _mm512_mul_pd(_mm512_mul_pd(uh, v), series);
  const __m256i entry = _mm256_slli_epi32(i, 1);
  const double* table = &AtanTable[0].hi;
  const Dd8 entryPair = gatherPairs(entry, table);
  const __m512d ahi = entryPair.hi, alo = entryPair.lo;
  const Dd8 s = twoSum(ahi, uh);
  Dd8 angle = {s.hi, _mm512_add_pd(s.lo, _mm512_add_pd(_mm512_add_pd(alo, ul), tail))};

  // From the octant to [0, pi].
  const Dd8 halfPi = {broadcast(HalfPi.hi), broadcast(HalfPi.lo)};
  const Dd8 pi = {broadcast(Pi.hi), broadcast(Pi.lo)};
  angle = blend(swapped, angle, ddAdd(halfPi, Dd8{negated(angle.hi), negated(angle.lo)}));
  angle = blend(left, angle, ddAdd(pi, Dd8{negated(angle.hi), negated(angle.lo)}));
  __mmask8 ok;
  const __m512d a = roundedSafely(angle, angle.hi, ok);
  done = usual & ok;
  // copysign(a, y)
  const __m512i sign = _mm512_set1_epi64(INT64_MIN);
  return _mm512_castsi512_pd(
      _mm512_ternarylogic_epi64(sign, _mm512_castpd_si512(a), _mm512_castpd_si512(y), 0xAC));
}

TARN_AVX512 __mmask8 activeLanes(int left) {
  return left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
}

template <int QuadrantOffset, double (*Scalar)(double)>
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"))) void sinCosLanes512(
    const double* x, double* out, int count) {
  for (int n = 0; n < count; n += 8) {
    const __mmask8 active = activeLanes(count - n);
    // Lanes past the end compute on zeros and are neither stored nor handed over.
    const __m512d in = _mm512_maskz_loadu_pd(active, x + n);
    __mmask8 done;
    const __m512d result = sinCos8<QuadrantOffset>(in, done);
    const unsigned rest = active & ~done;
    __m512d fallback = _mm512_setzero_pd();
    for (unsigned r = rest; r; r &= r - 1) {
      const int lane = __builtin_ctz(r);
      fallback[lane] = Scalar(x[n + lane]);
    }
    _mm512_mask_storeu_pd(out + n, active, _mm512_mask_blend_pd(rest, result, fallback));
  }
}

__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"))) void atan2Lanes512(
    const double* y, const double* x, double* out, int count) {
  for (int n = 0; n < count; n += 8) {
    const __mmask8 active = activeLanes(count - n);
    const __m512d yv = _mm512_maskz_loadu_pd(active, y + n);
    const __m512d xv = _mm512_maskz_loadu_pd(active, x + n);
    __mmask8 done;
    const __m512d result = atan2x8(yv, xv, done);
    const unsigned rest = active & ~done;
    __m512d fallback = _mm512_setzero_pd();
    for (unsigned r = rest; r; r &= r - 1) {
      const int lane = __builtin_ctz(r);
      fallback[lane] = portableAtan2(y[n + lane], x[n + lane]);
    }
    _mm512_mask_storeu_pd(out + n, active, _mm512_mask_blend_pd(rest, result, fallback));
  }
}
#endif
}  // namespace

void portableSinLanes(const double* x, double* out, int count) {
#if TARN_X86_SIMD
  if (simdLevel() == SimdLevel::Avx512) return sinCosLanes512<0, portableSin>(x, out, count);
#endif
  scalarLanes<portableSin>(x, out, count);
}

void portableCosLanes(const double* x, double* out, int count) {
#if TARN_X86_SIMD
  if (simdLevel() == SimdLevel::Avx512) return sinCosLanes512<1, portableCos>(x, out, count);
#endif
  scalarLanes<portableCos>(x, out, count);
}

void portableAtan2Lanes(const double* y, const double* x, double* out, int count) {
#if TARN_X86_SIMD
  if (simdLevel() == SimdLevel::Avx512) return atan2Lanes512(y, x, out, count);
#endif
  for (int i = 0; i < count; ++i) out[i] = portableAtan2(y[i], x[i]);
}
