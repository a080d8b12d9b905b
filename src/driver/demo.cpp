/*
 * Creates the demo's state and fills it before the first frame, loading pictures first because the
 * tunnel tables are built with them.
 */
#include "driver/demo.h"

std::unique_ptr<Demo> makeDemo() { return std::make_unique<Demo>(); }

bool precalculate(Demo& demo) {
  // The one step whose failure is reported; on false no table is built.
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
