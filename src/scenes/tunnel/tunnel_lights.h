#pragma once
// The tunnel's lights: two fixed lights until x = 3.7, then five that circle the axis,
// pass through it and spiral outward. Each is drawn as a lens flare into the
// LightBuffer, which is then converted in place block by block, forming the renderer's
// BlockLightMask.
#include "pixel/glow_sprites.h"
#include "scenes/tunnel/tunnel_scene.h"

struct TunnelLight {
  float x, y, z;
  float red, green, blue;
};

constexpr int MaxTunnelLights = 5;

// The lights of scene time x with the eye at depth eyeZ, in drawing order; returns how
// many were written (2 before x = 3.7, 5 from then on).
int tunnelLights(float x, float eyeZ, TunnelLight lights[MaxTunnelLights]);

// What drawTunnelLight passes to drawFlare: strengths and the offset from the screen
// centre in half pixels (y down the screen).
struct FlareCall {
  float red, green, blue, x, y;
};

// False for a light whose depth is 0 or less or not a number: it is not drawn.
bool projectTunnelLight(const TunnelScene& scene, const TunnelLight& light, FlareCall& call);

// Adds the light's glow into lighting.buffer, measured from the scene's eye and view.
void drawTunnelLight(const TunnelScene& scene, Lighting& lighting, float px, float py, float pz,
                     float red, float green, float blue);

// Converts the used LightBuffer cells in place with convertLightCell and stores, per
// block, the OR of the bytes 0..2 of its 16 converted cells into mask.
void convertTunnelLight(Lighting& lighting, BlockLightMask& mask);
