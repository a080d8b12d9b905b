#pragma once
// Ray tracing through the sphere table: nearest hit, diffuse light with hard shadows,
// emission, mirror reflections and the glow around the light.
//
// A ray is an origin O and a unit direction W (three floats each). The colour of a ray
// is accumulated in double and rounded to float once, when the trace returns it.
// prepareSpheres must have run for the world's current eye and light.
#include "scenes/spheres/sphere_table.h"

struct RayColor {
  float rgb[3];  // red, green, blue; unbounded
};

// A ray from the eye: origin must equal world.eyePos, whose caches the intersection
// uses. A sphere that contains the eye is invisible to it; of two spheres hit at
// exactly the same distance the later one wins. Reflects while depth is not 0.
RayColor tracePrimary(const SphereWorld& world, const float origin[3], const float W[3], int depth);

// A ray from any origin (the reflected rays). Of two exact ties the earlier sphere wins;
// hits at 0.01 or nearer are ignored. Reflects while depth is greater than 0.
RayColor traceRay(const SphereWorld& world, const float origin[3], const float W[3], int depth);

// True when no shadow-casting sphere lies between a point and the light; V is the
// vector from the point to lightPos, not normalised.
bool isLit(const SphereWorld& world, const float V[3]);

// Adds the glow around the light to colour, marching from the far end of the ray
// (its hit distance nearest, at most 100) back toward O in steps of 10.
void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]);
