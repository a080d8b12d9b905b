#pragma once
// AVX-512 version of buildFinalePalette (finale_tables.cpp picks it by simdLevel()): the
// same double products and truncations, eight entries a step. Only built where
// TARN_X86_SIMD is 1.
#include "pixel/simd_level.h"

#if TARN_X86_SIMD
#include "driver/pictures.h"
#include "scenes/finale/finale_scene.h"

// For 0 <= level <= 1, where every product is a byte value or less.
void buildFinalePaletteAvx512(FinaleScene& scene, const Palette& palette, double level);
#endif
