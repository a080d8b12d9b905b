// The AVX-512 steps of the tunnel grid's trace: eight points a vector, each lane doing the
// portable step's operations in its order (tunnel_tracer.cpp).
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#include "scenes/tunnel/tunnel_vector_steps.h"

#if TARN_X86_SIMD
namespace {
// Eight wallDistance calls at once. A negative discriminant gives NaN, and so does a = 0 with b =
// 0; records later turns both into misses. With a = 4, b = 0, EE = 0 and radius 1, d is 4 and the
// distance 2 / 4 = 0.5.
TARN_AVX512 __m512d wallDistance8(__m512d a, __m512d b, __m512d EE, __m512d radiusSquared) {
  const __m512d d =
      _mm512_sub_pd(_mm512_mul_pd(b, b), _mm512_mul_pd(a, _mm512_sub_pd(EE, radiusSquared)));
  return _mm512_div_pd(_mm512_sub_pd(_mm512_maskz_sqrt_pd(0xFF, d), b), a);
}

// Mask of the lanes that hold points: left = 5 gives 0x1F. Full vectors take the first branch
// because left can reach 128, far beyond a valid shift count. left must be positive, which the
// loops ensure.
TARN_AVX512 __mmask8 activeLanes(int left) {
  return left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
}

// across row[0] + down row[1] + depth row[2]
TARN_AVX512 __m512d direction(__m512d across, __m512d down, __m512d depth, const __m512d* row) {
  // The sum is grouped from left to right as in the portable expression; another grouping could
  // round differently.
  return _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(across, row[0]), _mm512_mul_pd(down, row[1])),
                       _mm512_mul_pd(depth, row[2]));
}

// truncateToRange(v) in every lane: NaN gives 0, the bounds beyond them.
TARN_AVX512 __m256i truncated8(__m512d v) {
  // The conversion returns INT32_MIN for NaN and for anything out of range, so the steps below
  // repair those lanes. 3e9 first becomes INT32_MIN and is then replaced by INT32_MAX, while -2.7
  // simply gives -2. Ordered comparisons are false for NaN, which therefore needs its own test at
  // the end.
  __m256i i = _mm512_maskz_cvttpd_epi32(0xFF, v);
  i = _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, _mm512_set1_pd(INT32_MAX), _CMP_GE_OQ),
                            _mm256_set1_epi32(INT32_MAX));
  i = _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, _mm512_set1_pd(INT32_MIN), _CMP_LE_OQ),
                            _mm256_set1_epi32(INT32_MIN));
  return _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, v, _CMP_UNORD_Q), _mm256_setzero_si256());
}

}  // namespace

namespace tunnel_avx512 {
// Leaves the direction, a and b for bulgedWalls, and hitY and hitX for the arctangent that
// traceTunnelGrid takes next.
TARN_AVX512 void firstWalls(const TraceCamera& c, ChunkRays& r) {
  __m512d m[9];
  for (int i = 0; i < 9; ++i) m[i] = _mm512_set1_pd(c.m[i]);
  const __m512d depth = _mm512_set1_pd(c.depth);
  const __m512d ex = _mm512_set1_pd(c.ex), ey = _mm512_set1_pd(c.ey), EE = _mm512_set1_pd(c.EE);
  const __m512d X0 = _mm512_set1_pd(c.X0), Y0 = _mm512_set1_pd(c.Y0);
  const __m512d one = _mm512_set1_pd(1), scale = _mm512_set1_pd(506);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    // Masked loads and stores confine the last vector to the chunk's n points: lanes past the end
    // read as zero and their array entries keep their old contents.
    const __m512d across = _mm512_maskz_loadu_pd(on, r.across + k);
    const __m512d down = _mm512_maskz_loadu_pd(on, r.down + k);
    const __m512d Dx = direction(across, down, depth, m),
                  Dy = direction(across, down, depth, m + 3);
    const __m512d Dz = direction(across, down, depth, m + 6);
    const __m512d a = _mm512_add_pd(_mm512_mul_pd(Dx, Dx), _mm512_mul_pd(Dy, Dy));
    const __m512d b = _mm512_add_pd(_mm512_mul_pd(ex, Dx), _mm512_mul_pd(ey, Dy));
    const __m512d t0 = wallDistance8(a, b, EE, one);
    // 506 * t0 is formed first and then multiplied by Dy or Dx, the order in which the portable
    // expression evaluates.
    const __m512d reach = _mm512_mul_pd(scale, t0);
    _mm512_mask_storeu_pd(r.Dx + k, on, Dx);
    _mm512_mask_storeu_pd(r.Dy + k, on, Dy);
    _mm512_mask_storeu_pd(r.Dz + k, on, Dz);
    _mm512_mask_storeu_pd(r.a + k, on, a);
    _mm512_mask_storeu_pd(r.b + k, on, b);
    _mm512_mask_storeu_pd(r.t0 + k, on, t0);
    _mm512_mask_storeu_pd(r.hitY + k, on, _mm512_add_pd(Y0, _mm512_mul_pd(reach, Dy)));
    _mm512_mask_storeu_pd(r.hitX + k, on, _mm512_add_pd(X0, _mm512_mul_pd(reach, Dx)));
  }
}

