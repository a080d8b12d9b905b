// PixelSteps at every level against the portable entries: the trig lanes on special values,
// the edges of each branch and large random sets (odd counts, in place); glow profiles that
// saturate, overflow or are not numbers; the last lit entry at the ends of the vectors it
// scans; splats whose sums wrap, cut by the buffer's edges, lit up to where the byte look-ups
// change; the distance tables and their byte copies.
#include "pixel/pixel_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "../pixel/math_test_support.h"
#include "pixel/glow_sprites.h"
#include "pixel/portable_math.h"
#include "pixel/portable_math_lanes.h"
#include "step_walk.h"

namespace {
// v and its neighbours, both signs.
void addAround(std::vector<double>& to, double v, int steps = 2) {
  for (double s : {v, -v}) {
    double d = s;
    for (int n = 0; n < steps; ++n) d = std::nextafter(d, -Inf);
    for (int n = 0; n <= 2 * steps; ++n, d = std::nextafter(d, Inf)) to.push_back(d);
  }
}

std::vector<uint64_t> bitsOfAll(const std::vector<double>& v) {
  std::vector<uint64_t> bits(v.size());
  for (size_t i = 0; i < v.size(); ++i) bits[i] = bitsOf(v[i]);
  return bits;
}

// Special values, the edges of the fast path's ranges (tiny arguments, the exact reduction's
// limit, the table's entry boundaries, multiples of pi / 2) and a large random set; about
// one argument in a hundred of those fails the fast path's rounding check.
const std::vector<double>& hardAngles() {
  static const std::vector<double> x = [] {
    std::vector<double> x = {0.0,
                             -0.0,
                             Inf,
                             -Inf,
                             NaN,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             1e300,
                             -1e22};
    for (double v : {0x1p-26, 0x1p-27, 0.785, Pi / 4, 1.6e6, 1e-300, 1.0}) addAround(x, v);
    for (int k = -40; k <= 40; ++k) addAround(x, k * (Pi / 2));
    for (int k : {1000, 12345, 654321, 1018591}) addAround(x, k * (Pi / 2));
    for (int i = 0; i <= 52; ++i) addAround(x, (i + 0.5) / 64, 1);  // table entry boundaries
    Random random{11};
    for (int i = 0; i < 300000; ++i) x.push_back(random.uniform(-2000, 2000));
    for (int i = 0; i < 100000; ++i) x.push_back(random.logUniform(-30, 22));
    for (int i = 0; i < 3; ++i) x.push_back(random.uniform(-1, 1));  // an odd count
    return x;
  }();
  return x;
}

void sinAndCos(bool cosine) {
  const std::vector<double>& x = hardAngles();
  expectSameAtEveryLevel([&] {
    std::vector<double> out(x.size());
    (cosine ? portableCosLanes : portableSinLanes)(x.data(), out.data(), int(x.size()));
    // In place, and a short run that fills no whole vector.
    std::vector<double> inPlace(x.begin(), x.begin() + 13);
    (cosine ? portableCosLanes : portableSinLanes)(inPlace.data(), inPlace.data(), 13);
    out.insert(out.end(), inPlace.begin(), inPlace.end());
    return bitsOfAll(out);
  });
}

void atan2Lanes() {
  std::vector<double> y, x;
  const double special[] = {0.0, -0.0, 1.0, -1.0, Inf, -Inf, NaN, 1e-310, 1e308, -1e-308};
  for (double a : special)
    for (double b : special) {
      y.push_back(a);
      x.push_back(b);
    }
  // The edges of the ratio's range (tiny below 2^-56) and of its unscaled denominators;
  // exact ties of the octants (|y| = |x|).
  for (double v : {0x1p-56, 0x1p-400, 0x1p400, 1.0 / 128, 1.0}) {
    std::vector<double> around;
    addAround(around, v);
    for (double a : around) {
      y.insert(y.end(), {a, 1.0, a, a, -1.0, a, -a});
      x.insert(x.end(), {1.0, a, a * 3, -a, a, a, a});
    }
  }
  Random random{12};
  for (int i = 0; i < 300000; ++i) {
    y.push_back(random.uniform(-1e4, 1e4));
    x.push_back(random.uniform(-1e4, 1e4));
  }
  for (int i = 0; i < 50000; ++i) {
    const double big = random.uniform(-1e4, 1e4), small = random.logUniform(-60, 0) * big;
    y.insert(y.end(), {small, big, big, random.logUniform(-1074, -1000)});
    x.insert(x.end(), {big, small, big * (1 + random.uniform(-1e-3, 1e-3)),
                       random.logUniform(-1074, -1000)});
  }
  y.push_back(0.5);  // an odd count
  x.push_back(-0.25);
  expectSameAtEveryLevel([&] {
    std::vector<double> angle(x.size());
    portableAtan2Lanes(y.data(), x.data(), angle.data(), int(x.size()));
    std::vector<double> inPlace(x.begin(), x.begin() + 11);
    portableAtan2Lanes(y.data(), inPlace.data(), inPlace.data(), 11);
    angle.insert(angle.end(), inPlace.begin(), inPlace.end());
    return bitsOfAll(angle);
  });
}

// Ordinary sprites, odd and even sizes, rings, and values that saturate, overflow or are not
// numbers (a zero ring over a falloff of zero, at step 10 of the last case, darkens that
// step); the channels differ, so that a mixed-up channel shows. Entries past the profile
// start lit, so that one left unwritten shows.
void glowProfiles() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float core, width, ring, ringWidth, radius;
  } cases[] = {
      {1000, 2, 0, 3, 0},
      {20, 2, 0, 3, 0},
      {1, 2, 5, 3, 100},
      {6000, 2, 0, 3, 0},
      {6000, 2.4f, 80, 7.2f, 40},
      {317, 2.8f, 9, 11.2f, 120.5f},
      {0, 0, 0, 0, 0},
      {1e30f, 2, 1e30f, 1e-30f, 0},
      {1e30f, 0, 0, 0, 1e30f},
      {inf, 2, inf, 3, inf},
      {nan, 2, nan, nan, nan},
      {6000, 3.6f, 50, 1e-6f, 3e38f},
      {-500, 2, -40, 3, 10},
      {1000, 2, 0, -1, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "core " << c.core << " ring " << c.ring);
    expectSameAtEveryLevel([&] {
      GlowProfile profile;
      profile.entries.fill(0xFFFFFFFFu);
      const int n = buildGlowProfile(profile, c.core, c.core * 0.5f, c.core * 2, c.width,
                                     c.ring * 2, c.ring, c.ring * 0.5f, c.ringWidth, c.radius);
      return std::make_pair(n, profile.entries);
    });
  }
  // The step counts at the ends of the range (none, one, a part of a vector, all 250),
  // called directly.
  const GlowStepInputs in = {0.01, 0.5, {3, 2, 1}, {10, 20, 30}, {500, 400, 300}};
  for (int steps : {0, 1, 7, 8, 9, 249, 250}) {
    SCOPED_TRACE(steps);
    expectSameAtEveryLevel([&] {
      GlowProfile profile;
      profile.entries.fill(0xFFFFFFFFu);
      pixelSteps().glowProfileSteps(profile, steps, in);
      return profile.entries;
    });
  }
}

