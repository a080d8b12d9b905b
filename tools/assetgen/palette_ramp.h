// Palettes made of colour ramps: a run of entries interpolated between colour stops,
// so that a picture can store a brightness or a height as an index into a ramp.
#pragma once

#include <vector>

#include "indexed_picture.h"

namespace assetgen {

struct ColorStop {
  double at;  // 0 at the first entry of the run, 1 at the last
  int r, g, b;
};

using EntryMaker = PaletteEntry (*)(int r, int g, int b);

// Fills entries first..last (inclusive) along the stops, which must start at 0 and end at 1.
void fillRamp(std::array<PaletteEntry, 256>& palette, int first, int last,
              const std::vector<ColorStop>& stops, EntryMaker make);

// Index of a value in [0, 1] within the run first..last, rounded.
int rampIndex(int first, int last, double value);

}  // namespace assetgen
