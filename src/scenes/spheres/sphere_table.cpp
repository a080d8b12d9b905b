/*
 * Builds the fixed sphere table and derives from it what the tracer reads. The table starts with
 * empty caches; prepareSpheres then measures every sphere from the eye and from the light, and
 * copies the results into per-value arrays of doubles. The tracer reads both forms, so they have
 * to be refreshed together.
 */
#include "scenes/spheres/sphere_table.h"

#include <cmath>

namespace {

Sphere staticSphere(float x, float y, float z, float radius, float dr, float dg, float db, float er,
                    float eg, float eb, float rr, float rg, float rb, uint8_t castsShadow,
                    uint8_t reflective) {
  // Zeroes the cached fields too; they mean nothing until prepareSpheres has run.
  Sphere s{};
  s.center[0] = x, s.center[1] = y, s.center[2] = z;
  s.radius = radius;
  s.diffuse[0] = dr, s.diffuse[1] = dg, s.diffuse[2] = db;
  s.emission[0] = er, s.emission[1] = eg, s.emission[2] = eb;
  s.reflection[0] = rr, s.reflection[1] = rg, s.reflection[2] = rb;
  s.castsShadow = castsShadow;
  s.reflective = reflective;
  return s;
}

// Widening before multiplying makes each product of two floats exact in double, so only the sums
// round.
double lengthSq(const float v[3]) {
  return double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
}

// The offset from the sphere to a point and the tangent and surface distances from that
// point, each computed in double from the stored floats it is defined by.
void cacheViewpoint(const Sphere& s, const float point[3], float offset[3], float& tangentSq,
                    float& tangent, float& surfaceDist) {
  for (int i = 0; i < 3; ++i) offset[i] = static_cast<float>(double(point[i]) - s.center[i]);
  const double distSq = lengthSq(offset);
  // Needs s.radiusSq already set. From 25 units away, a sphere of radius 7 gives 625 - 49 = 576, a
  // tangent of 24 and a surface distance of 18.
  tangentSq = static_cast<float>(distSq - s.radiusSq);
  tangent = static_cast<float>(std::sqrt(double(tangentSq)));  // NaN from inside
  surfaceDist = static_cast<float>(std::sqrt(distSq) - s.radius);
}

}  // namespace

// Row 0 is the floor, which neither casts shadows nor reflects. Ring coordinates are 17 times a
// cosine and sine: at 18 degrees 16.17 and 5.25, at 54 degrees 9.99 and 13.75.
SphereTable makeSphereTable() {
  // Rows 3..7: a ring of radius 17 about the y axis at y = -28, a pentagon starting at
  // 90 degrees; rows 8..12: the same ring turned by half a turn at y = -12.
  return {{
      staticSphere(0, 10000, 0, 10000, 0.65, 0.15, 0.15, 0.26, 0.03, 0.03, 0, 0, 0, 0, 0),
      staticSphere(0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 1, 0.5, 0.5, 1, 1),
      staticSphere(0, -40, 0, 7, 0, 0, 0, 0, 0, 0, 1, 0.5, 0.5, 1, 1),
      staticSphere(0, -28, 17, 7, 0.2, 0, 0, 0.05, 0, 0, 1, 0.5, 0.5, 1, 1),
      staticSphere(16.17, -28, 5.25, 7, 0.2, 0.2, 0, 0.05, 0.05, 0, 1, 1, 0.5, 1, 1),
      staticSphere(9.99, -28, -13.75, 7, 0, 0.2, 0, 0, 0.05, 0, 0.5, 1, 0.5, 1, 1),
      staticSphere(-9.99, -28, -13.75, 7, 0, 0.2, 0.2, 0, 0.05, 0.05, 0.5, 1, 1, 1, 1),
      staticSphere(-16.17, -28, 5.25, 7, 0, 0, 0.2, 0, 0, 0.05, 0.5, 0.5, 1, 1, 1),
      staticSphere(0, -12, -17, 7, 0.2, 0.2, 0.2, 0.03, 0.03, 0.03, 0.5, 0.5, 0.5, 1, 1),
      staticSphere(16.17, -12, -5.25, 7, 0.2, 0.2, 0.2, 0.03, 0.03, 0.03, 0.5, 0.5, 0.5, 1, 1),
      staticSphere(9.99, -12, 13.75, 7, 0.2, 0.2, 0.2, 0.03, 0.03, 0.03, 0.5, 0.5, 0.5, 1, 1),
      staticSphere(-9.99, -12, 13.75, 7, 0.2, 0.2, 0.2, 0.03, 0.03, 0.03, 0.5, 0.5, 0.5, 1, 1),
      staticSphere(-16.17, -12, -5.25, 7, 0.2, 0.2, 0.2, 0.03, 0.03, 0.03, 0.5, 0.5, 0.5, 1, 1),
  }};
}

void prepareSpheres(SphereWorld& world) {
  SphereLanes& lanes = world.lanes;
  // Bits are only ever set in the loop, so the mask must restart from zero.
  lanes.shadowCasters = 0;
  for (int i = 0; i < SphereCount; ++i) {
    Sphere& s = world.table[i];
    // Comes before the cacheViewpoint calls, which subtract it.
    s.radiusSq = static_cast<float>(double(s.radius) * s.radius);
    s.invRadius = static_cast<float>(1.0 / s.radius);
    cacheViewpoint(s, world.eyePos, s.eyeOffset, s.eyeTangentSq, s.eyeTangent, s.eyeSurfaceDist);
    cacheViewpoint(s, world.lightPos, s.lightOffset, s.lightTangentSq, s.lightTangent,
                   s.lightSurfaceDist);
    // Fixed values are copied as well, so an edit to the table reaches the lanes only through this
    // call. Float to double is exact, so both forms hold equal values.
    lanes.x[i] = s.center[0];
    lanes.y[i] = s.center[1];
    lanes.z[i] = s.center[2];
    lanes.radiusSq[i] = s.radiusSq;
    // The axis or channel is the first index, which keeps one component of all spheres contiguous
    // for vector loads.
    for (int k = 0; k < 3; ++k) {
      lanes.eyeOffset[k][i] = s.eyeOffset[k];
      lanes.lightOffset[k][i] = s.lightOffset[k];
      lanes.diffuse[k][i] = s.diffuse[k];
      lanes.reflection[k][i] = s.reflection[k];
      lanes.emission[k][i] = s.emission[k];
    }
    lanes.invRadius[i] = s.invRadius;
    lanes.reflective[i] = s.reflective ? 1 : 0;
    lanes.eyeTangent[i] = s.eyeTangent;
    lanes.eyeTangentSq[i] = s.eyeTangentSq;
    lanes.eyeSurfaceDist[i] = s.eyeSurfaceDist;
    lanes.lightTangent[i] = s.lightTangent;
    lanes.lightTangentSq[i] = s.lightTangentSq;
    lanes.lightSurfaceDist[i] = s.lightSurfaceDist;
    // With the table as built, bits 1 to 12 are set and the floor's bit 0 stays clear: 0x1FFE.
    if (s.castsShadow) lanes.shadowCasters |= 1u << i;
  }
}
