// The finale's two pictures. "naamake2.tga" is shown through its palette in normal TGA
// order, dimmed to at most 0.3, under circling flares; "joulua.tga" is added later as
// grey (index / 2), so its index is its brightness.
#include <cmath>

#include "distance_field.h"
#include "fixed_math.h"
#include "palette_ramp.h"
#include "pictures.h"

namespace assetgen {
namespace {

double glow(double distance, double falloff) {
  return 1.0 / (1.0 + (distance / falloff) * (distance / falloff));
}

// Brightness of an aurora curtain whose lower edge runs at edgeY, rays rising from it.
double auroraCurtain(double x, double y, double edgeY, double height, uint32_t seed) {
  const double up = edgeY - y;
  if (up < -6.0 || up > height) return 0.0;
  const double rays = 0.45 + 0.55 * tiledValueNoise(x / 3.0, 0.0, 1 << 12, seed);
  if (up < 0.0) return rays * (1.0 + up / 6.0) * 0.8;
  const double fade = 1.0 - up / height;
  return rays * fade * fade;
}

}  // namespace

IndexedPicture makeClosingPicture() {
  IndexedPicture picture;
  constexpr int SkyLow = 1, SkyHigh = 127, TextLow = 128, TextHigh = 255;
  fillRamp(picture.palette, 0, 0, {{0, 0, 0, 0}, {1, 0, 0, 0}}, viewerColor);
  fillRamp(picture.palette, SkyLow, SkyHigh,
           {{0, 2, 4, 10}, {0.3, 10, 60, 80}, {0.7, 40, 200, 120}, {1, 190, 255, 215}},
           viewerColor);
  // The finale shows this picture at no more than 0.3 of its palette, so the words are
  // near white from rim to highlight: the most the scene can show, over a dark sky.
  fillRamp(picture.palette, TextLow, TextHigh,
           {{0, 90, 60, 80}, {0.35, 230, 190, 210}, {0.7, 255, 235, 240}, {1, 255, 255, 255}},
           viewerColor);

  const double bigScale = 7.2, bigWeight = 0.65, bigRadius = bigScale * bigWeight;
  DistanceField big(PictureWidth, PictureHeight);
  big.add(layoutTextCentred("thanks", 160, 100, bigScale, bigWeight), bigRadius + 20);
  DistanceField small(PictureWidth, PictureHeight);
  small.add(layoutTextCentred("for watching", 160, 130, 3.8, 0.6), 3.8 * 0.6 + 2);
  // The signature at the top, in the words' near white: the top rows stay the darkest
  // of the finale in both its halves (the winter scene's snow brightens the bottom).
  const double signScale = 2.5, signWeight = 0.6;
  DistanceField signature(PictureWidth, PictureHeight);
  signature.add(layoutTextCentred("zebrine - tarn", 160, 20, signScale, signWeight), 3);

  Rng rng(0x7A2C5);
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const double fx = double(x), fy = double(y);
      const double edgeA =
          40.0 + 10.0 * sineTurns(fx / 320.0 * 1.5 + 0.1) + 5.0 * sineTurns(fx / 320.0 * 4.0);
      const double edgeB = 28.0 + 8.0 * sineTurns(fx / 320.0 * 2.0 + 0.6);
      double sky =
          auroraCurtain(fx, fy, edgeA, 50.0, 3) + 0.6 * auroraCurtain(fx, fy, edgeB, 34.0, 5);
      if (rng.below(260) == 0) sky += 0.3 + 0.5 * rng.unit();  // stars
      const DistanceSample& s = big.at(x, y);
      int index = sky > 0.03 ? rampIndex(SkyLow, SkyHigh, sky) : 0;
      if (s.distance < bigRadius + 0.5) {
        const double lit = 0.6 + 0.4 * clamp01(tubeLighting(s, bigRadius + 0.5) / 1.15);
        index = rampIndex(TextLow, TextHigh, lit * (0.35 + 0.65 * big.coverage(x, y, bigRadius)));
      } else if (s.distance - bigRadius < 20.0) {
        const double halo = 0.25 * glow(s.distance - bigRadius, 3.0);
        if (halo > sky && halo > 0.03) index = rampIndex(SkyLow, SkyHigh, halo);
      }
      const double text = small.coverage(x, y, 3.8 * 0.6);
      if (text > 0.0) index = rampIndex(TextLow, TextHigh, 0.6 + 0.4 * text);
      const double sign = signature.coverage(x, y, signScale * signWeight);
      if (sign > 0.0) index = rampIndex(TextLow, TextHigh, 0.6 + 0.4 * sign);
      picture.at(x, y) = uint8_t(index);
    }
  }
  return picture;
}