// Dark profiles, and profiles whose last lit entry lies at each end of the blocks and
// vectors a scan may take (entries 0, 15/16, 63/64, 735/736, 783/784, 799).
void lastLitEntries() {
  for (int last : {-1, 0, 1, 15, 16, 63, 64, 250, 735, 736, 783, 784, 798, 799}) {
    SCOPED_TRACE(last);
    expectSameAtEveryLevel([&] {
      GlowProfile profile;
      for (int j = 0; j <= last; j += 3) profile.entries[j] = 1;
      if (last >= 0) profile.entries[last] = 0x80000000u;
      return pixelSteps().lastLitEntry(profile);
    });
  }
}

struct Tables {
  std::unique_ptr<DistanceTables> distance = std::make_unique<DistanceTables>();
  Tables() { buildDistanceTables(*distance); }
};

// Sums that wrap, windows cut by the buffer's edges, the linear addressing reading the
// previous table row, and profiles lit up to the entries where the byte look-ups change
// (63/64, 127/128, 191/192) or give way to the full tables (254/255), or with one lit
// entry far beyond the others (the tables' indices reach 331). The tables are built at the
// level in use, and also at the portable level (without the byte copies a vector splat
// reads, so that it takes the full tables).
void splats() {
  const struct {
    int litUpTo, alsoLit;  // entries 0..litUpTo, and entry alsoLit
  } cases[] = {{0, 0},     {63, 63},   {64, 64},   {127, 127}, {128, 128}, {191, 191}, {192, 192},
               {249, 249}, {254, 254}, {255, 255}, {100, 300}, {100, 331}, {100, 799}};
  const Tables portableTables = [] {
    AtLevel portable(SimdLevel::Portable);
    return Tables();
  }();
  auto buffer = std::make_unique<LightBuffer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lit to " << c.litUpTo << " and " << c.alsoLit);
    GlowProfile profile;
    for (int j = 0; j <= c.litUpTo; ++j) profile.entries[j] = LightCell(j + 1) * 0x9E3779B1u;
    profile.entries[c.alsoLit] = 0xFFFFFFFFu;
    for (bool ownTables : {true, false}) {
      expectSameAtEveryLevel([&] {
        const Tables own;
        const DistanceTables& distance = ownTables ? *own.distance : *portableTables.distance;
        buffer->cells.fill(0xFFFFFF00u);
        for (int R : {1, 40, 283})
          for (int X = -300; X <= 940; X += 31)
            for (int Y = -250; Y <= 650; Y += 37) splatGlow(*buffer, distance, profile, X, Y, R);
        splatGlow(*buffer, distance, profile, 645, 396, 283);
        return buffer->cells;
      });
    }
  }
  // A sprite visits only the cells near enough for its profile's lit entries: whatever the
  // last lit entry, it adds what the whole window adds (a profile also lit at entry 799,
  // which no table index reaches, takes the whole window), at the buffer's edges and where
  // the linear addressing reads the previous table row's end too.
  auto whole = std::make_unique<LightBuffer>();
  expectSameAtEveryLevel([&] {
    const Tables tables;
    std::vector<bool> same;
    GlowProfile profile;
    for (int last = 0; last <= 331; ++last) {
      profile.entries.fill(0);
      for (int j = 0; j <= last; ++j) profile.entries[j] = LightCell(j + 1);
      buffer->cells.fill(0);
      whole->cells.fill(0);
      for (int X : {-201, 0, 3, 318, 321, 645, 639, 830})
        for (int Y : {-150, 0, 2, 197, 200, 396, 399, 530}) {
          splatGlow(*buffer, *tables.distance, profile, X, Y, 283);
          profile.entries[799] = 1;
          splatGlow(*whole, *tables.distance, profile, X, Y, 283);
          profile.entries[799] = 0;
        }
      EXPECT_TRUE(buffer->cells == whole->cells) << "last lit " << last;
      same.push_back(buffer->cells == whole->cells);
    }
    return same;
  });
}

