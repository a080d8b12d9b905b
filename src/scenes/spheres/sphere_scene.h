#pragma once
// The sphere scene: a progressive ray tracer of 13 mirror spheres.
#include <cstdint>

struct SphereScene {
  // The scene's state (sample grid, block statistics, random state, ...) lives here.
};

// Start-up: tables and the persistent sample grid. False when the grid cannot be
// allocated (the program then ends with status 1).
bool initSphereScene(SphereScene& scene);

// One sphere frame at scene time t (song time - 14).
void sphereSceneFrame(SphereScene& scene, uint32_t* screen, float t);
