// Distance from every pixel centre of a 320x200 picture to the nearest of a set of
// line segments, with the direction from that nearest point to the pixel. Pictures
// turn it into antialiased strokes (coverage falls from 1 to 0 across the edge),
// glows, outlines and rounded "tube" shading.
#pragma once

#include <vector>

#include "stroke_font.h"

namespace assetgen {

struct DistanceSample {
  double distance;  // pixels; Far where nothing lies within reach
  double dirX, dirY;  // unit vector from the nearest stroke point to the pixel (0 on it)
};

class DistanceField {
 public:
  static constexpr double Far = 1e9;

  DistanceField(int width, int height);

  // Takes the segments into account for pixels within reach pixels of them.
  void add(const std::vector<Segment>& segments, double reach);

  const DistanceSample& at(int x, int y) const { return samples_[size_t(y) * size_t(width_) + size_t(x)]; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Antialiased coverage of strokes of the given radius at a pixel: 1 inside, 0 outside.
  double coverage(int x, int y, double radius) const;

 private:
  int width_, height_;
  std::vector<DistanceSample> samples_;
};

// Lighting of a round tube of the given radius laid along the strokes, at a pixel
// inside it: a diffuse term and a sharp highlight, light from the upper left.
// Returns 0 outside the tube, up to about 1.3 at the highlight.
double tubeLighting(const DistanceSample& sample, double radius);

}  // namespace assetgen
