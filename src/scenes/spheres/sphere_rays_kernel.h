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

// One level of the lanes' bounces.
struct RayLevel {
  Vec o[3], w[3];                              // origin and direction (float values)
  Vec distance;                                // of the nearest hit, 1e20 where none
  Mask active;                                 // the lanes whose ray reaches this level
  Mask hit;                                    // ... and hits a sphere
  Mask lit;                                    // ... lit at the hit
  Mask reflected;                              // ... whose reflected ray is the next level's
  Vec f;                                       // the diffuse factor where lit
  Vec diffuse[3], reflection[3], emission[3];  // the hit sphere's
};

// nearestFromEye for each lane's direction: the distance and the sphere (-1: none).
TARN_LANES void nearestFromEyeInLanes(const SphereLanes& lanes, const Vec w[3], Vec& distance,
                                      Vec& sphere) {
  const Vec minHit = set1(RayMinHitDistance);
  distance = set1(RayNoHit);
  sphere = set1(-1);
  for (int i = 0; i < SphereCount; ++i) {
    const Vec b =
        neg(dotWith(w, lanes.eyeOffset[0][i], lanes.eyeOffset[1][i], lanes.eyeOffset[2][i]));
    const Mask ahead = both(greater(distance, set1(lanes.eyeSurfaceDist[i])),
                            atLeast(b, set1(lanes.eyeTangent[i])));
    if (!bits(ahead)) continue;
    const Vec t = sub(b, squareRoot(sub(mul(b, b), set1(lanes.eyeTangentSq[i]))));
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
    const Mask crosses = both(active, greater(d, zero()));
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
    const Mask ahead = both(want, both(greater(h, set1(lanes.lightSurfaceDist[i])),
                                       atLeast(u, set1(lanes.lightTangent[i]))));
    if (!bits(ahead)) continue;
    const Vec entry = sub(u, squareRoot(sub(mul(u, u), set1(lanes.lightTangentSq[i]))));
    shadowed = eitherOf(shadowed, both(ahead, both(greater(entry, zero()), atMost(entry, h))));
  }
  return shadowed;
}

// The hit spheres' values, lane by lane (sphere -1 reads sphere 0; those lanes are dropped).
struct HitSpheres {
  Vec center[3], invRadius, diffuse[3], reflection[3], emission[3];
  Mask reflective;
};

TARN_LANES void gatherSpheres(const SphereTable& table, Vec sphere, HitSpheres& out) {
  alignas(64) double index[Width];
  alignas(64) double value[15][Width];
  store(index, sphere);
  for (int j = 0; j < Width; ++j) {
    const Sphere& s = table[index[j] < 0 ? 0 : int(index[j])];
    for (int k = 0; k < 3; ++k) {
      value[k][j] = s.center[k];
      value[4 + k][j] = s.diffuse[k];
      value[7 + k][j] = s.reflection[k];
      value[10 + k][j] = s.emission[k];
    }
    value[3][j] = s.invRadius;
    value[13][j] = s.reflective;
  }
  for (int k = 0; k < 3; ++k) {
    out.center[k] = load(value[k]);
    out.diffuse[k] = load(value[4 + k]);
    out.reflection[k] = load(value[7 + k]);
    out.emission[k] = load(value[10 + k]);
  }
  out.invRadius = load(value[3]);
  out.reflective = greater(load(value[13]), zero());
}

// shadeHit without the reflected colour: the lighting of level r, and the next level's
// ray where this one reflects.
TARN_LANES void shadeInLanes(const SphereWorld& world, Vec sphere, bool mayReflect, RayLevel& r,
                             RayLevel& next) {
  HitSpheres s;
  gatherSpheres(world.table, sphere, s);
  Vec H[3], N[3];
  for (int i = 0; i < 3; ++i) {
    H[i] = add(r.o[i], mul(r.distance, r.w[i]));
    N[i] = mul(sub(H[i], s.center[i]), s.invRadius);
  }
  Vec nw = dotOf(N, r.w);
  const Mask away = greater(nw, zero());
  for (Vec& n : N) n = select(away, n, neg(n));
  nw = select(away, nw, neg(nw));

  r.reflected = mayReflect ? both(r.hit, s.reflective) : noLanes();
  if (bits(r.reflected)) {
    const Vec twice = mul(set1(2), nw);
    for (int i = 0; i < 3; ++i) {
      next.o[i] = roundedToFloat(H[i]);
      next.w[i] = roundedToFloat(sub(r.w[i], mul(twice, N[i])));
    }
  }

  Vec V[3], towardLight[3];
  for (int i = 0; i < 3; ++i) {
    V[i] = sub(set1(world.lightPos[i]), H[i]);
    towardLight[i] = roundedToFloat(V[i]);
  }
  const Vec q = dotOf(N, V);
  const Mask facing = both(r.hit, greater(q, zero()));
  r.lit =
      bits(facing) ? butNot(facing, shadowedInLanes(world.lanes, towardLight, facing)) : noLanes();
  r.f = div(q, dotOf(V, V));
  for (int c = 0; c < 3; ++c) {
    r.diffuse[c] = s.diffuse[c];
    r.reflection[c] = s.reflection[c];
    r.emission[c] = s.emission[c];
  }
}

