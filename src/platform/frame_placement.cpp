#include "platform/frame_placement.h"

#include <algorithm>

int wholeScale(int areaWidth, int areaHeight, int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min(areaWidth / width, areaHeight / height));
}

FramePlacement placeFrame(int areaWidth, int areaHeight, int width, int height) {
  const int scale = wholeScale(areaWidth, areaHeight, width, height);
  const int w = width * scale, h = height * scale;
  // Halving toward zero, like the window's own centring; an odd leftover pixel goes to
  // the right and bottom bars.
  return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h, scale};
}
