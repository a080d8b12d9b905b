// Whole primary rays of the sphere tracer in vector lanes, one ray to a lane, written once
// over the lane operations of pixel/double_lanes_avx512.h or pixel/double_lanes_avx2.h:
// include one of those in a namespace, then this file (deliberately without an include
// guard: it is compiled once per width).
//
// Each lane does what tracePrimary (sphere_tracer.cpp) does for its ray, the same IEEE
// operations in the same order: the nearest hit sphere by sphere in table order with the
// same comparisons, the shading, the shadow test, the reflections and the glow. The lanes
// go down the bounces together, a level at a time while any lane's ray reflects; the
// colours are then put together from the deepest level up, as the portable recursion
// returns them. Lanes a step does not apply to compute it anyway and drop the result, so
// the results are the portable code's bits.

constexpr double RayNoHit = 1e20;
constexpr double RayMinHitDistance = 0.01;
constexpr int RayBounces = 4;  // the primary ray reflects while the depth 4 - level is above 0

// Masks beyond the lane operations: a | b, and every lane set or none.
TARN_LANES Mask eitherOf(Mask a, Mask b) { return differ(a, butNot(b, a)); }
TARN_LANES Mask noLanes() { return unequal(zero(), zero()); }
TARN_LANES Mask allLanes() { return equal(zero(), zero()); }

// (a0 b0 + a1 b1) + a2 b2 with b a broadcast value per component.
TARN_LANES Vec dotWith(const Vec a[3], double b0, double b1, double b2) {
  return add(add(mul(a[0], set1(b0)), mul(a[1], set1(b1))), mul(a[2], set1(b2)));
}
TARN_LANES Vec dotOf(const Vec a[3], const Vec b[3]) {
  return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]));
}

// nearestFromEye for each lane's direction: the distance and the sphere (-1: none).
TARN_LANES void nearestFromEyeInLanes(const SphereLanes& lanes, const Vec w[3], Vec& distance,
                                      Vec& sphere) {
  const Vec minHit = set1(RayMinHitDistance);
  distance = set1(RayNoHit);
  sphere = set1(-1);
  for (int i = 0; i < SphereCount; ++i) {
    const Vec b =
        neg(dotWith(w, lanes.eyeOffset[0][i], lanes.eyeOffset[1][i], lanes.eyeOffset[2][i]));
    const Vec square = sub(mul(b, b), set1(lanes.eyeTangentSq[i]));
    // Where square is negative the root is NaN, which no comparison below passes.
    const Mask ahead = both(both(greater(distance, set1(lanes.eyeSurfaceDist[i])),
                                 atLeast(b, set1(lanes.eyeTangent[i]))),
                            atLeast(square, zero()));
    if (!bits(ahead)) continue;
    const Vec t = sub(b, squareRoot(square));
    const Mask nearer = both(ahead, both(atMost(t, distance), greater(t, minHit)));
    distance = select(nearer, distance, t);
    sphere = select(nearer, sphere, set1(i));
  }
}

// nearestFrom for the ray of each lane of `active` (-1 in the others).
TARN_LANES void nearestFromInLanes(const SphereLanes& lanes, const Vec o[3], const Vec w[3],
                                   Mask active, Vec& distance, Vec& sphere) {
  const Vec minHit = set1(RayMinHitDistance);
  distance = set1(RayNoHit);
  sphere = set1(-1);
  for (int i = 0; i < SphereCount; ++i) {
    const Vec l[3] = {sub(set1(lanes.x[i]), o[0]), sub(set1(lanes.y[i]), o[1]),
                      sub(set1(lanes.z[i]), o[2])};
    const Vec b = dotOf(l, w);
    const Vec d = sub(mul(b, b), sub(dotOf(l, l), set1(lanes.radiusSq[i])));
    // The nearer root is at most b, so where b is not beyond 0.01 it is no hit.
    const Mask crosses = both(both(active, greater(b, minHit)), greater(d, zero()));
    if (!bits(crosses)) continue;
    const Vec root = sub(b, squareRoot(keep(crosses, d)));
    const Mask nearer = both(crosses, both(less(root, distance), greater(root, minHit)));
    distance = select(nearer, distance, root);
    sphere = select(nearer, sphere, set1(i));
  }
}

// The lanes of `want` whose point sees a shadow-casting sphere before the light, as isLit;
// v is the vector to the light rounded to floats.
TARN_LANES Mask shadowedInLanes(const SphereLanes& lanes, const Vec v[3], Mask want) {
  const Vec dist = squareRoot(dotOf(v, v));
  const Vec h = sub(dist, set1(RayMinHitDistance));
  const Vec u3[3] = {div(v[0], dist), div(v[1], dist), div(v[2], dist)};
  Mask shadowed = noLanes();
  for (unsigned casters = lanes.shadowCasters; casters; casters &= casters - 1) {
    const int i = __builtin_ctz(casters);
    const Vec u =
        dotWith(u3, lanes.lightOffset[0][i], lanes.lightOffset[1][i], lanes.lightOffset[2][i]);
    const Vec square = sub(mul(u, u), set1(lanes.lightTangentSq[i]));
    // Where square is negative the entry is NaN, which no comparison below passes.
    const Mask ahead = both(both(want, greater(h, set1(lanes.lightSurfaceDist[i]))),
                            both(atLeast(u, set1(lanes.lightTangent[i])), atLeast(square, zero())));
    if (!bits(ahead)) continue;
    const Vec entry = sub(u, squareRoot(square));
    shadowed = eitherOf(shadowed, both(ahead, both(greater(entry, zero()), atMost(entry, h))));
  }
  return shadowed;
}