// Needs waves to hold sines already, not angles. It overwrites hitY and hitX with the bulged
// wall's point, from which the caller computes the angle that records reads.
TARN_AVX512 void bulgedWalls(const TraceCamera& c, ChunkRays& r) {
  const __m512d EE = _mm512_set1_pd(c.EE), amplitude = _mm512_set1_pd(c.amplitude);
  const __m512d X0 = _mm512_set1_pd(c.X0), Y0 = _mm512_set1_pd(c.Y0);
  const __m512d one = _mm512_set1_pd(1), scale = _mm512_set1_pd(506), eight = _mm512_set1_pd(8);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    const __m512d w0 = _mm512_maskz_loadu_pd(on, r.waves + k);
    // The depth sines begin at index n, not at TraceChunk: with n = 42, point 0 has its pair in
    // waves[0] and waves[42]. In a partly filled vector the mask also keeps w0 from picking up
    // depth sines.
    const __m512d w1 = _mm512_maskz_loadu_pd(on, r.waves + r.n + k);
    const __m512d rho = _mm512_add_pd(one, _mm512_mul_pd(_mm512_mul_pd(amplitude, w0), w1));
    // Lanes past the end see a = 0 and give NaN; they are never stored.
    const __m512d a = _mm512_maskz_loadu_pd(on, r.a + k);
    const __m512d b = _mm512_maskz_loadu_pd(on, r.b + k);
    const __m512d t = wallDistance8(a, b, EE, _mm512_mul_pd(rho, rho));
    const __m512d reach = _mm512_mul_pd(scale, t);
    const __m512d Dx = _mm512_maskz_loadu_pd(on, r.Dx + k);
    const __m512d Dy = _mm512_maskz_loadu_pd(on, r.Dy + k);
    _mm512_mask_storeu_pd(r.t + k, on, t);
    _mm512_mask_storeu_pd(r.hitY + k, on, _mm512_add_pd(Y0, _mm512_mul_pd(reach, Dy)));
    _mm512_mask_storeu_pd(r.hitX + k, on, _mm512_add_pd(X0, _mm512_mul_pd(reach, Dx)));
    // A distance of 0.5 gives 16. A distance of zero gives infinity, which records limits to 127.
    _mm512_mask_storeu_pd(r.shadeRatio + k, on, _mm512_div_pd(eight, _mm512_abs_pd(t)));
  }
}
// Unlike the portable loop, this also writes u, v and shade for points that miss. traceTunnelGrid
// reads them only where hit is set, so the grid comes out the same.
TARN_AVX512 void records(const TraceCamera& c, ChunkRays& r) {
  const __m512d inf = _mm512_set1_pd(__builtin_inf()), Z0 = _mm512_set1_pd(c.Z0);
  const __m512d alongScale = _mm512_set1_pd(128), uScale = _mm512_set1_pd(1.3);
  const __m512d turnScale = _mm512_set1_pd(TurnScale), brightest = _mm512_set1_pd(127);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    const __m512d t0 = _mm512_maskz_loadu_pd(on, r.t0 + k);
    const __m512d t = _mm512_maskz_loadu_pd(on, r.t + k);
    // An ordered comparison with infinity is false for NaN and for both infinities once the sign
    // is gone, so this equals isfinite on both distances.
    const __mmask8 hit = _mm512_cmp_pd_mask(_mm512_abs_pd(t0), inf, _CMP_LT_OQ) &
                         _mm512_cmp_pd_mask(_mm512_abs_pd(t), inf, _CMP_LT_OQ);
    // Writes one byte per point, 1 for a hit and 0 for a miss, matching the bool array.
    _mm_mask_storeu_epi8(r.hit + k, on, _mm_maskz_set1_epi8(hit, 1));
    // Z0 plus an int32 is exact in double, as the 64-bit sum converted is.
    const __m512d Dz = _mm512_maskz_loadu_pd(on, r.Dz + k);
    const __m256i step = truncated8(_mm512_mul_pd(_mm512_mul_pd(alongScale, t), Dz));
    const __m512d along = _mm512_add_pd(Z0, _mm512_maskz_cvtepi32_pd(0xFF, step));
    // With Z0 = 100 and step = 100, along is 200 and u is 260, which storeGridRecord assigns to
    // the second texture.
    _mm256_mask_storeu_epi32(r.u + k, on, truncated8(_mm512_mul_pd(uScale, along)));
    const __m256i turn =
        truncated8(_mm512_mul_pd(turnScale, _mm512_maskz_loadu_pd(on, r.angle + k)));
    // Truncation comes before the tripling, so v is a multiple of 3: an angle of pi gives 512 and
    // then 1,536.
    _mm256_mask_storeu_epi32(r.v + k, on, _mm256_mullo_epi32(turn, _mm256_set1_epi32(3)));
    const __m512d s = _mm512_maskz_loadu_pd(on, r.shadeRatio + k);
    // Lanes at 127 or above, infinity included, fail this test and keep the constant 127; 126.9
    // passes and truncates to 126.
    const __mmask8 dim = _mm512_cmp_pd_mask(s, brightest, _CMP_LT_OQ);
    _mm256_mask_storeu_epi32(r.shade + k, on,
                             _mm256_mask_mov_epi32(_mm256_set1_epi32(127), dim, truncated8(s)));
  }
}
}  // namespace tunnel_avx512
#endif
