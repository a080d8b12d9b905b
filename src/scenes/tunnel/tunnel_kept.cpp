/*
 * Texture pointers become picture-independent codes and back, while a camera-and-trace replay
 * advances them between frames.
 */
#include "scenes/tunnel/tunnel_kept.h"

KeptTextures saveKeptTextures(const TunnelScene& scene, const Pictures& pictures) {
  KeptTextures kept(scene.grid.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    const uint8_t* texture = scene.grid[i].texture;
    // Any pointer but null and tuUhh counts as 2, so pictures must be the set this scene was
    // traced with.
    kept[i] = !texture ? 0 : texture == pictures.tuUhh.data() ? 1 : 2;
  }
  return kept;
}

void restoreKeptTextures(TunnelScene& scene, const Pictures& pictures, const KeptTextures& kept) {
  const uint8_t* const textures[] = {nullptr, pictures.tuUhh.data(), pictures.tuHhu.data()};
  for (size_t i = 0; i < kept.size() && i < scene.grid.size(); ++i)
    scene.grid[i].texture = textures[kept[i]];
}

void followTunnelFrame(TunnelScene& scene, const Pictures& pictures, float x) {
  // The trace reads the eye and view set here.
  placeTunnelCamera(scene, x);
  traceTunnelView(scene, pictures, x);
}
