// The tracer's per-sphere tests and the glow's samples in vector lanes, written once over
// the lane operations of pixel/double_lanes_avx512.h or pixel/double_lanes_avx2.h: include
// one of those in a namespace, then this file (deliberately without an include guard: it is
// compiled once per width). Each lane does the same IEEE operations in the same order as
// the portable code in sphere_tracer.cpp, and the hits are then chosen in table order by
// the same comparisons, so the results are the same bits.

constexpr double NoHit = 1e20;
constexpr double MinHitDistance = 0.01;
constexpr unsigned RealSpheres = (1u << SphereCount) - 1;
constexpr int SphereVectors = SphereLaneCount / Width;
static_assert(SphereVectors * Width == SphereLaneCount, "whole vectors of spheres");

// (a0 b0 + a1 b1) + a2 b2 for the Width lanes at b0, b1, b2.
TARN_LANES Vec dot3(Vec a0, Vec a1, Vec a2, const double* b0, const double* b1, const double* b2) {
  return add(add(mul(a0, load(b0)), mul(a1, load(b1))), mul(a2, load(b2)));
}

TARN_LANES_TARGET void nearestFromEye(const SphereWorld& world, const float W[3], int& sphere,
                                      double& distance) {
  const SphereLanes& lanes = world.lanes;
  const Vec w0 = set1(W[0]), w1 = set1(W[1]), w2 = set1(W[2]);
  const Vec minHit = set1(MinHitDistance);
  alignas(64) double t[SphereLaneCount];
  unsigned candidates = 0;
  for (int v = 0; v < SphereVectors; ++v) {
    const int o = Width * v;
    const Vec b = neg(  // -dot, signed zeros included
        dot3(w0, w1, w2, lanes.eyeOffset[0] + o, lanes.eyeOffset[1] + o, lanes.eyeOffset[2] + o));
    const Vec root = sub(b, squareRoot(sub(mul(b, b), load(lanes.eyeTangentSq + o))));
    store(t + o, root);
    candidates |= bits(both(atLeast(b, load(lanes.eyeTangent + o)), greater(root, minHit))) << o;
  }
  // In table order, as the portable loop: a sphere whose nearest surface point is not
  // nearer than the hit so far is passed over, and a later exact tie wins.
  candidates &= RealSpheres;
  sphere = -1;
  distance = NoHit;
  while (candidates) {
    const int i = __builtin_ctz(candidates);
    candidates &= candidates - 1;
    if (distance > lanes.eyeSurfaceDist[i] && t[i] <= distance) {
      sphere = i;
      distance = t[i];
    }
  }
}

TARN_LANES_TARGET void nearestFrom(const SphereWorld& world, const float O[3], const float W[3],
                                   int& sphere, double& distance) {
  const SphereLanes& lanes = world.lanes;
  const Vec o0 = set1(O[0]), o1 = set1(O[1]), o2 = set1(O[2]);
  const Vec w0 = set1(W[0]), w1 = set1(W[1]), w2 = set1(W[2]);
  const Vec minHit = set1(MinHitDistance);
  alignas(64) double root[SphereLaneCount];
  unsigned candidates = 0;
  for (int v = 0; v < SphereVectors; ++v) {
    const int o = Width * v;
    const Vec l0 = sub(load(lanes.x + o), o0);
    const Vec l1 = sub(load(lanes.y + o), o1);
    const Vec l2 = sub(load(lanes.z + o), o2);
    const Vec b = add(add(mul(l0, w0), mul(l1, w1)), mul(l2, w2));
    const Vec lsq = add(add(mul(l0, l0), mul(l1, l1)), mul(l2, l2));
    const Vec d = sub(mul(b, b), sub(lsq, load(lanes.radiusSq + o)));
    const Mask crosses = greater(d, zero());
    const Vec r = sub(b, squareRoot(keep(crosses, d)));  // the root of 0 where it does not
    store(root + o, r);
    candidates |= bits(both(crosses, greater(r, minHit))) << o;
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

TARN_LANES_TARGET bool shadowed(const SphereWorld& world, const double U[3], double h) {
  const SphereLanes& lanes = world.lanes;
  const Vec u0 = set1(U[0]), u1 = set1(U[1]), u2 = set1(U[2]);
  const Vec hv = set1(h);
  unsigned shadows = 0;
  for (int v = 0; v < SphereVectors; ++v) {
    const int o = Width * v;
    const Vec u = dot3(u0, u1, u2, lanes.lightOffset[0] + o, lanes.lightOffset[1] + o,
                       lanes.lightOffset[2] + o);
    // A NaN root (u * u below the tangent's square) fails both tests: no shadow.
    const Vec entry = sub(u, squareRoot(sub(mul(u, u), load(lanes.lightTangentSq + o))));
    const Mask ahead = both(greater(hv, load(lanes.lightSurfaceDist + o)),
                            atLeast(u, load(lanes.lightTangent + o)));
    const Mask between = both(greater(entry, zero()), atMost(entry, hv));
    shadows |= bits(both(ahead, between)) << o;
  }
  return (shadows & lanes.shadowCasters & RealSpheres) != 0;
}

// The glow's marching steps 10 k for samples k = 1..16 (lane j of vector v is sample
// k = Width v + j + 1).
alignas(64) constexpr double GlowSteps[16] = {10, 20,  30,  40,  50,  60,  70,  80,
                                              90, 100, 110, 120, 130, 140, 150, 160};

TARN_LANES_TARGET void addGlow(const float lightPos[3], const float O[3], const float W[3],
                               double nearest, double colour[3]) {
  if (nearest > 100) nearest = 100;
  const int samples = static_cast<int>(nearest * 0.1);  // 0..10: nearest lies in (0.01, 100]
  if (samples < 1) return;
  alignas(64) double glow[16];
  unsigned nearLight = 0;
  for (int v = 0; Width * v < samples; ++v) {
    const Vec step = load(GlowSteps + Width * v);
    Vec d2 = zero();
    for (int i = 0; i < 3; ++i) {
      const Vec d = sub(set1(lightPos[i]), add(set1(O[i]), mul(step, set1(W[i]))));
      d2 = add(d2, mul(d, d));
    }
    nearLight |= bits(less(d2, set1(250000))) << Width * v;
    store(glow + Width * v, div(set1(0.2), d2));
  }
  addGlowChain(glow, nearLight, samples, colour);
}
