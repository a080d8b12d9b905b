#pragma once
// The title's steps that have vector fast paths, as one table: the portable functions by
// default, replaced by each instruction set's init function where it has a faster one with
// the same results. title_steps.cpp fills it for the level in use (pixel/simd_level.h).
#include <cstdint>

#include "base/random15.h"
#include "pixel/simd_level.h"
#include "scenes/title/title_frame_steps.h"
#include "scenes/title/title_scene.h"

// The portable entries: feedbackPass, composeTitle, buildBrightnessTable and
// buildFadedPalette as they are (title_feedback.cpp, title_composition.cpp,
// title_tables.cpp).
void feedbackPortable(TitleScene& scene, Random15& random);
void composePortable(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen);
void brightnessPortable(BrightnessTable& table, float b);
void fadedPalettePortable(FadedPalette& faded, const TitlePicture& picture);

struct TitleSteps {
  void (*feedback)(TitleScene& scene, Random15& random) = feedbackPortable;
  void (*compose)(const TitleScene& scene, const TitlePicture& picture,
                  uint32_t* screen) = composePortable;
  void (*brightness)(BrightnessTable& table, float b) = brightnessPortable;
  void (*fadedPalette)(FadedPalette& faded, const TitlePicture& picture) = fadedPalettePortable;
};

// The table for the level in use.
const TitleSteps& titleSteps();

// The table for a level: the portable entries, then each instruction set's up to it.
void fillTitleSteps(TitleSteps& steps, SimdLevel level);

// Each instruction set's entries (defined only where TARN_SIMD128, and for the AVX ones
// TARN_X86_SIMD, is 1).
void initTitleStepsSimd128(TitleSteps& steps);
void initTitleStepsAvx2(TitleSteps& steps);
void initTitleStepsAvx512(TitleSteps& steps);
