// The two title logos. The title scene shows palette byte p0 as red and p2 as blue, so
// their palettes are built with titleColor; viewers show these two with red and blue
// exchanged. Index 0 is black everywhere, so the title's feedback shows around the art.
#include "distance_field.h"
#include "fixed_math.h"
#include "palette_ramp.h"
#include "pictures.h"

namespace assetgen {
namespace {

// A picture drawn as values in two ramps of one palette, so that a reflection can
// darken any part of it within its own ramp.
struct RampValue {
  int ramp = 0;  // 0: none (black), 1: first ramp, 2: second ramp
  double value = 0.0;
};

struct Ramps {
  int firstLow, firstHigh, secondLow, secondHigh;
  uint8_t index(const RampValue& v) const {
    if (v.ramp == 1 && v.value > 0.0) return uint8_t(rampIndex(firstLow, firstHigh, v.value));
    if (v.ramp == 2) return uint8_t(rampIndex(secondLow, secondHigh, v.value));
    return 0;
  }
};

double glow(double distance, double falloff) {
  return 1.0 / (1.0 + (distance / falloff) * (distance / falloff));
}

// A four-pointed sparkle of the given radius, brightest at its centre.
double sparkle(double dx, double dy, double radius) {
  const double ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const double along = (ax < ay ? ax : ay);
  const double reach = (ax > ay ? ax : ay);
  if (reach > radius || along > 1.2) return 0.0;
  return (1.0 - reach / radius) * (1.0 - along / 1.2);
}

}  // namespace

IndexedPicture makeGroupLogo() {
  IndexedPicture picture;
  const Ramps ramps{1, 63, 64, 255};
  fillRamp(picture.palette, 0, 0, {{0, 0, 0, 0}, {1, 0, 0, 0}}, titleColor);
  fillRamp(picture.palette, 1, 63, {{0, 8, 0, 24}, {0.5, 90, 20, 120}, {1, 200, 60, 180}},
           titleColor);
  // The letters stay light from rim to highlight: the title scene starts this logo
  // almost black (its brightness factor rises from 0), so only light letters read early.
  fillRamp(picture.palette, 64, 255,
           {{0, 60, 120, 200},
            {0.35, 120, 200, 255},
            {0.7, 190, 240, 255},
            {0.9, 235, 252, 255},
            {1, 255, 255, 255}},
           titleColor);

  const double weight = 0.7, scale = 6.8, radius = weight * scale;
  const double baseline = 112;
  DistanceField name(PictureWidth, PictureHeight);
  name.add(layoutTextCentred("zebrine", 160, baseline, scale, weight), radius + 30);
  DistanceField subtitle(PictureWidth, PictureHeight);
  subtitle.add(layoutTextCentred("presents", 160, 158, 2.6, 0.45), 3);

  Rng rng(0x2EB12E);
  struct Star {
    double x, y, r, level;
  };
  std::vector<Star> stars;
  for (int i = 0; i < 60; ++i)
    stars.push_back(
        {rng.unit() * 320, rng.unit() * 200, 2 + rng.unit() * 5, 0.3 + 0.7 * rng.unit()});

  const double streakY = baseline - 2.0 * scale;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const DistanceSample& s = name.at(x, y);
      RampValue v;
      if (s.distance < radius + 0.5) {
        const double lit = 0.45 + 0.55 * clamp01(tubeLighting(s, radius + 0.5) / 1.15);
        v = {2, lit * (0.35 + 0.65 * name.coverage(x, y, radius))};
      } else {
        // A faint glow a few pixels wide: a bright one would lift the letters' own
        // background as much as the letters.
        double halo = 0.3 * glow(s.distance - radius - 2.0, 4.0);
        const double dy = double(y) - streakY, dx = (double(x) - 160.0) / 160.0;
        halo += 0.35 * glow(dy, 1.6) * clamp01(1.0 - dx * dx);
        for (const Star& star : stars)
          halo += star.level * sparkle(double(x) - star.x, double(y) - star.y, star.r);
        const double sub = subtitle.coverage(x, y, 0.45 * 2.6);
        if (sub > 0.0)
          v = {2, 0.45 + 0.4 * sub};
        else if (halo > 0.04)
          v = {1, halo};
      }
      picture.at(x, y) = ramps.index(v);
    }
  }
  return picture;
}

