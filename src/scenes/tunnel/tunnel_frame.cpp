#include <cmath>

#include "pixel/portable_math.h"
#include "scenes/tunnel/tunnel_lights.h"
#include "scenes/tunnel/tunnel_scene.h"

void placeTunnelCamera(TunnelScene& scene, float x) {
  const double pi = 3.141592653589793;
  const double t = x;
  // Along the tube toward growing z at 30 units per unit of x, swaying by at most 0.5;
  // the target gains one unit of z per unit of x, so the view turns from looking back,
  // through the wall at x = 1, to looking ahead.
  scene.eye[0] = static_cast<float>(0.5 * portableSin(t * t * pi / 4));
  scene.eye[1] = 0;
  scene.eye[2] = static_cast<float>(30 * (t - 1) - 90);
  scene.target[0] = 0;
  scene.target[1] = 0;
  scene.target[2] = static_cast<float>(31 * (t - 1) - 90);
  const float roll = static_cast<float>(0.03 * t + 1.5707963267948966);
  lookAt(scene.eye[0], scene.eye[1], scene.eye[2], scene.target[0], scene.target[1],
         scene.target[2], roll, scene.view);
}

float tunnelAmplitude(float x) {
  if (x < 2) return static_cast<float>(0.3);
  return static_cast<float>(0.3 * portableCos(15 * (double(x) - 2)));
}

void traceTunnelView(TunnelScene& scene, const Pictures& pictures, float x) {
  const TunnelTextures textures{pictures.tuUhh.data(), pictures.tuHhu.data()};
  traceTunnelGrid(scene.grid, textures, scene.eye, scene.view, 15, tunnelAmplitude(x), 0);
}

void tunnelFrame(TunnelScene& scene, Lighting& lighting, const Pictures& pictures, uint32_t* screen,
                 float x) {
  placeTunnelCamera(scene, x);

  // The lights are projected with this frame's view, before the tracer runs.
  TunnelLight lights[MaxTunnelLights];
  const int count = tunnelLights(x, scene.eye[2], lights);
  for (int i = 0; i < count; ++i) {
    const TunnelLight& l = lights[i];
    drawTunnelLight(scene, lighting, l.x, l.y, l.z, l.red, l.green, l.blue);
  }
  convertTunnelLight(lighting, scene.blockLightMask);

  traceTunnelView(scene, pictures, x);
  renderTunnelBlocks(screen, lighting.buffer, scene.shades, scene.grid, scene.blockLightMask);
}
