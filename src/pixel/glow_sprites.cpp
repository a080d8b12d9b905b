/*
 * Fills only the light conversion tables; the glow functions do nothing, so distance tables and
 * light buffer keep their contents.
 */
#include "pixel/glow_sprites.h"

// Not built yet: no light is drawn.
void buildDistanceTables(DistanceTables&) {}
void buildLightTables(Lighting& lighting) {
  buildDistanceTables(lighting.distance);
  fillLightTables(lighting.tables);
}
int buildGlowProfile(GlowProfile&, float, float, float, float, float, float, float, float,
                     float) {
  // Size 0 counts as too faint to show; the profile keeps its previous entries.
  return 0;
}
void splatGlow(LightBuffer&, const DistanceTables&, const GlowProfile&, int, int, int) {}
void drawFlare(Lighting&, float, float, float, float, float) {}