// The values of the spheres in `sphere`, lane by lane (-1 reads sphere 0: lanes dropped).
TARN_LANES Index sphereIndex(Vec sphere) { return truncated(maxOf(sphere, zero())); }

TARN_LANES void gatherGeometry(const SphereLanes& lanes, Vec sphere, Vec center[3], Vec& invRadius,
                               Mask& reflective) {
  const Index i = sphereIndex(sphere);
  center[0] = lookup16(lanes.x, i);
  center[1] = lookup16(lanes.y, i);
  center[2] = lookup16(lanes.z, i);
  invRadius = lookup16(lanes.invRadius, i);
  reflective = greater(lookup16(lanes.reflective, i), zero());
}

TARN_LANES void gatherColours(const SphereLanes& lanes, Vec sphere, Vec diffuse[3],
                              Vec reflection[3], Vec emission[3]) {
  const Index i = sphereIndex(sphere);
  for (int k = 0; k < 3; ++k) {
    diffuse[k] = lookup16(lanes.diffuse[k], i);
    reflection[k] = lookup16(lanes.reflection[k], i);
    emission[k] = lookup16(lanes.emission[k], i);
  }
}

constexpr int RayBatch = MostPrimaryRays;
constexpr int GlowSamples = 10;

// The rays of one bounce level, one per entry: the level's rays go through the lanes
// packed, whichever primary rays they belong to, so that the lanes of rays that ended
// earlier are not carried along. Flags are 1 (set) or 0.
struct RayRecords {
  int count = 0;
  // Origin and direction (floats), with room for a whole vector stored past the end.
  alignas(64) double o[3][RayBatch + Width], w[3][RayBatch + Width];
  alignas(64) double sphere[RayBatch];            // the hit sphere, -1 for none
  alignas(64) double lit[RayBatch], f[RayBatch];  // lit, and the diffuse factor
  alignas(64) double reflected[RayBatch];         // its reflected ray is the next level's
  int firstChild[RayBatch / Width];  // per vector: its first reflected ray's entry there
  alignas(64) double glow[GlowSamples][RayBatch];   // sample k's 0.2 / d2 ...
  alignas(64) double glows[GlowSamples][RayBatch];  // ... where the sample counts
  alignas(64) double colour[3][RayBatch + Width];   // the ray's colour, as floats
};

alignas(64) constexpr double LaneNumbers[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                8, 9, 10, 11, 12, 13, 14, 15};

TARN_LANES Vec flag(Mask m) { return select(m, zero(), set1(1)); }
TARN_LANES Mask isSet(const double* flags) { return greater(load(flags), zero()); }

