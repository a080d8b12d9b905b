#pragma once
// The opening scene: a warp-feedback field with fading logo and credit pictures.
//
// Use: buildWarpTable(scene) once at start-up, then drawTitle(...) once per frame. The
// field and the noise carry over from frame to frame; everything else is rebuilt by
// each frame. Every random15 draw the scene makes is part of the picture, in order:
// the noise kind (and 512 noise draws), 256 wobble draws, one draw per pixel pair.
#include <array>
#include <cstdint>

#include "base/pictures.h"
#include "base/random15.h"
#include "base/screen.h"
#include "pixel/packed_color.h"

// Where each screen pixel samples, from the screen centre, in 1/64 pixel. 16 bits each
// hold every offset and keep the table (read once per frame) at 256 KB.
struct WarpEntry {
  int16_t u;
  int16_t v;
};
using WarpTable = std::array<WarpEntry, ScreenWords>;
constexpr int32_t WarpLimitU = 10700;  // |u| never exceeds it (extremes -10,656 and 10,594)
constexpr int32_t WarpLimitV = 7000;   // |v| never exceeds it (extremes -6,932 and 6,861)
static_assert(WarpLimitU <= INT16_MAX && WarpLimitV <= INT16_MAX, "offsets fit a WarpEntry");

// 400 rows of 320 cells: rows 100..299 are the image, the margins above and below stay
// zero so that samples landing there read black. Addressed linearly, so a column
// offset past a row's end continues in the neighbouring row.
constexpr int FeedbackRows = 400;
constexpr int FeedbackFirstVisibleRow = 100;
constexpr int FeedbackCells = FeedbackRows * ScreenWidth;
// The cell of the screen centre, from which the warped samples are counted.
constexpr int FeedbackCentreCell = 200 * ScreenWidth + 160;
using FeedbackField = std::array<PackedColor, FeedbackCells>;

using NoiseTable = std::array<PackedColor, 256>;
using WobbleTable = std::array<int32_t, 256>;  // displacements in 1/64 pixel
// Screen level of each channel value, and the factor b it was made from (which lets a
// vector path compute the levels instead of looking them up).
struct BrightnessTable {
  std::array<uint8_t, 1024> level{};
  float factor = 0;
};

// Per palette index, the bytes added to the field's red, green and blue fields.
struct FadedPalette {
  std::array<uint8_t, 256> red{}, green{}, blue{};
};

struct TitleScene {
  WarpTable warp{};
  FeedbackField field{};
  NoiseTable noise{};
  WobbleTable wobble{};
  BrightnessTable brightness{};
  FadedPalette faded{};
};

// Start-up: the warp table.
void buildWarpTable(TitleScene& scene);

// One title frame at song time t with brightness b, drawn into the 320x200 screen.
void drawTitle(TitleScene& scene, const Pictures& pictures, Random15& random, uint32_t* screen,
               float t, float b);
