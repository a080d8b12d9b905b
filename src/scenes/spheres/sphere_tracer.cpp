#include "scenes/spheres/sphere_tracer.h"

#include <cmath>

#include "scenes/spheres/sphere_steps.h"

namespace {

constexpr double NoHit = 1e20;
// A reflected ray starts on the sphere it leaves, where rounding can give a root just above 0;
// this margin rejects it. isLit shortens its reach by the same amount.
constexpr double MinHitDistance = 0.01;

double dot(const double a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Widening before multiplying makes each product of two floats exact in double.
double dotf(const float a[3], const float b[3]) {
  return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

struct Hit {
  int sphere = -1;
  double distance = NoHit;
};
}  // namespace

// From the eye the caches give b and the tangent directly; spheres whose nearest
// surface point is not nearer than the current hit are dismissed first.
void nearestFromEyePortable(const SphereWorld& world, const float W[3], int& sphere,
                            double& distance) {
  Hit hit;
  for (int i = 0; i < SphereCount; ++i) {
    const Sphere& s = world.table[i];
    if (!(hit.distance > s.eyeSurfaceDist)) continue;
    const double b = -dotf(W, s.eyeOffset);
    if (!(b >= s.eyeTangent)) continue;  // behind the eye, or the eye is inside (NaN)
    const double t = b - std::sqrt(b * b - s.eyeTangentSq);
    if (t <= hit.distance && t > MinHitDistance) hit = {i, t};
  }
  sphere = hit.sphere;
  distance = hit.distance;
}

// Every sphere's discriminant and nearer root first, without branches (the same
// operations as one sphere at a time), then the nearest valid root in table order.
void nearestFromPortable(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                         double& distance) {
  const SphereLanes& lanes = world.lanes;
  const double o0 = O[0], o1 = O[1], o2 = O[2];
  const double w0 = W[0], w1 = W[1], w2 = W[2];
  double disc[SphereCount], root[SphereCount];
  for (int i = 0; i < SphereCount; ++i) {
    const double l0 = lanes.x[i] - o0, l1 = lanes.y[i] - o1, l2 = lanes.z[i] - o2;
    const double b = l0 * w0 + l1 * w1 + l2 * w2;
    const double d = b * b - ((l0 * l0 + l1 * l1 + l2 * l2) - lanes.radiusSq[i]);
    disc[i] = d;
    root[i] = b - std::sqrt(d > 0 ? d : 0.0);  // the nearer root; used only when d > 0
  }
  Hit hit;
  for (int i = 0; i < SphereCount; ++i)
    if (disc[i] > 0 && root[i] < hit.distance && root[i] > MinHitDistance) hit = {i, root[i]};
  sphere = hit.sphere;
  distance = hit.distance;
}

bool shadowedPortable(const SphereWorld& world, const double U[3], double h) {
  for (const Sphere& s : world.table) {
    if (!s.castsShadow) continue;
    if (!(h > s.lightSurfaceDist)) continue;  // the point is nearer the light than the sphere
    const double u = dot(U, s.lightOffset);
    if (!(u >= s.lightTangent)) continue;  // behind the light, or it holds the light (NaN)
    const double entry = u - std::sqrt(u * u - s.lightTangentSq);
    if (entry > 0 && entry <= h) return true;
  }
  return false;
}

namespace {

// The colour of the hit: diffuse light unless shadowed, the reflected ray's colour
// (traced before the lighting) and the emission.
void shadeHit(const SphereWorld& world, const float O[3], const float W[3], const Hit& hit,
              bool reflects, int depth, double colour[3]) {
  const Sphere& s = world.table[hit.sphere];
  double H[3], N[3];
  for (int i = 0; i < 3; ++i) {
    H[i] = O[i] + hit.distance * W[i];
    N[i] = (H[i] - s.center[i]) * s.invRadius;
  }
  double nw = dot(N, W);
  if (nw > 0) {
    for (double& n : N) n = -n;
    nw = -nw;
  }

  RayColor R = {{BackgroundColor[0], BackgroundColor[1], BackgroundColor[2]}};
  if (s.reflective && reflects) {
    float origin[3], direction[3];
    for (int i = 0; i < 3; ++i) {
      origin[i] = static_cast<float>(H[i]);
      direction[i] = static_cast<float>(W[i] - 2 * nw * N[i]);
    }
    R = traceRay(world, origin, direction, depth - 1);
  }

  double V[3];
  for (int i = 0; i < 3; ++i) V[i] = world.lightPos[i] - H[i];
  const double q = N[0] * V[0] + N[1] * V[1] + N[2] * V[2];
  const float towardLight[3] = {static_cast<float>(V[0]), static_cast<float>(V[1]),
                                static_cast<float>(V[2])};
  if (q > 0 && isLit(world, towardLight)) {
    const double f = q / (V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    for (int c = 0; c < 3; ++c)
      colour[c] =
          f * s.diffuse[c] * LightColor[c] + double(R.rgb[c]) * s.reflection[c] + s.emission[c];
  } else {
    for (int c = 0; c < 3; ++c) colour[c] = double(R.rgb[c]) * s.reflection[c] + s.emission[c];
  }
}

RayColor finishRay(const SphereWorld& world, const float O[3], const float W[3], const Hit& hit,
                   bool reflects, int depth) {
  double colour[3] = {BackgroundColor[0], BackgroundColor[1], BackgroundColor[2]};
  if (hit.sphere >= 0) shadeHit(world, O, W, hit, reflects, depth, colour);
  world.steps->addGlow(world.lightPos, O, W, hit.distance, colour);
  return {{static_cast<float>(colour[0]), static_cast<float>(colour[1]),
           static_cast<float>(colour[2])}};
}

}  // namespace

RayColor tracePrimary(const SphereWorld& world, const float origin[3], const float W[3],
                      int depth) {
  Hit hit;
  world.steps->nearestFromEye(world, W, hit.sphere, hit.distance);
  return finishRay(world, origin, W, hit, depth != 0, depth);
}

RayColor traceRay(const SphereWorld& world, const float origin[3], const float W[3], int depth) {
  Hit hit;
  world.steps->nearestFrom(world, origin, W, hit.sphere, hit.distance);
  return finishRay(world, origin, W, hit, depth > 0, depth);
}

bool isLit(const SphereWorld& world, const float V[3]) {
  const double dist = std::sqrt(dotf(V, V));
  const double h = dist - MinHitDistance;
  const double U[3] = {V[0] / dist, V[1] / dist, V[2] / dist};
  return !world.steps->shadowed(world, U, h);
}

void tracePrimaryRaysPortable(const SphereWorld& world, const float W[][3], int count,
                              RayColor* colours) {
  for (int n = 0; n < count; ++n) colours[n] = tracePrimary(world, world.eyePos, W[n], 4);
}

void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]) {
  sphereSteps().addGlow(lightPos, O, W, nearest, colour);
}

void addGlowPortable(const float lightPos[3], const float O[3], const float W[3], double nearest,
                     double colour[3]) {
  if (nearest > 100) nearest = 100;
  const int samples = static_cast<int>(nearest * 0.1);  // 0..10: nearest lies in (0.01, 100]
  for (int k = samples; k >= 1; --k) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      const double d = lightPos[i] - (O[i] + 10.0 * k * W[i]);
      d2 += d * d;
    }
    if (!(d2 < 250000)) continue;  // 500 units or more from the light: no change at all
    const double g = 0.2 / d2;
    for (int c = 0; c < 3; ++c) colour[c] = g * LightColor[c] + 0.97 * colour[c];
  }
}
