#include "scenes/spheres/sphere_scene.h"

// Not built yet: the frame stays as the frame pass cleared it.
bool initSphereScene(SphereScene&) { return true; }
void sphereSceneFrame(SphereScene&, uint32_t*, float) {}
