#include "pixel/light_tables.h"

#include "pixel/glow_sprites.h"

namespace {
// The offset of 4 removes the faint outer tails of the glows; 127 keeps two guarded
// light values plus a picture colour below 512 per channel.
int32_t lightLevel(int value) {
  const int level = value - 4;
  return level <= 0 ? 0 : level >= 127 ? 127 : level;
}
}  // namespace

void fillLightTables(LightTables& tables) {
  for (int i = 0; i < 2048; ++i) tables.red[i] = lightLevel(i / 4) << 16;
  for (int i = 0; i < 2048; ++i) tables.green[i] = lightLevel(i / 4) << 8;
  for (int i = 0; i < 2048; ++i) tables.blue[i] = lightLevel(i / 2);
}

void buildLightTables(Lighting& lighting) {
  buildDistanceTables(lighting.distance);
  fillLightTables(lighting.tables);
}