IndexedPicture makeTitleLogo() {
  IndexedPicture picture;
  const Ramps ramps{1, 95, 96, 255};
  fillRamp(picture.palette, 0, 0, {{0, 0, 0, 0}, {1, 0, 0, 0}}, titleColor);
  fillRamp(picture.palette, 1, 95,
           {{0, 0, 2, 8}, {0.3, 12, 24, 60}, {0.7, 50, 90, 150}, {1, 170, 200, 240}}, titleColor);
  fillRamp(picture.palette, 96, 255,
           {{0, 60, 30, 5},
            {0.3, 200, 120, 40},
            {0.6, 255, 200, 110},
            {0.85, 255, 240, 190},
            {1, 255, 255, 245}},
           titleColor);

  const int waterline = 124;
  const double weight = 0.75, scale = 11.0, radius = weight * scale;
  const double baseline = double(waterline) - radius - 6.0;
  DistanceField name(PictureWidth, PictureHeight);
  name.add(layoutTextCentred("tarn", 160, baseline, scale, weight), radius + 26);
  // The production line stands at the very top, over the black sky: this logo arrives
  // while the swirl is blown out white across the middle and the bottom of the frame,
  // and the top rows are the ones it leaves dark.
  const double subScale = 2.2, subWeight = 0.55;
  DistanceField subtitle(PictureWidth, PictureHeight);
  subtitle.add(layoutTextCentred("a zebrine production", 160, 17, subScale, subWeight), 3);

  // Two mountain ranges, each the lower envelope of a few peaks with straight flanks,
  // roughened by noise.
  struct Peak {
    double x, top;
  };
  auto ridge = [](double x, const std::vector<Peak>& peaks, double slope, uint32_t seed) {
    double y = 1e9;
    for (const Peak& p : peaks) {
      const double flank = p.top + (x > p.x ? x - p.x : p.x - x) * slope;
      y = flank < y ? flank : y;
    }
    return y + 5.0 * (tiledValueNoise(x / 7.0, 0.0, 64, seed) - 0.5);
  };
  // The far peaks stay below the production line.
  const std::vector<Peak> farPeaks = {{8, 66},   {62, 52},  {128, 38},
                                      {200, 50}, {262, 34}, {318, 56}};
  const std::vector<Peak> nearPeaks = {{36, 74}, {168, 66}, {292, 70}};
  std::vector<RampValue> above(size_t(PictureWidth) * size_t(waterline));
  for (int y = 0; y < waterline; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const double fx = double(x);
      const double far = ridge(fx, farPeaks, 0.8, 31), nearRidge = ridge(fx, nearPeaks, 0.45, 37);
      // Black night sky: the letters stand over it against the title's swirl alone.
      RampValue v{0, 0.0};
      if (double(y) > far) {
        const double depth = double(y) - far;
        const bool snow = depth < 10.0 && y < 76;  // snow on the high peaks
        v = {1, snow ? 0.6 - depth * 0.03 : 0.22 - depth * 0.002};
      }
      if (double(y) > nearRidge) v = {1, 0.05};
      // The letters light from rim to highlight and with no glow around them: this logo
      // arrives while the title's swirl is at its brightest, and only the letters' full
      // addition shows against it.
      const DistanceSample& s = name.at(x, y);
      if (s.distance < radius + 0.5) {
        const double lit = 0.6 + 0.4 * clamp01(tubeLighting(s, radius + 0.5) / 1.15);
        v = {2, lit * (0.35 + 0.65 * name.coverage(x, y, radius))};
      }
      const double sub = subtitle.coverage(x, y, subWeight * subScale);
      if (sub > 0.0) v = {2, 0.55 + 0.45 * sub};
      above[size_t(y) * PictureWidth + size_t(x)] = v;
      picture.at(x, y) = ramps.index(v);
    }
  }
  // The lake mirrors what stands just above it in streaks of moving water: every third
  // row a dark trough, each row pushed sideways by its ripple, the light dying out within
  // a third of the lake. So the letters' reflection reads as light on water, not as a
  // second word upside down.
  const double reflectionDepth = 26.0;
  for (int y = waterline; y < PictureHeight; ++y) {
    const double depth = double(y - waterline);
    const double fade = depth < reflectionDepth ? 1.0 - depth / reflectionDepth : 0.0;
    const bool trough = (y - waterline) % 3 == 2;
    const double shift = 6.0 * sineTurns(depth * 0.37) * (0.4 + depth / reflectionDepth);
    for (int x = 0; x < PictureWidth; ++x) {
      long sx = long(x) + roundToLong(shift + 1.5 * sineTurns(double(x) / 23.0 + depth * 0.21));
      sx = sx < 0 ? 0 : (sx >= PictureWidth ? PictureWidth - 1 : sx);
      long sy = long(waterline) - 1 - long(depth);
      if (sy < 0) sy = 0;
      RampValue v = above[size_t(sy) * PictureWidth + size_t(sx)];
      v.value *= trough ? 0.0 : 0.5 * fade * fade;
      picture.at(x, y) = ramps.index(v);
    }
  }
  return picture;
}

}  // namespace assetgen
