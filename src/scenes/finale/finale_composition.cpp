/*
 * Lights the finale's pictures from a buffer holding one cell per 2x2 pixels. The two public
 * functions forward to the implementation that finaleSteps() supplies, and the portable functions
 * do the same work in scalar code. Conversion has to run before composition, which adds the cells
 * as guarded colours and zeroes them as it goes.
 */
#include "scenes/finale/finale_composition.h"

#include "scenes/finale/finale_steps.h"

namespace {
constexpr int Width = PictureWidth;

// Sums of guarded colours carry into bits 24, 16 and 8. Each OR sets the bit tested
// next, so a red overflow turns the pixel white.
inline uint32_t saturate(uint32_t sum) {
  // The order of the tests matters: 0x1000000 grows to 0x1FF0000, 0x1FFFF00 and then 0x1FFFFFF,
  // while a lone blue carry, 0x100, becomes only 0x1FF.
  if (sum & 0x1000000u) sum |= 0xFF0000u;
  if (sum & 0x10000u) sum |= 0x00FF00u;
  if (sum & 0x100u) sum |= 0x0000FFu;
  return sum;
}

template <bool WithGrey>
inline uint32_t pictureColor(const FinaleScene& scene, const Pictures& pictures, int index) {
  uint32_t color = scene.finalePalette[pictures.naamake2[index]];
  if (WithGrey) color = scene.halfGreyTable[pictures.joulua[index]] + color;
  return color;
}

template <bool WithGrey>
void composeRows(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                 uint32_t* screen) {
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &light.at(r, 0);
    const LightCell* below = &light.at(r + 1, 0);  // row 100 reads zero
    const int top = 2 * r * Width, bottom = top + Width;
    for (int c = 0; c < LightBuffer::UsedColumns; ++c) {  // column 160 reads zero
      const uint32_t L = row[c];
      const int x = 2 * c;
      // Each of the four pixels adds two cells: L twice here, then L with its right, lower and
      // lower-right neighbour, which smooths the steps between cells.
      screen[top + x] = saturate(pictureColor<WithGrey>(scene, pictures, top + x) + 2 * L);
      screen[top + x + 1] =
          saturate(pictureColor<WithGrey>(scene, pictures, top + x + 1) + row[c + 1] + L);
      screen[bottom + x] =
          saturate(pictureColor<WithGrey>(scene, pictures, bottom + x) + below[c] + L);
      screen[bottom + x + 1] =
          saturate(pictureColor<WithGrey>(scene, pictures, bottom + x + 1) + below[c + 1] + L);
      row[c] = 0;  // its uses as a neighbour came before
    }
  }
}
}  // namespace

void convertFinaleLight(Lighting& lighting) { finaleSteps().convertLight(lighting); }

void composeFinale(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                   bool withGrey, uint32_t* screen) {
  finaleSteps().compose(light, scene, pictures, withGrey, screen);
}

void convertLightPortable(Lighting& lighting) {
  for (int r = 0; r < LightBuffer::UsedRows; ++r) {
    LightCell* row = &lighting.buffer.at(r, 0);
    // The guard mask keeps the lowest green and red bits clear, so that composition can read them
    // as carries.
    for (int c = 0; c < LightBuffer::UsedColumns; ++c)
      row[c] = convertLightCell(lighting.tables, row[c]) & CarryGuard;
  }
}

void composePortable(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                     bool withGrey, uint32_t* screen) {
  if (withGrey)
    composeRows<true>(light, scene, pictures, screen);
  else
    composeRows<false>(light, scene, pictures, screen);
}
