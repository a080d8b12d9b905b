/*
 * Turns a position word into song time: order 2, row 32 gives 2.5.
 */
#include "base/song_clock.h"

double songTimeFromPosition(uint32_t positionWord) {
  const uint32_t order = positionOrder(positionWord);
  const uint32_t scaledRow = positionScaledRow(positionWord);
  return (scaledRow * 0.00390625 + order * 64.0) * 0.015625;
}
