/*
 * Tests a ray against the whole sphere table, four lanes to a vector, and adds the light's glow
 * along a ray. A hit search has two stages: vector arithmetic fills an array of distances and a
 * bit mask of the lanes that qualify, then a scalar loop walks the mask from its lowest bit,
 * because ties are settled by table order. The shadow test only asks whether a bit is left. The
 * eye and shadow tests read per-sphere values that must already match the current eye and light;
 * the general search takes any origin.
 */
#include "scenes/spheres/sphere_lanes_avx2.h"

#if TARN_X86_SIMD
#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/glow_chain.h"

namespace {

constexpr double NoHit = 1e20;
constexpr double MinHitDistance = 0.01;
// Clears the lanes past SphereCount, so that whatever they hold can't become a hit or a shadow.
constexpr unsigned RealSpheres = (1u << SphereCount) - 1;
constexpr int Quads = SphereLaneCount / 4;

// The four lanes' comparison results as bits 4q..4q+3.
TARN_AVX2 inline unsigned bits(__m256d test, int q) {
  // For q = 2 with lanes 0 and 3 true, 0b1001 moves up to 0x900, that is spheres 8 and 11.
  return static_cast<unsigned>(_mm256_movemask_pd(test)) << 4 * q;
}

// The sum is grouped (0 + 1) + 2 with separate multiplies; another grouping or a fused
// multiply-add could round differently from the portable code.
TARN_AVX2 inline __m256d dot3(__m256d a0, __m256d a1, __m256d a2, const double* b0,
                              const double* b1, const double* b2) {
  return _mm256_add_pd(
      _mm256_add_pd(_mm256_mul_pd(a0, _mm256_loadu_pd(b0)), _mm256_mul_pd(a1, _mm256_loadu_pd(b1))),
      _mm256_mul_pd(a2, _mm256_loadu_pd(b2)));
}

}  // namespace

// Solves for the near intersection as b - sqrt(b * b - tangent squared), which needs W at unit
// length. With b = 5 and a squared tangent of 9 the hit is at 5 - 4 = 1. No hit leaves sphere at
// -1 and distance at NoHit.
TARN_AVX2 void nearestFromEyeAvx2(const SphereLanes& lanes, const float W[3], int& sphere,
                                  double& distance) {
  const __m256d w0 = _mm256_set1_pd(W[0]), w1 = _mm256_set1_pd(W[1]), w2 = _mm256_set1_pd(W[2]);
  const __m256d sign = _mm256_set1_pd(-0.0), minHit = _mm256_set1_pd(MinHitDistance);
  // The aligned stores below fault on an address that is not a multiple of 32.
  alignas(32) double t[SphereLaneCount];
  unsigned candidates = 0;
  for (int q = 0; q < Quads; ++q) {
    const int o = 4 * q;
    const __m256d b = _mm256_xor_pd(  // -dot, signed zeros included
        dot3(w0, w1, w2, lanes.eyeOffset[0] + o, lanes.eyeOffset[1] + o, lanes.eyeOffset[2] + o),
        sign);
    const __m256d root = _mm256_sub_pd(
        b, _mm256_sqrt_pd(_mm256_sub_pd(_mm256_mul_pd(b, b),
                                        _mm256_loadu_pd(lanes.eyeTangentSq + o))));
    _mm256_store_pd(t + o, root);
    // A ray that misses makes the square root's argument negative and root NaN; the ordered
    // comparison is then false, so the lane drops out.
    candidates |= bits(_mm256_and_pd(_mm256_cmp_pd(b, _mm256_loadu_pd(lanes.eyeTangent + o),
                                                   _CMP_GE_OQ),
                                     _mm256_cmp_pd(root, minHit, _CMP_GT_OQ)),
                       q);
  }
  // In table order, as the portable loop: a sphere whose nearest surface point is not
  // nearer than the hit so far is passed over, and a later exact tie wins.
  candidates &= RealSpheres;
  sphere = -1;
  distance = NoHit;
  while (candidates) {
    const int i = __builtin_ctz(candidates);
    candidates &= candidates - 1;
    // With distance at 12, a sphere whose surface distance is 12 is skipped, while one at 10 with
    // t = 12 replaces the hit.
    if (distance > lanes.eyeSurfaceDist[i] && t[i] <= distance) {
      sphere = i;
      distance = t[i];
    }
  }
}

