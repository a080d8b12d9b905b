#pragma once
// The tunnel: a camera flies along a textured tube lit by coloured glows. The tube is
// traced on a coarse grid (tunnel_grid.h) and drawn in 8x8-pixel blocks
// (tunnel_renderer.h); the glows go through the shared LightBuffer (tunnel_lights.h).
#include <cstdint>

#include "base/pictures.h"
#include "pixel/camera.h"
#include "pixel/glow_sprites.h"
#include "scenes/tunnel/tunnel_grid.h"
#include "scenes/tunnel/tunnel_renderer.h"

struct TunnelScene {
  ShadeTable shades{};              // built once at start-up
  TunnelGrid grid{};                // rewritten every frame but for kept textures
  BlockLightMask blockLightMask{};  // rewritten every frame
  float eye[3] = {};                // this frame's camera, kept for the lights' distances
  float target[3] = {};
  CameraBasis view;
};

// Start-up: the shade table, from the palette of "tu_uhh.tga".
void buildTunnelTables(TunnelScene& scene, const Pictures& pictures);

// One tunnel frame at scene time x (song time - 8).
void tunnelFrame(TunnelScene& scene, Lighting& lighting, const Pictures& pictures, uint32_t* screen,
                 float x);

// Steps of a frame, in the order tunnelFrame runs them.
void placeTunnelCamera(TunnelScene& scene, float x);  // eye, target, view
float tunnelAmplitude(float x);                       // the wall's bulge
// Traces the grid for the camera placeTunnelCamera left in scene: the step of a frame
// that decides the texture each black grid point keeps for the next frame.
void traceTunnelView(TunnelScene& scene, const Pictures& pictures, float x);
