#pragma once
// The steps of one title frame, in the order drawTitle runs them. Split out so that
// each can be checked on its own.
#include "scenes/title/title_scene.h"

// The picture shown over the field at song time t, and its fade.
enum class TitlePictureKind { None, Logo, Credit };
struct TitlePicture {
  TitlePictureKind kind = TitlePictureKind::None;
  const Picture* picture = nullptr;
  const Palette* palette = nullptr;  // logos only: their own palette
  float fade = 0;
};
TitlePicture titlePictureAt(const Pictures& pictures, float t);

// Draws the noise kind, then refills the noise table unless the kind is 3.
void refreshNoise(NoiseTable& noise, Random15& random);
void buildBrightnessTable(BrightnessTable& table, float b);
// Draws one number per entry.
void buildWobbleTable(WobbleTable& table, Random15& random, float t);
// Needs a picture (kind not None).
void buildFadedPalette(FadedPalette& faded, const TitlePicture& picture);
// The in-place feedback pass over the visible rows, one draw per pixel pair.
void feedbackPass(TitleScene& scene, Random15& random);
// The field (plus the picture, when there is one) through the brightness table.
void composeTitle(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen);
