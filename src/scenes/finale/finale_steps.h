#pragma once
// The finale's steps that have vector fast paths, as one table: the portable functions by
// default, replaced by each instruction set's init function where it has a faster one with
// the same results. finale_steps.cpp fills it for the level in use (pixel/simd_level.h).
#include <cstdint>

#include "base/pictures.h"
#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"
#include "scenes/finale/finale_scene.h"

// The portable entries (finale_composition.cpp, finale_tables.cpp): convertFinaleLight,
// composeFinale and buildFinalePalette as they are.
void convertLightPortable(Lighting& lighting);
void composePortable(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                     bool withGrey, uint32_t* screen);
void palettePortable(FinaleScene& scene, const Palette& palette, double level);

struct FinaleSteps {
  void (*convertLight)(Lighting& lighting) = convertLightPortable;
  void (*compose)(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                  bool withGrey, uint32_t* screen) = composePortable;
  void (*palette)(FinaleScene& scene, const Palette& palette, double level) = palettePortable;
};

// The table for the level in use.
const FinaleSteps& finaleSteps();

// The table for a level: the portable entries, then each instruction set's up to it.
void fillFinaleSteps(FinaleSteps& steps, SimdLevel level);

// Each instruction set's entries (defined only where TARN_SIMD128, and for the AVX ones
// TARN_X86_SIMD, is 1).
void initFinaleStepsSimd128(FinaleSteps& steps);
void initFinaleStepsAvx2(FinaleSteps& steps);
void initFinaleStepsAvx512(FinaleSteps& steps);
