/*
 * Runs the sphere tests in two halves of eight lanes and computes the glow samples in the same
 * width. Each half yields an 8-bit mask of the lanes that pass, and the joined mask has sphere i
 * at bit i. The hit searches then go through that mask in scalar code, since the order of the
 * table decides ties, while the shadow test needs no distance and stops at the mask. Values stored
 * per sphere for the eye and the light have to be up to date before the tests that use them.
 */
#include "scenes/spheres/sphere_lanes_avx512.h"

#if TARN_X86_SIMD
#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/glow_chain.h"

namespace {

constexpr double NoHit = 1e20;
constexpr double MinHitDistance = 0.01;
// Lanes from SphereCount up are only filler to complete the vectors; this mask keeps them out of
// each result.
constexpr __mmask16 RealSpheres = (1u << SphereCount) - 1;

// A 16-lane mask from the comparisons of the two halves.
TARN_AVX512 inline __mmask16 join(__mmask8 low, __mmask8 high) {
  // The shift works on an int, so the high half keeps its bits: low 0x81 and high 0x01 give 0x181.
  return static_cast<__mmask16>(low | high << 8);
}

}  // namespace

// b is how far along the ray the centre's closest point lies, provided W has unit length, and root
// is where the ray enters the sphere. For b = 13 and a squared tangent of 25, root is 13 - 12 = 1.
// If no lane passes, the caller gets sphere -1 and distance NoHit.
TARN_AVX512 void nearestFromEyeAvx512(const SphereLanes& lanes, const float W[3], int& sphere,
                                      double& distance) {
  const __m512d w0 = _mm512_set1_pd(W[0]), w1 = _mm512_set1_pd(W[1]), w2 = _mm512_set1_pd(W[2]);
  const __m512d sign = _mm512_set1_pd(-0.0), minHit = _mm512_set1_pd(MinHitDistance);
  // The 64-byte alignment is required by the aligned stores in the loop.
  alignas(64) double t[SphereLaneCount];
  __mmask8 half[2];
  for (int h = 0; h < 2; ++h) {
    const int o = 8 * h;
    const __m512d dot = _mm512_add_pd(
        _mm512_add_pd(_mm512_mul_pd(w0, _mm512_loadu_pd(lanes.eyeOffset[0] + o)),
                      _mm512_mul_pd(w1, _mm512_loadu_pd(lanes.eyeOffset[1] + o))),
        _mm512_mul_pd(w2, _mm512_loadu_pd(lanes.eyeOffset[2] + o)));
    const __m512d b = _mm512_xor_pd(dot, sign);  // -dot, signed zeros included
    const __m512d root = _mm512_sub_pd(
        b, _mm512_sqrt_pd(_mm512_sub_pd(_mm512_mul_pd(b, b),
                                        _mm512_loadu_pd(lanes.eyeTangentSq + o))));
    _mm512_store_pd(t + o, root);
    // Both comparisons are ordered, so the NaN root of a missed sphere counts as false. A sphere
    // behind the eye has a negative b and fails as well.
    half[h] = _mm512_cmp_pd_mask(b, _mm512_loadu_pd(lanes.eyeTangent + o), _CMP_GE_OQ) &
              _mm512_cmp_pd_mask(root, minHit, _CMP_GT_OQ);
  }
  // In table order, as the portable loop: a sphere whose nearest surface point is not
  // nearer than the hit so far is passed over, and a later exact tie wins.
  unsigned candidates = join(half[0], half[1]) & RealSpheres;
  sphere = -1;
  distance = NoHit;
  while (candidates) {
    const int i = __builtin_ctz(candidates);
    candidates &= candidates - 1;
    // The surface distance is a lower bound for the hit, so a sphere no nearer than the current
    // hit can be skipped. The <= lets a later sphere at the same t take over, unlike the strict
    // test in nearestFromAvx512.
    if (distance > lanes.eyeSurfaceDist[i] && t[i] <= distance) {
      sphere = i;
      distance = t[i];
    }
  }
}

// Works for any origin by forming the centre offsets afresh. A centre 5 ahead with radius 3 gives
// b = 5, d = 25 - (25 - 9) = 9 and a hit at 2. From inside a sphere the near root is negative and
// is rejected.
TARN_AVX512 void nearestFromAvx512(const SphereLanes& lanes, const float O[3], const float W[3],
                                   int& sphere, double& distance) {
  const __m512d o0 = _mm512_set1_pd(O[0]), o1 = _mm512_set1_pd(O[1]), o2 = _mm512_set1_pd(O[2]);
  const __m512d w0 = _mm512_set1_pd(W[0]), w1 = _mm512_set1_pd(W[1]), w2 = _mm512_set1_pd(W[2]);
  const __m512d zero = _mm512_setzero_pd(), minHit = _mm512_set1_pd(MinHitDistance);
  alignas(64) double root[SphereLaneCount];
  __mmask8 half[2];
  for (int h = 0; h < 2; ++h) {
    const int o = 8 * h;
    const __m512d l0 = _mm512_sub_pd(_mm512_loadu_pd(lanes.x + o), o0);
    const __m512d l1 = _mm512_sub_pd(_mm512_loadu_pd(lanes.y + o), o1);
    const __m512d l2 = _mm512_sub_pd(_mm512_loadu_pd(lanes.z + o), o2);
    const __m512d b = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(l0, w0), _mm512_mul_pd(l1, w1)),
                                    _mm512_mul_pd(l2, w2));
    const __m512d lsq = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(l0, l0), _mm512_mul_pd(l1, l1)),
                                      _mm512_mul_pd(l2, l2));
    const __m512d d = _mm512_sub_pd(_mm512_mul_pd(b, b),
                                    _mm512_sub_pd(lsq, _mm512_loadu_pd(lanes.radiusSq + o)));
    // Strictly greater, so a ray that just touches a sphere (d = 0) passes it by.
    const __mmask8 crosses = _mm512_cmp_pd_mask(d, zero, _CMP_GT_OQ);
    const __m512d r = _mm512_sub_pd(b, _mm512_sqrt_pd(_mm512_maskz_mov_pd(crosses, d)));
    _mm512_store_pd(root + o, r);
    // Where d was zeroed r equals b and could pass the distance test alone, hence the second use
    // of crosses.
    half[h] = crosses & _mm512_cmp_pd_mask(r, minHit, _CMP_GT_OQ);
  }
  // The nearest in table order; of exact ties the earlier wins (strict <).
  unsigned candidates = join(half[0], half[1]) & RealSpheres;
  sphere = -1;
  distance = NoHit;
  while (candidates) {
    const int i = __builtin_ctz(candidates);
    candidates &= candidates - 1;
    if (root[i] < distance) {
      sphere = i;
      distance = root[i];
    }
  }
}

