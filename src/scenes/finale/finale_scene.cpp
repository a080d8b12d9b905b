#include "scenes/finale/finale_scene.h"

// Not built yet: the frame stays as the frame pass cleared it.
void drawFinale(FinaleScene&, Lighting&, const Pictures&, uint32_t*, float) {}