// addGlow for each lane of `active`: sample k counts where nearest * 0.1 (nearest at most
// 100) is k or more, which is where the portable loop's truncated count reaches k.
TARN_LANES void glowInLanes(const float lightPos[3], const RayLevel& r, Vec colour[3]) {
  const Vec hundred = set1(100);
  const Vec nearest = select(greater(r.distance, hundred), r.distance, hundred);
  const Vec reach = mul(nearest, set1(0.1));
  for (int k = 10; k >= 1; --k) {
    const Mask sampled = both(r.active, atLeast(reach, set1(k)));
    if (!bits(sampled)) continue;
    const Vec step = set1(10.0 * k);
    Vec d2 = zero();
    for (int i = 0; i < 3; ++i) {
      const Vec d = sub(set1(lightPos[i]), add(r.o[i], mul(step, r.w[i])));
      d2 = add(d2, mul(d, d));
    }
    const Mask near = both(sampled, less(d2, set1(250000)));
    if (!bits(near)) continue;
    const Vec g = div(set1(0.2), d2);
    for (int c = 0; c < 3; ++c)
      colour[c] =
          select(near, colour[c], add(mul(g, set1(LightColor[c])), mul(set1(0.97), colour[c])));
  }
}

TARN_LANES_TARGET void tracePrimaryRays(const SphereWorld& world, const float W[][3],
                                        RayColor* colours) {
  RayLevel level[RayBounces + 1];
  {
    alignas(64) double w[3][Width];
    for (int j = 0; j < Width; ++j)
      for (int i = 0; i < 3; ++i) w[i][j] = W[j][i];
    for (int i = 0; i < 3; ++i) {
      level[0].o[i] = set1(world.eyePos[i]);
      level[0].w[i] = load(w[i]);
    }
  }
  level[0].active = allLanes();
  int levels = 0;
  for (int n = 0; n <= RayBounces; ++n) {
    RayLevel& r = level[n];
    Vec sphere;
    if (n == 0)
      nearestFromEyeInLanes(world.lanes, r.w, r.distance, sphere);
    else
      nearestFromInLanes(world.lanes, r.o, r.w, r.active, r.distance, sphere);
    r.hit = both(r.active, atLeast(sphere, zero()));
    r.reflected = noLanes();
    levels = n + 1;
    if (bits(r.hit))
      shadeInLanes(world, sphere, n < RayBounces, r, level[n < RayBounces ? n + 1 : n]);
    if (!bits(r.reflected)) break;
    level[n + 1].active = r.reflected;
  }

  // The colours from the deepest level up: a level's reflected colour is the next level's
  // colour rounded to floats, the background (0) where it does not reflect.
  Vec seen[3] = {zero(), zero(), zero()};
  for (int n = levels - 1; n >= 0; --n) {
    const RayLevel& r = level[n];
    Vec colour[3] = {zero(), zero(), zero()};  // the background where nothing is hit
    if (bits(r.hit))
      for (int c = 0; c < 3; ++c) {
        const Vec R = mul(select(r.reflected, zero(), seen[c]), r.reflection[c]);
        const Vec unlit = add(R, r.emission[c]);
        const Vec lit =
            add(add(mul(mul(r.f, r.diffuse[c]), set1(LightColor[c])), R), r.emission[c]);
        colour[c] = select(r.hit, zero(), select(r.lit, unlit, lit));
      }
    glowInLanes(world.lightPos, r, colour);
    for (int c = 0; c < 3; ++c) seen[c] = roundedToFloat(colour[c]);
  }
  alignas(64) double out[3][Width];
  for (int c = 0; c < 3; ++c) store(out[c], seen[c]);
  for (int j = 0; j < Width; ++j)
    for (int c = 0; c < 3; ++c) colours[j].rgb[c] = static_cast<float>(out[c][j]);
}

#undef TARN_LANES
#undef TARN_LANES_TARGET