// The same tables and boxes; byte copies, where a level makes them, hold the indices
// clamped to 255.
void distanceTables() {
  expectSameAtEveryLevel([] {
    const Tables built;
    for (int t = 0; t < 4; ++t) {
      const std::vector<uint8_t>& bytes = built.distance->byteTables[t];
      bool clamped = bytes.empty() || bytes.size() == built.distance->tables[t].size();
      for (size_t i = 0; clamped && i < bytes.size(); ++i)
        clamped = bytes[i] == std::min(built.distance->tables[t][i], 255);
      EXPECT_TRUE(clamped) << "byte table " << t;
    }
    std::vector<uint8_t> boxes(sizeof built.distance->litBoxes);
    std::memcpy(boxes.data(), &built.distance->litBoxes, boxes.size());
    return std::make_pair(built.distance->tables, boxes);
  });
}

const EntryCheck PixelChecks[] = {
    {"sinLanes", [] { sinAndCos(false); }},
    {"cosLanes", [] { sinAndCos(true); }},
    {"atan2Lanes", atan2Lanes},
    {"glowProfileSteps", glowProfiles},
    {"lastLitEntry", lastLitEntries},
    {"splatArea", splats},
    {"fillDistanceTables", distanceTables},
};

TEST(PixelSteps, EveryEntryGivesThePortableResultsAtEveryLevel) {
  walkEveryEntry<PixelSteps>(PixelChecks);
}
}  // namespace
