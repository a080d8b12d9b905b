/*
 * Interpolates runs of palette entries between colour stops and turns values into entry indices;
 * both place 0 at first and 1 at last, so an index from rampIndex finds the colour fillRamp
 * computed for about that value.
 */
#include "palette_ramp.h"

#include "fixed_math.h"

namespace assetgen {

void fillRamp(std::array<PaletteEntry, 256>& palette, int first, int last,
              const std::vector<ColorStop>& stops, EntryMaker make) {
  for (int i = first; i <= last; ++i) {
    const double t = last > first ? double(i - first) / double(last - first) : 0.0;
    // Stops at the last pair, so stops needs at least two elements.
    size_t s = 0;
    while (s + 2 < stops.size() && t > stops[s + 1].at) ++s;
    const ColorStop& a = stops[s];
    const ColorStop& b = stops[s + 1];
    const double f = clamp01((t - a.at) / (b.at - a.at));
    palette[size_t(i)] = make(int(roundToLong(a.r + (b.r - a.r) * f)),
                              int(roundToLong(a.g + (b.g - a.g) * f)),
                              int(roundToLong(a.b + (b.b - a.b) * f)));
  }
}

int rampIndex(int first, int last, double value) {
  return first + int(roundToLong(clamp01(value) * double(last - first)));
}

}  // namespace assetgen
