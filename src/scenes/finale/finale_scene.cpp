#include "scenes/finale/finale_scene.h"

#include <cmath>

#include "pixel/portable_math.h"
#include "scenes/finale/finale_composition.h"
#include "scenes/finale/finale_tables.h"

namespace {
// Four lights that cycle through the colours, circling within +-216 half-pixels across
// and +-180 down, the horizontal motion at 0.7289 times the rate of the vertical one.
void drawFinaleFlares(Lighting& lighting, float u) {
  const double w = 0.7289 * double(u);
  float strength[6];
  for (int n = 0; n < 6; ++n)
    strength[n] = static_cast<float>((portableSin(double(u) + n) + 1.0) * 3000.0);
  for (int k = 1; k <= 4; ++k)
    drawFlare(lighting, strength[k - 1], strength[k], strength[k + 1],
              static_cast<float>(portableSin(w + 9.0 * k) * 216.0),
              static_cast<float>(portableCos(double(u) + 5.0 * k) * 180.0));
}
}  // namespace

void drawFinale(FinaleScene& scene, Lighting& lighting, const Pictures& pictures, uint32_t* screen,
                float u) {
  drawFinaleFlares(lighting, u);
  buildFinalePalette(scene, pictures.naamake2Palette, finaleFadeLevel(u));
  buildHalfGreyTable(scene);
  convertFinaleLight(lighting);
  composeFinale(lighting.buffer, scene, pictures, !(u < 7.5), screen);
}
