// The small tables a title frame rebuilds before its feedback pass: noise, brightness,
// wobble and the faded palette of the picture shown.
#include <cmath>

#include "pixel/portable_math_lanes.h"
#include "pixel/real_to_int.h"
#include "scenes/title/title_frame_steps.h"
#include "scenes/title/title_steps.h"

void refreshNoise(NoiseTable& noise, Random15& random) {
  const int kind = random.next() & 3;
  if (kind == 3) return;        // keep last frame's noise
  const int shift = kind * 10;  // blue, green or red field
  for (PackedColor& entry : noise) {
    const uint32_t r1 = static_cast<uint32_t>(random.next());
    const uint32_t r2 = static_cast<uint32_t>(random.next());
    entry = ((r1 >> 12) + (r2 >> 12)) << shift;  // 0 to 14 in one field
  }
}

void buildBrightnessTable(BrightnessTable& table, float b) { titleSteps().brightness(table, b); }

void brightnessPortable(BrightnessTable& table, float b) {
  table.factor = b;
  const double brightness = b;
  for (int i = 0; i < 1024; ++i) {
    const double level = i * brightness;
    // b is never negative; a negative product would give black.
    table.level[i] = level < 255.5 ? static_cast<uint8_t>(truncateToRange(level, 0, 255)) : 255;
  }
}

// The 1,024 sines go through the vector lanes first; each entry then sums its four waves
// in the same order as one by one.
void buildWobbleTable(WobbleTable& table, Random15& random, float t) {
  const double time = t;
  const double phase1 = 1.5 * time, phase2 = 3.5 * time;
  const double phase3 = 2.9 * time, phase4 = 1.3 * time;
  double wave[4][256];
  for (int i = 0; i < 256; ++i) {
    wave[0][i] = i * 0.19634954084936207 + phase1;
    wave[1][i] = i * 0.02454369260617026 - phase2;
    wave[2][i] = i * 0.04908738521234052 + phase3;
    wave[3][i] = i * 0.09817477042468103 + phase4;
  }
  portableSinLanes(&wave[0][0], &wave[0][0], 4 * 256);
  for (int i = 0; i < 256; ++i) {
    const double r = random.next();
    const double waves = 16 * wave[0][i] + 64 * wave[1][i] + 48 * wave[2][i] + 32 * wave[3][i];
    // Within -240..271 for every finite t (the feedback margins rely on it).
    table[i] = truncateToRange(1.5 * waves + r / 1024, -240, 271);
  }
}

namespace {
uint8_t fadedByte(double value, float fade) {
  return static_cast<uint8_t>(truncateToRange(value * static_cast<double>(fade), 0, 255));
}
}  // namespace

void buildFadedPalette(FadedPalette& faded, const TitlePicture& picture) {
  titleSteps().fadedPalette(faded, picture);
}

void fadedPalettePortable(FadedPalette& faded, const TitlePicture& picture) {
  for (int i = 0; i < 256; ++i) {
    if (picture.kind == TitlePictureKind::Logo) {
      const uint8_t* entry = picture.palette->data() + 3 * i;
      faded.red[i] = fadedByte(entry[0], picture.fade);
      faded.green[i] = fadedByte(entry[1], picture.fade);
      faded.blue[i] = fadedByte(entry[2], picture.fade);
    } else {
      // Credits show their index as a grey level.
      faded.red[i] = faded.green[i] = faded.blue[i] = fadedByte(i, picture.fade);
    }
  }
}
