#include "scenes/title/title_scene.h"

// Not built yet: the frame stays as the frame pass cleared it.
void buildWarpTable(TitleScene&) {}
void drawTitle(TitleScene&, const Pictures&, Random15&, uint32_t*, float, float) {}
