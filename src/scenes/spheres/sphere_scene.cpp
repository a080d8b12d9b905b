/*
 * Sets up the sphere scene's state once, then drives each frame: the spheres are placed for time
 * t, cells are sampled into the persistent grid, and that grid becomes screen pixels. Both frame
 * entry points run the same sequence.
 */
#include "scenes/spheres/sphere_scene.h"

#include <new>

#include "base/fill_words.h"
#include "scenes/spheres/frame_sampling.h"
#include "scenes/spheres/post_process.h"
#include "scenes/spheres/sphere_animation.h"

bool initSphereScene(SphereScene& scene) {
  for (auto& row : scene.blocks.block)
    for (BlockStat& b : row) b = {0, 0, 3};
  // Squares capped at 100, so that each entry fits a byte: 9 gives 81, 10 and above give 100.
  for (int i = 0; i < 256; ++i)
    scene.errorWeight[i] = static_cast<uint8_t>(i * i < 100 ? i * i : 100);
  scene.grid.words.reset(new (std::nothrow) uint32_t[GridWords]);
  scene.batch.ages.reset(new (std::nothrow) uint8_t[GridCells]);
  if (!scene.grid.words || !scene.batch.ages) return false;
  FillWords(scene.grid.words.get(), GridWords, BlackOldSample);
  return true;
}

void sphereSceneFrame(SphereScene& scene, uint32_t* screen, float t) {
  sphereSceneFrame(scene, screen, t, tracedInTurn());
}

void sphereSceneFrame(SphereScene& scene, uint32_t* screen, float t, CellTracer& cells) {
  cells.frameBegins(scene);           // a tracer's threads wake while the frame is set up
  FillWords(screen, ScreenWidth, 0);  // the top row shows no cells: black
  animateSpheres(scene, t);
  sampleFrame(scene, cells);
  postProcessFrame(scene, screen);
}
