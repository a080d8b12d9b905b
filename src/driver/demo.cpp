/*
 * Builds demos and fills them: pictures are loaded first, then the tables are computed, and a
 * prepared demo can hand some of its scenes to a second one. The title's and the spheres' state is
 * moved across, the rest copied.
 */
#include "driver/demo.h"

std::unique_ptr<Demo> makeDemo() { return std::make_unique<Demo>(); }

std::unique_ptr<Demo> demoForScenes(Demo& prepared, const std::vector<SceneStep>& steps) {
  std::unique_ptr<Demo> demo = makeDemo();
  bool pictures = false, lighting = false;
  // Title and Spheres belong in steps at most once: a second move would take from an already
  // moved-from scene.
  for (SceneStep step : steps) {
    switch (step) {
      case SceneStep::Title:  // the shared generator: only title frames draw from it
        demo->title = std::move(prepared.title);
        demo->random = prepared.random;
        pictures = true;
        break;
      case SceneStep::WhiteFlash:
        break;
      case SceneStep::Tunnel:
        demo->tunnel = prepared.tunnel;
        pictures = lighting = true;
        break;
      case SceneStep::Spheres:
        demo->spheres = std::move(prepared.spheres);
        break;
      case SceneStep::Finale:
        demo->finale = prepared.finale;
        pictures = lighting = true;
        break;
    }
  }
  if (pictures) demo->pictures = prepared.pictures;
  if (lighting) demo->lighting = prepared.lighting;
  return demo;
}

bool precalculate(Demo& demo) {
  // The one step that can report failure runs first, so on false the other tables are still
  // unbuilt.
  if (!initSphereScene(demo.spheres)) return false;
  buildWarpTable(demo.title);
  buildTunnelTables(demo.tunnel, demo.pictures);
  buildLightTables(demo.lighting);
  return true;
}

std::string prepareDemo(Demo& demo, const std::string& directory) {
  std::string error = loadPictures(demo.pictures, directory);
  if (!error.empty()) return error;
  if (!precalculate(demo)) return "cannot allocate the sphere scene's sample grid";
  return {};
}