// The nearest hits, the lighting and the glow's factors of level n's rays, and the next
// level's rays where they reflect.
TARN_LANES void traceLevel(const SphereWorld& world, int n, RayRecords& r, RayRecords& next) {
  const SphereLanes& lanes = world.lanes;
  next.count = 0;
  for (int base = 0; base < r.count; base += Width) {
    const Mask valid = less(add(load(LaneNumbers), set1(base)), set1(r.count));
    Vec o[3], w[3];
    for (int i = 0; i < 3; ++i) o[i] = load(r.o[i] + base), w[i] = load(r.w[i] + base);
    Vec distance, sphere;
    if (n == 0)
      nearestFromEyeInLanes(lanes, w, distance, sphere);
    else
      nearestFromInLanes(lanes, o, w, valid, distance, sphere);
    const Mask hit = both(valid, atLeast(sphere, zero()));
    store(r.sphere + base, select(hit, set1(-1), sphere));
    Mask lit = noLanes(), reflected = noLanes();
    if (bits(hit)) {
      Vec center[3], invRadius;
      Mask reflective;
      gatherGeometry(lanes, sphere, center, invRadius, reflective);
      Vec H[3], N[3];
      for (int i = 0; i < 3; ++i) {
        H[i] = add(o[i], mul(distance, w[i]));
        N[i] = mul(sub(H[i], center[i]), invRadius);
      }
      Vec nw = dotOf(N, w);
      const Mask away = greater(nw, zero());
      for (Vec& v : N) v = select(away, v, neg(v));
      nw = select(away, nw, neg(nw));
      if (n < RayBounces) reflected = both(hit, reflective);
      if (bits(reflected)) {
        // Appended to the next level in order, so that a vector's reflected rays are
        // consecutive entries there.
        const Vec twice = mul(set1(2), nw);
        const int e = next.count;
        for (int i = 0; i < 3; ++i) {
          store(next.o[i] + e, compressed(reflected, roundedToFloat(H[i])));
          store(next.w[i] + e, compressed(reflected, roundedToFloat(sub(w[i], mul(twice, N[i])))));
        }
        next.count += __builtin_popcount(bits(reflected));
      }
      r.firstChild[base / Width] = next.count - __builtin_popcount(bits(reflected));
      Vec V[3], towardLight[3];
      for (int i = 0; i < 3; ++i) {
        V[i] = sub(set1(world.lightPos[i]), H[i]);
        towardLight[i] = roundedToFloat(V[i]);
      }
      const Vec q = dotOf(N, V);
      const Mask facing = both(hit, greater(q, zero()));
      if (bits(facing)) lit = butNot(facing, shadowedInLanes(lanes, towardLight, facing));
      store(r.f + base, div(q, dotOf(V, V)));
    }
    store(r.lit + base, flag(lit));
    store(r.reflected + base, flag(reflected));

    // The glow's factors: sample k counts where nearest * 0.1 (nearest at most 100) is k
    // or more, which is where addGlow's truncated count reaches it, and d2 < 250000.
    const Vec hundred = set1(100);
    const Vec reach = mul(select(greater(distance, hundred), distance, hundred), set1(0.1));
    for (int k = GlowSamples; k >= 1; --k) {
      const Mask sampled = both(valid, atLeast(reach, set1(k)));
      Mask near = noLanes();
      if (bits(sampled)) {
        const Vec step = set1(10.0 * k);
        Vec d2 = zero();
        for (int i = 0; i < 3; ++i) {
          const Vec d = sub(set1(world.lightPos[i]), add(o[i], mul(step, w[i])));
          d2 = add(d2, mul(d, d));
        }
        near = both(sampled, less(d2, set1(250000)));
        if (bits(near)) store(r.glow[k - 1] + base, div(set1(0.2), d2));
      }
      store(r.glows[k - 1] + base, flag(near));
    }
  }
  // Whole vectors of the next level hold copies of its first ray past its end.
  for (int e = next.count; e % Width != 0; ++e)
    for (int i = 0; i < 3; ++i) next.o[i][e] = next.o[i][0], next.w[i][e] = next.w[i][0];
}

// The colours of level n's rays, their reflections' colours already in `next`: shadeHit's
// sums and addGlow's chain.
TARN_LANES void colourLevel(const SphereWorld& world, RayRecords& r, const RayRecords& next) {
  for (int base = 0; base < r.count; base += Width) {
    const Vec sphere = load(r.sphere + base);
    const Mask hit = atLeast(sphere, zero());
    Vec colour[3] = {zero(), zero(), zero()};  // the background where nothing is hit
    if (bits(hit)) {
      Vec diffuse[3], reflection[3], emission[3];
      gatherColours(world.lanes, sphere, diffuse, reflection, emission);
      // The reflected rays' colours, the background (0) where there is none.
      const Mask reflected = isSet(r.reflected + base);
      const int child = r.firstChild[base / Width];
      const Mask lit = isSet(r.lit + base);
      const Vec f = load(r.f + base);
      for (int c = 0; c < 3; ++c) {
        const Vec R = mul(expanded(reflected, load(next.colour[c] + child)), reflection[c]);
        const Vec unlit = add(R, emission[c]);
        const Vec shaded = add(add(mul(mul(f, diffuse[c]), set1(LightColor[c])), R), emission[c]);
        colour[c] = select(hit, zero(), select(lit, unlit, shaded));
      }
    }
    for (int k = GlowSamples; k >= 1; --k) {
      const Mask near = isSet(r.glows[k - 1] + base);
      if (!bits(near)) continue;
      const Vec g = load(r.glow[k - 1] + base);
      for (int c = 0; c < 3; ++c)
        colour[c] =
            select(near, colour[c], add(mul(g, set1(LightColor[c])), mul(set1(0.97), colour[c])));
    }
    for (int c = 0; c < 3; ++c) store(r.colour[c] + base, roundedToFloat(colour[c]));
  }
}

// tracePrimary(world, world.eyePos, W[j], 4) for rays j = 0..count-1 (count at most
// RayBatch).
TARN_LANES_TARGET void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count,
                                        RayColor* colours) {
  RayRecords level[RayBounces + 1];
  RayRecords& first = level[0];
  first.count = count;
  for (int e = 0; e < (count + Width - 1) / Width * Width; ++e)
    for (int i = 0; i < 3; ++i) {
      first.o[i][e] = world.eyePos[i];
      first.w[i][e] = W[e < count ? e : 0][i];
    }
  int levels = 0;
  for (int n = 0; n <= RayBounces && level[n].count > 0; ++n, ++levels) {
    RayRecords none;  // the last level reflects no more
    traceLevel(world, n, level[n], n < RayBounces ? level[n + 1] : none);
  }
  for (int n = levels - 1; n >= 0; --n)
    colourLevel(world, level[n], level[n + 1 <= RayBounces ? n + 1 : n]);
  for (int j = 0; j < count; ++j)
    for (int c = 0; c < 3; ++c) colours[j].rgb[c] = static_cast<float>(first.colour[c][j]);
}
