#pragma once
// The walk of the vector levels that every table of steps goes through (pixel_steps.h and
// each scene's <scene>_steps.h). A table's test lists one check for each of its entries;
// a check computes something through its entry (called directly, or through the public
// function that calls it) and returns it. The walk runs every check at the portable level
// and at each level this build and processor support, and expects the same result.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "pixel/simd_level.h"

// Every level above the portable one that this processor runs.
inline std::vector<SimdLevel> fastLevelsHere() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : {SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512})
    if (levelAtLeast(supportedSimdLevel(), level)) levels.push_back(level);
  return levels;
}

// A level (every table filled for it) for the scope, then the one before.
class AtLevel {
 public:
  explicit AtLevel(SimdLevel level) : before_(simdLevel()) { setSimdLevel(level); }
  ~AtLevel() { setSimdLevel(before_); }
  AtLevel(const AtLevel&) = delete;
  AtLevel& operator=(const AtLevel&) = delete;

 private:
  SimdLevel before_;
};

// compute() at the portable level, then at every fast level here: the same result each
// time (compared with ==; results may also assert on their own).
template <typename Compute>
void expectSameAtEveryLevel(Compute compute) {
  const auto expected = [&] {
    AtLevel portable(SimdLevel::Portable);
    return compute();
  }();
  for (SimdLevel level : fastLevelsHere()) {
    AtLevel at(level);
    SCOPED_TRACE(simdLevelName(level));
    EXPECT_TRUE(compute() == expected);
  }
}

// One check of a table: the entry it goes through and the check itself (which calls
// expectSameAtEveryLevel on its cases).
struct EntryCheck {
  const char* entry;
  void (*run)();
};

// Runs a check for every entry of Steps (a plain struct of function pointers): a table
// that gains an entry without a check does not compile.
template <typename Steps, std::size_t N>
void walkEveryEntry(const EntryCheck (&checks)[N]) {
  static_assert(N * sizeof(void (*)()) == sizeof(Steps), "one check for each entry of the table");
  for (const EntryCheck& check : checks) {
    SCOPED_TRACE(check.entry);
    check.run();
  }
}