IndexedPicture makeWinterScene() {
  IndexedPicture picture;
  setGreyRamp(picture);
  Rng rng(0x5A0F1A);
  std::vector<double> level(size_t(PicturePixels), 0.0);
  auto put = [&](int x, int y, double v) {
    if (x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight)
      level[size_t(y) * PictureWidth + size_t(x)] = v;
  };
  auto get = [&](int x, int y) -> double& { return level[size_t(y) * PictureWidth + size_t(x)]; };

  // Sky: stars, and a moon with a soft halo and darker seas.
  const double moonX = 252, moonY = 44, moonR = 19;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      const double dx = x + 0.5 - moonX, dy = y + 0.5 - moonY, d = std::sqrt(dx * dx + dy * dy);
      double v = 0.0;
      if (d < moonR + 0.5) {
        const double seas = tiledValueNoise(x / 6.0, y / 6.0, 64, 41);
        v = (0.78 + 0.2 * (seas < 0.45 ? 0.0 : 1.0)) * clamp01(moonR + 0.5 - d);
      } else {
        v = 0.28 * glow(d - moonR, 14.0);
      }
      if (v < 0.03 && rng.below(180) == 0) v = 0.3 + 0.6 * rng.unit();
      get(x, y) = v;
    }

  // Snowy hills, each lit along its crest and shaded into the valley.
  auto hill = [](double x, double base, double a, double phase) {
    const double t = x / 320.0;
    return base - a * (0.6 * sineTurns(t * 0.9 + phase) + 0.4 * sineTurns(t * 2.3 + phase * 1.7));
  };
  struct Hill {
    double base, amplitude, phase, brightness;
  };
  // Low hills: the closing words above them stand over the dark sky.
  const Hill hills[] = {{150, 12, 0.3, 0.42}, {172, 10, 0.75, 0.6}, {191, 7, 0.1, 0.75}};
  for (const Hill& h : hills)
    for (int x = 0; x < PictureWidth; ++x) {
      const double top = hill(x, h.base, h.amplitude, h.phase);
      for (int y = int(top < 0 ? 0 : top); y < PictureHeight; ++y) {
        const double below = y + 0.5 - top;
        if (below < 0) continue;
        const double crest = below < 2.5 ? 0.25 : 0.0;
        const double drift = 0.08 * tiledValueNoise(x / 10.0, y / 3.0, 32, 7);
        get(x, y) = clamp01(h.brightness + crest + drift - below * 0.004);
      }
    }

  // Pine trees: stacked tiers, dark needles with snow along each tier's lower edge.
  auto tree = [&](double cx, double groundY, double height) {
    const int tiers = 4;
    const double trunkW = height * 0.06;
    for (int y = int(groundY - height * 0.12); y < int(groundY); ++y)
      for (int x = int(cx - trunkW); x <= int(cx + trunkW); ++x) put(x, y, 0.08);
    for (int t = 0; t < tiers; ++t) {
      const double tierTop = groundY - height + t * height * 0.2;
      const double tierBottom = tierTop + height * 0.36;
      const double halfWidth = height * (0.16 + 0.07 * t);
      for (int y = int(tierTop); y <= int(tierBottom); ++y) {
        const double f = (y - tierTop) / (tierBottom - tierTop);
        const double w = halfWidth * f;
        for (int x = int(cx - w); x <= int(cx + w); ++x) {
          const bool snow = (tierBottom - y) < 1.8 || (x - (cx - w) < 1.2 && f > 0.3);
          put(x, y, snow ? 0.82 : 0.06 + 0.04 * f);
        }
      }
    }
  };
  const double trees[][3] = {{28, 0, 40},  {52, 0, 30},  {196, 1, 46}, {224, 1, 34}, {290, 0, 52},
                             {120, 0, 24}, {140, 0, 20}, {308, 1, 28}, {10, 1, 36}};
  for (const auto& t : trees) {
    const Hill& h = hills[int(t[1])];
    tree(t[0], hill(t[0], h.base, h.amplitude, h.phase) + 3, t[2]);
  }

  // A cabin with a lit window on the middle hill.
  const double cabinX = 92,
               cabinGround = hill(92, hills[1].base, hills[1].amplitude, hills[1].phase) + 4;
  for (int y = int(cabinGround - 18); y < int(cabinGround); ++y)
    for (int x = int(cabinX - 14); x <= int(cabinX + 14); ++x) {
      const bool window =
          (x > cabinX - 8 && x < cabinX - 1 && y > cabinGround - 13 && y < cabinGround - 6);
      put(x, y, window ? 1.0 : 0.1);
    }
  for (int y = int(cabinGround - 30); y < int(cabinGround - 17); ++y) {
    const double w = 17.0 * (y - (cabinGround - 30)) / 13.0;
    for (int x = int(cabinX - w); x <= int(cabinX + w); ++x)
      put(x, y,
          (y - (cabinGround - 30)) < 3 || w - (x > cabinX ? x - cabinX : cabinX - x) < 2 ? 0.9
                                                                                         : 0.7);
  }
  // Warm light from the window onto the snow.
  for (int y = int(cabinGround); y < int(cabinGround + 12) && y < PictureHeight; ++y)
    for (int x = int(cabinX - 22); x < int(cabinX + 10); ++x) {
      const double dx = x - (cabinX - 4.5), dy = (y - cabinGround) * 2.0;
      get(x, y) = clamp01(get(x, y) + 0.25 * glow(std::sqrt(dx * dx + dy * dy), 6.0));
    }

  // Falling snow over everything.
  for (int i = 0; i < 220; ++i) {
    const int x = rng.below(PictureWidth), y = rng.below(PictureHeight);
    const bool large = rng.below(4) == 0;
    const double v = 0.6 + 0.4 * rng.unit();
    put(x, y, v);
    if (large) {
      put(x + 1, y, v * 0.7);
      put(x, y + 1, v * 0.7);
      put(x + 1, y + 1, v * 0.5);
    }
  }

  for (size_t i = 0; i < level.size(); ++i)
    picture.pixels[i] = uint8_t(roundToLong(clamp01(level[i]) * 255.0));
  return picture;
}

}  // namespace assetgen
