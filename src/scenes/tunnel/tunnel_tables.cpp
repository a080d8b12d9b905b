#include "pixel/light_buffer.h"
#include "scenes/tunnel/tunnel_scene.h"

// Level L scales the palette of "tu_uhh.tga" by 0.5 (L / 32)^2; both tunnel textures are
// coloured through it. Bits 8 and 16 are cleared for the renderer's carry tests.
void buildTunnelTables(TunnelScene& scene, const Pictures& pictures) {
  const Palette& palette = pictures.tuUhhPalette;
  for (int L = 0; L < ShadeLevels; ++L) {
    const double f = 0.03125 * L;
    const double scale = 0.5 * (f * f);
    for (int c = 0; c < 256; ++c) {
      const uint32_t blue = static_cast<uint32_t>(scale * palette[3 * c]);
      const uint32_t green = static_cast<uint32_t>(scale * palette[3 * c + 1]);
      const uint32_t red = static_cast<uint32_t>(scale * palette[3 * c + 2]);
      scene.shades[L * 256 + c] = (blue + 256 * green + 65536 * red) & CarryGuard;
    }
  }
}