// Nothing is precomputed for the origin here, so the offsets and their squared lengths are worked
// out per call. A centre 10 straight ahead with radius 2 gives b = 10, d = 100 - (100 - 4) = 4 and
// a hit at 10 - 2 = 8. Only the near root is tried, so a ray that starts inside a sphere does not
// hit it.
TARN_AVX2 void nearestFromAvx2(const SphereLanes& lanes, const float O[3], const float W[3],
                               int& sphere, double& distance) {
  const __m256d o0 = _mm256_set1_pd(O[0]), o1 = _mm256_set1_pd(O[1]), o2 = _mm256_set1_pd(O[2]);
  const __m256d w0 = _mm256_set1_pd(W[0]), w1 = _mm256_set1_pd(W[1]), w2 = _mm256_set1_pd(W[2]);
  const __m256d zero = _mm256_setzero_pd(), minHit = _mm256_set1_pd(MinHitDistance);
  alignas(32) double root[SphereLaneCount];
  unsigned candidates = 0;
  for (int q = 0; q < Quads; ++q) {
    const int o = 4 * q;
    const __m256d l0 = _mm256_sub_pd(_mm256_loadu_pd(lanes.x + o), o0);
    const __m256d l1 = _mm256_sub_pd(_mm256_loadu_pd(lanes.y + o), o1);
    const __m256d l2 = _mm256_sub_pd(_mm256_loadu_pd(lanes.z + o), o2);
    const __m256d b = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(l0, w0), _mm256_mul_pd(l1, w1)),
                                    _mm256_mul_pd(l2, w2));
    const __m256d lsq = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(l0, l0), _mm256_mul_pd(l1, l1)),
                                      _mm256_mul_pd(l2, l2));
    const __m256d d = _mm256_sub_pd(_mm256_mul_pd(b, b),
                                    _mm256_sub_pd(lsq, _mm256_loadu_pd(lanes.radiusSq + o)));
    const __m256d crosses = _mm256_cmp_pd(d, zero, _CMP_GT_OQ);
    // Lanes that miss take the root of 0 and end up with r = b, which may well exceed minHit; the
    // mask must therefore include crosses as well.
    const __m256d r = _mm256_sub_pd(b, _mm256_sqrt_pd(_mm256_and_pd(crosses, d)));  // 0 if not
    _mm256_store_pd(root + o, r);
    candidates |= bits(_mm256_and_pd(crosses, _mm256_cmp_pd(r, minHit, _CMP_GT_OQ)), q);
  }
  // The nearest in table order; of exact ties the earlier wins (strict <).
  candidates &= RealSpheres;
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

// Casts from the light along U and asks whether a sphere is entered within distance h. For u = 10,
// a squared tangent of 64 and h = 20, entry is 10 - 6 = 4, so that sphere shadows.
TARN_AVX2 bool shadowedAvx2(const SphereLanes& lanes, const double U[3], double h) {
  const __m256d u0 = _mm256_set1_pd(U[0]), u1 = _mm256_set1_pd(U[1]), u2 = _mm256_set1_pd(U[2]);
  const __m256d hv = _mm256_set1_pd(h), zero = _mm256_setzero_pd();
  unsigned shadows = 0;
  for (int q = 0; q < Quads; ++q) {
    const int o = 4 * q;
    const __m256d u = dot3(u0, u1, u2, lanes.lightOffset[0] + o, lanes.lightOffset[1] + o,
                           lanes.lightOffset[2] + o);
    // A NaN root (u * u below the tangent's square) fails both tests: no shadow.
    const __m256d entry = _mm256_sub_pd(
        u, _mm256_sqrt_pd(_mm256_sub_pd(_mm256_mul_pd(u, u),
                                        _mm256_loadu_pd(lanes.lightTangentSq + o))));
    const __m256d ahead =
        _mm256_and_pd(_mm256_cmp_pd(hv, _mm256_loadu_pd(lanes.lightSurfaceDist + o), _CMP_GT_OQ),
                      _mm256_cmp_pd(u, _mm256_loadu_pd(lanes.lightTangent + o), _CMP_GE_OQ));
    const __m256d between = _mm256_and_pd(_mm256_cmp_pd(entry, zero, _CMP_GT_OQ),
                                          _mm256_cmp_pd(entry, hv, _CMP_LE_OQ));
    shadows |= bits(_mm256_and_pd(ahead, between), q);
  }
  // Spheres without a bit in shadowCasters are tested like the others but dropped here.
  return (shadows & lanes.shadowCasters & RealSpheres) != 0;
}

TARN_AVX2 void addGlowAvx2(const float lightPos[3], const float O[3], const float W[3],
                           double nearest, double colour[3]) {
  // Must come before the cast: a miss arrives as 1e20, which does not fit an int.
  if (nearest > 100) nearest = 100;
  // One sample per 10 units of ray: a hit at 37 gives three, at 10, 20 and 30.
  const int samples = static_cast<int>(nearest * 0.1);  // 0..10: nearest lies in (0.01, 100]
  if (samples < 1) return;
  // Lane j of vector v is sample k = 4v + j + 1.
  alignas(32) double glow[12];
  unsigned nearLight = 0;
  // The arguments run from the highest lane down, so lane 0 holds 10.
  const __m256d first = _mm256_set_pd(40, 30, 20, 10);  // 10.0 * k
  // Ten samples take three vectors. Lanes beyond the last sample are computed too, but
  // addGlowChain starts at samples and never reads them.
  for (int v = 0; 4 * v < samples; ++v) {
    const __m256d step = _mm256_add_pd(first, _mm256_set1_pd(40.0 * v));  // exact
    __m256d d2 = _mm256_setzero_pd();
    for (int i = 0; i < 3; ++i) {
      const __m256d d = _mm256_sub_pd(
          _mm256_set1_pd(lightPos[i]),
          _mm256_add_pd(_mm256_set1_pd(O[i]), _mm256_mul_pd(step, _mm256_set1_pd(W[i]))));
      d2 = _mm256_add_pd(d2, _mm256_mul_pd(d, d));
    }
    nearLight |= bits(_mm256_cmp_pd(d2, _mm256_set1_pd(250000), _CMP_LT_OQ), v);
    _mm256_store_pd(glow + 4 * v, _mm256_div_pd(_mm256_set1_pd(0.2), d2));
  }
  addGlowChain(glow, nearLight, samples, colour);
}

#endif
