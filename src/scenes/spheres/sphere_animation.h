#pragma once
// The camera path of the sphere scene: eye, target, roll, light and brightness at nine
// key times, interpolated linearly in the scene time.
#include "scenes/spheres/sphere_scene.h"

struct PathPoint {
  float time;
  float eye[3];
  float target[3];
  float roll;   // radians
  float spare;  // read by nothing
  float light[3];
  float brightness;
};

constexpr int SpherePathPoints = 9;
extern const PathPoint SpherePath[SpherePathPoints];

// Moves the eye, the light and the view to scene time t and sets colorScale. Times past
// the last point extrapolate its segment.
void animateSpheres(SphereScene& scene, float t);
