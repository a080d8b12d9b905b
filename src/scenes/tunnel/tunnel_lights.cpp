/*
 * Places the tunnel's lights for a moment of scene time, projects them to the screen as flares and
 * converts the gathered glow for the renderer. tunnelLights fills the caller's array, and
 * drawTunnelLight takes one light through the scene's camera into the LightBuffer. Conversion has
 * to follow a frame's flares, since it overwrites the cells in place, and precede
 * renderTunnelBlocks, which reads converted cells and the mask. It goes through the step table,
 * which holds convertLightPortable or a vector version.
 */
#include "scenes/tunnel/tunnel_lights.h"

#include <cmath>

#include "pixel/light_tables.h"
#include "pixel/portable_math.h"
#include "scenes/tunnel/tunnel_numbers.h"
#include "scenes/tunnel/tunnel_steps.h"

namespace {
const TunnelLight FixedLights[2] = {
    {0.8f, 0.8f, -40.0f, 900.0f, 300.0f, 550.0f},
    {-0.8f, -0.8f, -10.0f, 550.0f, 300.0f, 900.0f},
};

// Light k turns at angle 7x + k, at distance A (x - p)^4 (x - q) from the axis, and
// stays 15 (x - z) ahead of the eye.
struct MovingLight {
  // p and q are scene times at which the distance is zero, and z is the time at which the light is
  // level with the eye in depth; before z it lies behind.
  double p, q, A, z;
  float red, green, blue;
};
const MovingLight MovingLights[5] = {
    {2.8, 4.6, 1.0, 4.0, 225.0f, 75.0f, 137.5f}, {3.0, 4.8, 1.4, 4.3, 137.5f, 75.0f, 225.0f},
    {3.2, 5.0, 0.8, 4.6, 225.0f, 137.5f, 50.0f}, {3.4, 5.2, 0.6, 4.9, 75.0f, 225.0f, 50.0f},
    {3.6, 5.4, 1.2, 5.2, 50.0f, 75.0f, 225.0f},
};
}  // namespace

int tunnelLights(float x, float eyeZ, TunnelLight lights[MaxTunnelLights]) {
  if (x < 3.7) {
    lights[0] = FixedLights[0];
    lights[1] = FixedLights[1];
    return 2;
  }
  const float a = static_cast<float>(7 * double(x));
  for (int k = 1; k <= 5; ++k) {
    const MovingLight& l = MovingLights[k - 1];
    const double d = x - l.p;
    // An even power is never negative, so the sign comes from x - q and the light crosses the axis
    // at q. For the first light at x = 3.8, d4 is 1 and the distance about -0.8.
    const double d4 = ((d * d) * d) * d;
    const double angle = double(a) + k;
    TunnelLight& out = lights[k - 1];
    out.x = toFloatClamped(l.A * portableCos(angle) * d4 * (x - l.q));
    out.y = toFloatClamped(l.A * portableSin(angle) * d4 * (x - l.q));
    out.z = toFloatClamped(eyeZ + 15 * (x - l.z));
    out.red = l.red;
    out.green = l.green;
    out.blue = l.blue;
  }
  return 5;
}

bool projectTunnelLight(const TunnelScene& scene, const TunnelLight& light, FlareCall& call) {
  const float* m = scene.view.m;
  const double px = light.x, py = light.y, pz = light.z;
  const double c2 = m[2] * px + m[5] * py + m[8] * pz + m[11];
  // The negated test also rejects a NaN depth, which c2 <= 0 would let through, and leaves call
  // untouched. A tiny positive c2 can still overflow the quotients below, hence their clamping.
  if (!(c2 > 0)) return false;
  const double c0 = m[0] * px + m[3] * py + m[6] * pz + m[9];
  const double c1 = m[1] * px + m[4] * py + m[7] * pz + m[10];
  const double dx = scene.eye[0] - px, dy = scene.eye[1] - py, dz = scene.eye[2] - pz;
  // The added 1 keeps the divisor at 1 or more: a light at the eye gets size 150, one at squared
  // distance 99 gets 15.
  const double size = 150 / std::sqrt(dx * dx + dy * dy + dz * dz + 1);
  call.red = toFloatClamped(size * light.red);
  call.green = toFloatClamped(size * light.green);
  call.blue = toFloatClamped(size * light.blue);
  // The view's up axis points down the screen, as drawFlare counts y.
  call.x = toFloatClamped(240 * c0 / c2);
  call.y = toFloatClamped(240 * c1 / c2);
  return true;
}

void drawTunnelLight(const TunnelScene& scene, Lighting& lighting, float px, float py, float pz,
                     float red, float green, float blue) {
  FlareCall call;
  if (projectTunnelLight(scene, {px, py, pz, red, green, blue}, call))
    drawFlare(lighting, call.red, call.green, call.blue, call.x, call.y);
}

void convertTunnelLight(Lighting& lighting, BlockLightMask& mask) {
  tunnelSteps().convertLight(lighting, mask);
}

void convertLightPortable(Lighting& lighting, BlockLightMask& mask) {
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    for (int bj = 0; bj < TunnelBlockColumns; ++bj) {
      LightCell* cells = &lighting.buffer.at(4 * bi, 4 * bj);
      uint32_t any = 0;
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
          LightCell& cell = cells[r * LightBuffer::Stride + c];
          cell = convertLightCell(lighting.tables, cell);
          any |= cell;
        }
      }
      // Folds the three colour bytes into one and drops bits 24 to 31: any = 0x00120304 gives 0x04
      // | 0x03 | 0x12 = 0x17.
      mask[bi * TunnelBlockColumns + bj] = (any | (any >> 8) | (any >> 16)) & 0xFFu;
    }
  }
}
