#pragma once
// Where the frame goes on a screen or in a window: scaled up by a whole number, so that
// every demo pixel becomes the same square of screen pixels, and centred; the rest of
// the area is left black.
struct FramePlacement {
  int x, y;           // top-left corner within the area
  int width, height;  // the scaled frame
  int scale;
};

// The largest whole scale at which width x height fits in areaWidth x areaHeight, at
// least 1 (a frame larger than the area is shown at 1x, cut at the edges).
int wholeScale(int areaWidth, int areaHeight, int width, int height);

// The frame at wholeScale, centred in the area (x and y are negative when even 1x does
// not fit).
FramePlacement placeFrame(int areaWidth, int areaHeight, int width, int height);