// Looks from the light along U for a sphere entered after the light and no farther than h. With u
// = 5, a squared tangent of 9 and h = 6, entry is 5 - 4 = 1 and the point is in shadow; with h =
// 0.5 it is not.
TARN_AVX512 bool shadowedAvx512(const SphereLanes& lanes, const double U[3], double h) {
  const __m512d u0 = _mm512_set1_pd(U[0]), u1 = _mm512_set1_pd(U[1]), u2 = _mm512_set1_pd(U[2]);
  const __m512d hv = _mm512_set1_pd(h), zero = _mm512_setzero_pd();
  __mmask8 half[2];
  for (int k = 0; k < 2; ++k) {
    const int o = 8 * k;
    const __m512d u = _mm512_add_pd(
        _mm512_add_pd(_mm512_mul_pd(u0, _mm512_loadu_pd(lanes.lightOffset[0] + o)),
                      _mm512_mul_pd(u1, _mm512_loadu_pd(lanes.lightOffset[1] + o))),
        _mm512_mul_pd(u2, _mm512_loadu_pd(lanes.lightOffset[2] + o)));
    // A NaN root (u * u below the tangent's square) fails both tests: no shadow.
    const __m512d entry = _mm512_sub_pd(
        u, _mm512_sqrt_pd(_mm512_sub_pd(_mm512_mul_pd(u, u),
                                        _mm512_loadu_pd(lanes.lightTangentSq + o))));
    half[k] = _mm512_cmp_pd_mask(hv, _mm512_loadu_pd(lanes.lightSurfaceDist + o), _CMP_GT_OQ) &
              _mm512_cmp_pd_mask(u, _mm512_loadu_pd(lanes.lightTangent + o), _CMP_GE_OQ) &
              _mm512_cmp_pd_mask(entry, zero, _CMP_GT_OQ) &
              _mm512_cmp_pd_mask(entry, hv, _CMP_LE_OQ);
  }
  return (join(half[0], half[1]) & lanes.shadowCasters & RealSpheres) != 0;
}

TARN_AVX512 void addGlowAvx512(const float lightPos[3], const float O[3], const float W[3],
                               double nearest, double colour[3]) {
  // The cap also brings the 1e20 of a miss into int range before the cast below.
  if (nearest > 100) nearest = 100;
  const int samples = static_cast<int>(nearest * 0.1);  // 0..10: nearest lies in (0.01, 100]
  // A hit nearer than about 10 has no sample, and colour is left untouched, without even the
  // chain's 0.97 fading.
  if (samples < 1) return;
  // Lane j of the two vectors is sample k = j + 1 and k = j + 9.
  alignas(64) double glow[16];
  __mmask8 near[2] = {0, 0};
  const __m512d first = _mm512_set_pd(80, 70, 60, 50, 40, 30, 20, 10);  // 10.0 * k
  // The second vector is needed only for samples 9 and 10; its other six lanes are computed but
  // not read by the chain.
  for (int v = 0; v < (samples > 8 ? 2 : 1); ++v) {
    const __m512d step = v ? _mm512_add_pd(first, _mm512_set1_pd(80)) : first;  // exact
    __m512d d2 = _mm512_setzero_pd();
    for (int i = 0; i < 3; ++i) {
      const __m512d d = _mm512_sub_pd(
          _mm512_set1_pd(lightPos[i]),
          _mm512_add_pd(_mm512_set1_pd(O[i]), _mm512_mul_pd(step, _mm512_set1_pd(W[i]))));
      d2 = _mm512_add_pd(d2, _mm512_mul_pd(d, d));
    }
    // 250000 is 500 squared, which spares a square root per sample.
    near[v] = _mm512_cmp_pd_mask(d2, _mm512_set1_pd(250000), _CMP_LT_OQ);
    _mm512_store_pd(glow + 8 * v, _mm512_div_pd(_mm512_set1_pd(0.2), d2));
  }
  // With eight samples or fewer the upper half of glow is never written; the chain reads only
  // entries below samples.
  const unsigned nearLight = samples > 8 ? join(near[0], near[1]) : near[0];
  // Each addition fades the colour left by the one before, so this part can't be spread over
  // lanes.
  addGlowChain(glow, nearLight, samples, colour);
}

#endif
