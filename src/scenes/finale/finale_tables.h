#pragma once
// The finale's per-frame colour tables.
#include "base/pictures.h"
#include "scenes/finale/finale_scene.h"

// The picture's brightness: 0 up to u = 1.5, rising to 0.3 at u = 7.5, 0 again from 13.5.
double finaleFadeLevel(float u);

// FinalePalette from the file-order palette bytes (p0, p1, p2) = (blue, green, red).
void buildFinalePalette(FinaleScene& scene, const Palette& palette, double level);

void buildHalfGreyTable(FinaleScene& scene);

// Whether halfGreyTable holds what buildHalfGreyTable makes (the vector compositions then
// compute the grey instead of looking it up).
bool holdsHalfGreys(const FinaleScene& scene);
