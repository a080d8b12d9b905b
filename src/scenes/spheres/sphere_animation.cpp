#include "scenes/spheres/sphere_animation.h"

const PathPoint SpherePath[SpherePathPoints] = {
    {0, {0, -10, 30}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {2, {30, -30, 0}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0.5},
    {3.7, {7, -14, -25}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0.5},
    {4, {0, -10, -30}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {8, {0, -10, 30}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {10, {30, -30, 0}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {12, {0, -10, -30}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {14, {-30, -30, 0}, {0, -20, 0}, 0, 0.6, {0, -20, 0}, 0},
    {100, {0, -90, 0}, {0, -10, 0}, 0, 0.6, {0, -20, 0}, 1},
};

namespace {

// The smallest i whose next point is at t or later; the last segment past the end (and
// for a NaN t), so that the search never leaves the table.
int segmentFor(float t) {
  int i = 0;
  while (i < SpherePathPoints - 2 && !(SpherePath[i + 1].time >= t)) ++i;
  return i;
}

}  // namespace

void animateSpheres(SphereScene& scene, float t) {
  const int i = segmentFor(t);
  const PathPoint& p = SpherePath[i];
  const PathPoint& q = SpherePath[i + 1];
  const double s = (double(t) - p.time) / (double(q.time) - p.time);
  const double a = 1 - s;
  auto mix = [&](float from, float to) { return static_cast<float>(a * from + s * to); };

  float target[3];
  for (int k = 0; k < 3; ++k) {
    scene.world.eyePos[k] = mix(p.eye[k], q.eye[k]);
    target[k] = mix(p.target[k], q.target[k]);
    scene.world.lightPos[k] = mix(p.light[k], q.light[k]);
  }
  const float roll = mix(p.roll, q.roll);
  const double brightness = a * p.brightness + s * q.brightness;

  // The divisor is 0 before the scene's first frame and 1.0 after every frame, so only
  // the first frame is brightened.
  if (scene.scaleDivisor <= 0.5) scene.scaleDivisor = 0.5;
  scene.colorScale = static_cast<float>(brightness * brightness / scene.scaleDivisor);

  const float* eye = scene.world.eyePos;
  lookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], roll, scene.camera);
}
