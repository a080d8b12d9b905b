#pragma once
// The sphere scene: a progressive ray tracer of 13 mirror spheres. Each frame spends a
// fixed budget of rays on the cells of a persistent grid that need them most, so a still
// view sharpens over successive frames and a moving one trails.
//
// Use: initSphereScene(scene) once at start-up, then sphereSceneFrame once per frame
// with the scene time t = song time - 14 (0 to just below 4). A frame runs, in order:
// animateSpheres (sphere_animation.h), sampleFrame (frame_sampling.h) and
// postProcessFrame (post_process.h).
#include <cstdint>

#include "pixel/camera.h"
#include "scenes/spheres/sample_batch.h"
#include "scenes/spheres/sample_grid.h"
#include "scenes/spheres/scene_random.h"
#include "scenes/spheres/sphere_table.h"

struct SphereScene {
  SphereWorld world;  // the spheres with their caches, eyePos, lightPos
  SampleGrid grid;
  SampleBatch batch;  // the frame's picks and colours
  BlockStats blocks;
  ErrorWeightTable errorWeight{};
  SceneRandom random;
  float scaleDivisor = 0;  // 0.5 on the scene's first frame, 1.0 on every later one
  float colorScale = 0;    // brightness^2 / scaleDivisor
  CameraBasis camera;
};

class CellTracer;  // frame_sampling.h

// Start-up: the block statistics, ErrorWeight and the black, aged sample grid. False
// when the grid cannot be allocated (the program then ends with status 1).
bool initSphereScene(SphereScene& scene);

// One sphere frame at scene time t, drawing screen rows 0..199 (row 0 black: it shows no
// cells), its cells traced by the given tracer (the calling thread's by default).
void sphereSceneFrame(SphereScene& scene, uint32_t* screen, float t);
void sphereSceneFrame(SphereScene& scene, uint32_t* screen, float t, CellTracer& cells);
