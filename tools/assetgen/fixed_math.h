// Deterministic maths for the asset generator.
//
// The generated files must be byte-identical on every platform and compiler, so nothing
// here calls libm's transcendental functions (their last bits differ between C
// libraries). The sine comes from a table built once with a fixed Taylor series in plain
// double arithmetic, which IEEE-754 rounds the same way everywhere (the build turns off
// FMA contraction and x87 precision for these files). sqrt is correctly rounded by IEEE
// and may be used freely.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assetgen {

constexpr double Pi = 3.14159265358979323846;

// Phase in 1/65536 of a turn; the table lookup is exact for whole entries.
double sineTurn16(uint32_t phase16);
// Phase in 1/2^32 of a turn, linearly interpolated between table entries.
double sineTurn32(uint32_t phase32);
// Angle in turns (1.0 = 360 degrees); any real value.
double sineTurns(double turns);
double cosineTurns(double turns);

double clamp01(double x);
double smoothstep01(double x);  // 3x^2 - 2x^3 on [0, 1], clamped outside
// x^n for a small non-negative integer n, by repeated multiplication.
double powInt(double x, int n);
// Nearest integer, halves away from zero, without libm.
long roundToLong(double x);
// Largest integer not above x, for |x| well inside the range of long.
long floorToLong(double x);

// A small 32-bit generator (xorshift32 followed by a multiply), seeded explicitly so
// every picture and sample has its own reproducible stream.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t next();
  double unit();     // [0, 1)
  double bipolar();  // [-1, 1)
  int below(int n);  // 0 .. n-1
 private:
  uint32_t state_;
};

// Integer hash of a lattice point, for value noise.
uint32_t hash2(int32_t x, int32_t y, uint32_t seed);

// Value noise on a lattice of the given period (in lattice cells) in both directions,
// so that an image sampling it over a whole number of periods tiles seamlessly.
// x and y are in lattice units; result in [0, 1).
double tiledValueNoise(double x, double y, int period, uint32_t seed);

}  // namespace assetgen
