/*
 * Works out the finale's fade level and fills its two colour tables, the faded palette through the
 * step table and the half-brightness greys directly. The grey check shares its formula with the
 * builder, so the two cannot drift apart.
 */
#include "scenes/finale/finale_tables.h"

#include <cmath>

#include "pixel/light_buffer.h"
#include "scenes/finale/finale_steps.h"

double finaleFadeLevel(float u) {
  double v = 0.6 - std::fabs(0.75 - 0.1 * double(u));
  // The negated test also turns a NaN into 0. For u = 3, v is 0.6 - 0.45 = 0.15, giving a level of
  // 0.075.
  if (!(v > 0.0)) v = 0.0;
  return 0.5 * v;
}

void buildFinalePalette(FinaleScene& scene, const Palette& palette, double level) {
  finaleSteps().palette(scene, palette, level);
}

void palettePortable(FinaleScene& scene, const Palette& palette, double level) {
  // level is 0 to 0.3, so every product is a small non-negative number.
  for (int i = 0; i < 256; ++i) {
    const uint32_t blue = static_cast<uint32_t>(palette[3 * i] * level);
    const uint32_t green = static_cast<uint32_t>(palette[3 * i + 1] * level);
    const uint32_t red = static_cast<uint32_t>(palette[3 * i + 2] * level);
    scene.finalePalette[i] = ((red << 16) + (green << 8) + blue) & CarryGuard;
  }
}

namespace {
uint32_t halfGrey(uint32_t i) {
  const uint32_t grey = i / 2;
  return ((grey << 16) | (grey << 8) | grey) & CarryGuard;
}
}  // namespace

void buildHalfGreyTable(FinaleScene& scene) {
  for (uint32_t i = 0; i < 256; ++i) scene.halfGreyTable[i] = halfGrey(i);
}

bool holdsHalfGreys(const FinaleScene& scene) {
  // Gathers every differing bit, so one wrong entry leaves it nonzero.
  uint32_t differences = 0;  // no early exit: the loop vectorises
  for (uint32_t i = 0; i < 256; ++i) differences |= scene.halfGreyTable[i] ^ halfGrey(i);
  return differences == 0;
}
