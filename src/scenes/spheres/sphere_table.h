#pragma once
// The 13 spheres of the scene, the eye and the light, and the per-frame caches the
// tracer's fast paths read.
//
// Use: set eyePos and lightPos, call prepareSpheres(world), then trace (sphere_tracer.h).
// Tracing after moving the eye or the light without preparing again gives wrong hits
// and shadows. Up is the negative y direction; the floor is a sphere of radius 10,000
// whose top touches y = 0 at the origin.
#include <array>
#include <cstdint>

struct Sphere {
  // Fixed for the whole run.
  float center[3];
  float radius;
  float diffuse[3];     // times lightColor and the diffuse factor
  float emission[3];    // added at every hit, lit or not
  float reflection[3];  // per channel, on the colour seen along the reflected ray
  uint8_t castsShadow;
  uint8_t reflective;
  // Cached by prepareSpheres for the current eye and light.
  float radiusSq;
  float invRadius;
  float eyeTangentSq;    // |eyePos - center|^2 - radiusSq
  float eyeTangent;      // its square root; NaN when the eye is inside
  float eyeSurfaceDist;  // |eyePos - center| - radius
  float eyeOffset[3];    // eyePos - center
  float lightTangentSq;
  float lightTangent;  // NaN when the light is inside
  float lightSurfaceDist;
  float lightOffset[3];  // lightPos - center
};

constexpr int SphereCount = 13;
using SphereTable = std::array<Sphere, SphereCount>;

// Colours are (red, green, blue) and unbounded while tracing.
constexpr float LightColor[3] = {210, 230, 130};
constexpr float BackgroundColor[3] = {0, 0, 0};

// The fixed static part of the table, with the caches zero.
SphereTable makeSphereTable();

// The tracer's per-sphere values as doubles (exactly the floats of the table), one array
// per value, padded to whole vectors of 8; the lanes past SphereCount are never used.
constexpr int SphereLaneCount = 16;
struct SphereLanes {
  // The reflected rays' test of every sphere: centres and squared radii.
  double x[SphereLaneCount], y[SphereLaneCount], z[SphereLaneCount];
  double radiusSq[SphereLaneCount];
  // The eye's and the light's caches (eyeOffset, lightOffset and the rest).
  double eyeOffset[3][SphereLaneCount];
  double eyeTangent[SphereLaneCount], eyeTangentSq[SphereLaneCount];
  double eyeSurfaceDist[SphereLaneCount];
  double lightOffset[3][SphereLaneCount];
  double lightTangent[SphereLaneCount], lightTangentSq[SphereLaneCount];
  double lightSurfaceDist[SphereLaneCount];
  // What the shading reads of the hit sphere (reflective: 1 or 0).
  double invRadius[SphereLaneCount], reflective[SphereLaneCount];
  double diffuse[3][SphereLaneCount], reflection[3][SphereLaneCount];
  double emission[3][SphereLaneCount];
  uint32_t shadowCasters;  // bit i set when sphere i casts shadows
};

struct SphereSteps;  // sphere_steps.h
const SphereSteps& sphereSteps();

// What the tracer reads: the table with its caches, the eye and the light.
struct SphereWorld {
  SphereTable table = makeSphereTable();
  SphereLanes lanes = {};  // set by prepareSpheres from the table
  float eyePos[3] = {};
  float lightPos[3] = {};
  // The table of steps the tracer calls for every ray (the same bits at every level; its
  // entries change only when the level is set).
  const SphereSteps* steps = &sphereSteps();
};

// Rewrites the cached fields of every sphere from the world's eyePos and lightPos, and
// the lanes from the table.
void prepareSpheres(SphereWorld& world);
