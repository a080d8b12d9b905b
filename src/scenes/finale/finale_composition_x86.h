#pragma once
// The finale's conversion and composition in vector lanes: AVX-512 (with VBMI byte
// permutes) and AVX2, each with the same results as the portable code in
// finale_composition.cpp, which picks them by simdLevel(). Only built where TARN_X86_SIMD
// is 1.
#include "pixel/simd_level.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "driver/pictures.h"
#include "pixel/glow_sprites.h"
#include "scenes/finale/finale_scene.h"

// convertFinaleLight for the light tables fillLightTables makes: each channel's level is
// computed as clamp(field - 4, 0, 127) instead of being looked up.
void convertFinaleLightAvx512(LightBuffer& light);
void convertFinaleLightAvx2(LightBuffer& light);

// composeFinale for tables of carry-guarded colours (top byte zero).
void composeFinaleAvx512(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                         bool withGrey, uint32_t* screen);
void composeFinaleAvx2(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                       bool withGrey, uint32_t* screen);
#endif
