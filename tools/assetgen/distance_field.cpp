/*
 * Keeps, for each pixel, the distance and direction from the nearest stroke, then derives soft
 * edges and tube shading from them. Samples start at Far and add only ever lowers them, so several
 * calls merge into one field. Both coverage and tubeLighting depend on what add has stored.
 */
#include "distance_field.h"

#include <cmath>

#include "fixed_math.h"

namespace assetgen {

DistanceField::DistanceField(int width, int height)
    : width_(width), height_(height),
      samples_(size_t(width) * size_t(height), DistanceSample{Far, 0.0, 0.0}) {}

void DistanceField::add(const std::vector<Segment>& segments, double reach) {
  for (const Segment& s : segments) {
    const double minX = (s.a.x < s.b.x ? s.a.x : s.b.x) - reach;
    const double maxX = (s.a.x > s.b.x ? s.a.x : s.b.x) + reach;
    const double minY = (s.a.y < s.b.y ? s.a.y : s.b.y) - reach;
    const double maxY = (s.a.y > s.b.y ? s.a.y : s.b.y) + reach;
    const long x0 = floorToLong(minX) < 0 ? 0 : floorToLong(minX);
    const long y0 = floorToLong(minY) < 0 ? 0 : floorToLong(minY);
    const long x1 = floorToLong(maxX) >= width_ ? width_ - 1 : floorToLong(maxX);
    const long y1 = floorToLong(maxY) >= height_ ? height_ - 1 : floorToLong(maxY);
    const double ex = s.b.x - s.a.x, ey = s.b.y - s.a.y;
    const double lengthSq = ex * ex + ey * ey;
    for (long y = y0; y <= y1; ++y) {
      for (long x = x0; x <= x1; ++x) {
        const double px = double(x) + 0.5 - s.a.x, py = double(y) + 0.5 - s.a.y;
        // A zero-length segment becomes a dot at its start point.
        double t = lengthSq > 0.0 ? (px * ex + py * ey) / lengthSq : 0.0;
        t = clamp01(t);
        const double dx = px - t * ex, dy = py - t * ey;
        const double d = std::sqrt(dx * dx + dy * dy);
        DistanceSample& sample = samples_[size_t(y) * size_t(width_) + size_t(x)];
        // Strictly less, so on a tie the segment added first keeps the pixel.
        if (d < sample.distance && d <= reach) {
          sample.distance = d;
          sample.dirX = d > 0.0 ? dx / d : 0.0;
          sample.dirY = d > 0.0 ? dy / d : 0.0;
        }
      }
    }
  }
}

// The edge ramp is one pixel wide: radius 4 gives 1 at distance 3.5, 0.5 at 4 and 0 at 4.5. The
// reach passed to add must be at least radius + 0.5, or the ramp is cut short.
double DistanceField::coverage(int x, int y, double radius) const {
  return clamp01(radius + 0.5 - at(x, y).distance);
}

double tubeLighting(const DistanceSample& sample, double radius) {
  // Also keeps the root below real and prevents division by a zero radius.
  if (sample.distance >= radius) return 0.0;
  const double r = sample.distance / radius;
  const double nz = std::sqrt(1.0 - r * r);
  const double nx = sample.dirX * r, ny = sample.dirY * r;
  // Light from the upper left and in front; half vector towards a viewer straight ahead.
  const double lx = -0.48, ly = -0.56, lz = 0.675;
  const double hx = lx, hy = ly, hz = lz + 1.0;
  const double hLength = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double diffuse = nx * lx + ny * ly + nz * lz;
  const double specular = (nx * hx + ny * hy + nz * hz) / hLength;
  return 0.12 + 0.62 * (diffuse > 0.0 ? diffuse : 0.0) +
         0.6 * powInt(specular > 0.0 ? specular : 0.0, 24);
}

}  // namespace assetgen
