#pragma once
// What the tunnel carries from one frame to the next: the texture each grid point keeps
// while its wall is black (the rest of a frame depends on x alone). Saved as one code per
// grid point, so that another copy of the scene, with pictures of its own, can start a
// frame from where this one left off: that is how frames are drawn out of order on
// several threads (tarn-capture).
//
//   TunnelScene follower = scene;              // before the first tunnel frame
//   for each tunnel frame x, in order:
//     KeptTextures kept = saveKeptTextures(follower, pictures);  // what frame x starts from
//     followTunnelFrame(follower, pictures, x);
//   ... elsewhere: restoreKeptTextures(copy, itsPictures, kept); tunnelFrame(copy, ..., x);
#include <cstdint>
#include <vector>

#include "base/pictures.h"
#include "scenes/tunnel/tunnel_scene.h"

// Per grid point: 0 (no texture yet), 1 (the first texture) or 2 (the second).
using KeptTextures = std::vector<uint8_t>;

KeptTextures saveKeptTextures(const TunnelScene& scene, const Pictures& pictures);
void restoreKeptTextures(TunnelScene& scene, const Pictures& pictures, const KeptTextures& kept);

// The steps of tunnelFrame(scene, ..., x) that decide the kept textures, and nothing else
// (no lights, no drawing): afterwards the scene keeps what the frame would have left.
void followTunnelFrame(TunnelScene& scene, const Pictures& pictures, float x);
