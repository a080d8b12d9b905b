// The dispatch: a processor gets a table holding only entries of its level or below. The
// detection is fed feature sets from here (none, each level's, each level with one of its
// features missing); for each, every table filled at the level the detection gives holds,
// entry by entry, the portable entry or that of an instruction set at or below the level
// those features allow. Filling runs no entry, so every level is checked on any processor;
// the tables in use are checked against this processor's own features (under valgrind,
// which hides AVX-512, that is the AVX2 level, and the walk then runs its entries).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixel/pixel_steps.h"
#include "scenes/finale/finale_steps.h"
#include "scenes/spheres/sphere_steps.h"
#include "scenes/title/title_steps.h"
#include "scenes/tunnel/tunnel_steps.h"

namespace {
using Entry = void (*)();

template <typename Steps>
std::vector<Entry> entriesOf(const Steps& steps) {
  static_assert(sizeof(Steps) % sizeof(Entry) == 0, "a table holds only function pointers");
  std::vector<Entry> entries(sizeof(Steps) / sizeof(Entry));
  std::memcpy(entries.data(), &steps, sizeof(Steps));
  return entries;
}

// One table: its fill and the init function of each instruction set this build has. A new
// init goes here too: until it does, the entries it puts in count as strangers to every
// level.
struct Table {
  const char* name;
  std::vector<Entry> (*filled)(SimdLevel level);
  std::vector<Entry> portable;
  std::vector<std::pair<SimdLevel, std::vector<Entry>>> inits;  // each init over portable
};

template <typename Steps>
Table tableOf(const char* name, void (*fill)(Steps&, SimdLevel),
              std::vector<std::pair<SimdLevel, void (*)(Steps&)>> inits) {
  Table t{name, nullptr, entriesOf(Steps{}), {}};
  static void (*fillOf)(Steps&, SimdLevel) = fill;
  t.filled = [](SimdLevel level) {
    Steps steps;
    fillOf(steps, level);
    return entriesOf(steps);
  };
  for (const auto& [level, init] : inits) {
    Steps steps;
    init(steps);
    t.inits.push_back({level, entriesOf(steps)});
  }
  return t;
}

std::vector<Table> tables() {
  std::vector<Table> all;
#if TARN_X86_SIMD
  all.push_back(tableOf<PixelSteps>("pixel", fillPixelSteps,
                                    {{SimdLevel::Simd128, initPixelStepsSimd128},
                                     {SimdLevel::Avx2, initPixelStepsAvx2},
                                     {SimdLevel::Avx512, initPixelStepsAvx512}}));
  all.push_back(tableOf<TitleSteps>("title", fillTitleSteps,
                                    {{SimdLevel::Simd128, initTitleStepsSimd128},
                                     {SimdLevel::Avx2, initTitleStepsAvx2},
                                     {SimdLevel::Avx512, initTitleStepsAvx512}}));
  all.push_back(tableOf<TunnelSteps>("tunnel", fillTunnelSteps,
                                     {{SimdLevel::Simd128, initTunnelStepsSimd128},
                                      {SimdLevel::Avx2, initTunnelStepsAvx2},
                                      {SimdLevel::Avx512, initTunnelStepsAvx512}}));
  // The spheres take their 128-bit entries in WebAssembly only (sphere_steps.cpp).
  all.push_back(tableOf<SphereSteps>("spheres", fillSphereSteps,
                                     {{SimdLevel::Avx2, initSphereStepsAvx2},
                                      {SimdLevel::Avx512, initSphereStepsAvx512}}));
  all.push_back(tableOf<FinaleSteps>("finale", fillFinaleSteps,
                                     {{SimdLevel::Simd128, initFinaleStepsSimd128},
                                      {SimdLevel::Avx2, initFinaleStepsAvx2},
                                      {SimdLevel::Avx512, initFinaleStepsAvx512}}));
#endif
  return all;
}

// Whether every entry is the portable one or one an instruction set at or below `allowed`
// puts at that place; the first one that is not, otherwise -1.
int firstEntryAbove(const Table& t, const std::vector<Entry>& entries, SimdLevel allowed) {
  for (size_t k = 0; k < entries.size(); ++k) {
    bool fits = entries[k] == t.portable[k];
    for (const auto& [level, init] : t.inits)
      fits = fits ||
             (levelAtLeast(allowed, level) && init[k] != t.portable[k] && entries[k] == init[k]);
    if (!fits) return int(k);
  }
  return -1;
}

constexpr SimdLevel Levels[] = {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2,
                                SimdLevel::Avx512};

TEST(Dispatch, EachLevelsTablesHoldOnlyEntriesOfThatLevelOrBelow) {
  for (const Table& t : tables())
    for (SimdLevel level : Levels) {
      EXPECT_EQ(firstEntryAbove(t, t.filled(level), level), -1)
          << t.name << " at " << simdLevelName(level);
      // And each level's own entries are there (a table never stays below its level).
      for (const auto& [initLevel, init] : t.inits) {
        if (initLevel != level) continue;
        EXPECT_NE(t.filled(level), t.filled(Levels[int(level) - 1]))
            << t.name << " at " << simdLevelName(level);
      }
    }
}

// An instruction set's init puts only its own code in: no entry of a lower set's init is one
// a higher set's init puts in too (code of the higher set, run on a processor with only the
// lower one).
TEST(Dispatch, NoInstructionSetPutsInAnotherSetsEntry) {
  for (const Table& t : tables())
    for (size_t a = 0; a < t.inits.size(); ++a)
      for (size_t b = a + 1; b < t.inits.size(); ++b)
        for (size_t k = 0; k < t.portable.size(); ++k) {
          const Entry lower = t.inits[a].second[k], higher = t.inits[b].second[k];
          EXPECT_TRUE(lower == t.portable[k] || lower != higher)
              << t.name << " entry " << k << ": " << simdLevelName(t.inits[a].first) << " and "
              << simdLevelName(t.inits[b].first);
        }
}

CpuFeatures withAll(SimdLevel level) {
  CpuFeatures f;
  f.sse41 = levelAtLeast(level, SimdLevel::Simd128);
  f.avx2 = f.fma = f.bmi2 = levelAtLeast(level, SimdLevel::Avx2);
  f.avx512f = f.avx512bw = f.avx512dq = f.avx512vl = f.avx512vbmi =
      levelAtLeast(level, SimdLevel::Avx512);
  return f;
}

// Each level's features with one of them missing: the level below.
TEST(Dispatch, AProcessorMissingAnyFeatureOfALevelGetsTablesOfTheLevelBelow) {
  struct Case {
    const char* what;
    CpuFeatures features;
    SimdLevel allowed;
  };
  std::vector<Case> cases = {{"nothing", CpuFeatures{}, SimdLevel::Portable}};
  for (SimdLevel level : Levels) cases.push_back({"every feature", withAll(level), level});
  const struct {
    const char* name;
    bool CpuFeatures::*feature;
    SimdLevel level;
  } features[] = {{"sse4.1", &CpuFeatures::sse41, SimdLevel::Simd128},
                  {"avx2", &CpuFeatures::avx2, SimdLevel::Avx2},
                  {"fma", &CpuFeatures::fma, SimdLevel::Avx2},
                  {"bmi2", &CpuFeatures::bmi2, SimdLevel::Avx2},
                  {"avx512f", &CpuFeatures::avx512f, SimdLevel::Avx512},
                  {"avx512bw", &CpuFeatures::avx512bw, SimdLevel::Avx512},
                  {"avx512dq", &CpuFeatures::avx512dq, SimdLevel::Avx512},
                  {"avx512vl", &CpuFeatures::avx512vl, SimdLevel::Avx512},
                  {"avx512vbmi", &CpuFeatures::avx512vbmi, SimdLevel::Avx512}};
  for (const auto& f : features) {
    CpuFeatures missing = withAll(f.level);
    missing.*f.feature = false;
    cases.push_back({f.name, missing, Levels[int(f.level) - 1]});
    // The features of the levels above, without this one, stay below it too.
    CpuFeatures above = withAll(SimdLevel::Avx512);
    above.*f.feature = false;
    cases.push_back({f.name, above, Levels[int(f.level) - 1]});
  }
  for (const Case& c : cases) {
    const SimdLevel detected = levelForFeatures(c.features);
    EXPECT_EQ(detected, c.allowed) << "without " << c.what;
    for (const Table& t : tables())
      EXPECT_EQ(firstEntryAbove(t, t.filled(detected), c.allowed), -1)
          << t.name << " without " << c.what;
  }
}

// Where the run says how far this processor goes (TARN_LEVEL_AT_MOST; the valgrind run,
// whose processor has no AVX-512, says avx2), the detection goes no further.
TEST(Dispatch, TheDetectionGoesNoFurtherThanTheRunSays) {
  const char* most = std::getenv("TARN_LEVEL_AT_MOST");
  if (!most) GTEST_SKIP() << "TARN_LEVEL_AT_MOST is not set";
  EXPECT_TRUE(levelAtLeast(simdLevelNamed(most), supportedSimdLevel()))
      << simdLevelName(supportedSimdLevel()) << " above " << most;
}

// The tables in use, at every level asked for, never above what this processor has.
TEST(Dispatch, TheTablesInUseHoldNothingAboveThisProcessor) {
  const SimdLevel processor = levelForFeatures(detectedCpuFeatures());
  EXPECT_TRUE(levelAtLeast(processor, supportedSimdLevel()));
  const SimdLevel before = simdLevel();
  for (SimdLevel asked : Levels) {
    setSimdLevel(asked);
    const std::vector<std::pair<const char*, std::vector<Entry>>> inUse = {
        {"pixel", entriesOf(pixelSteps())},
        {"title", entriesOf(titleSteps())},
        {"tunnel", entriesOf(tunnelSteps())},
        {"spheres", entriesOf(sphereSteps())},
        {"finale", entriesOf(finaleSteps())}};
    const std::vector<Table> all = tables();
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(firstEntryAbove(all[i], inUse[i].second, processor), -1)
          << inUse[i].first << " asked for " << simdLevelName(asked);
  }
  setSimdLevel(before);
}
}  // namespace
