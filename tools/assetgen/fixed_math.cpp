/*
 * Supplies sines, rounding, random streams and tiling noise from plain arithmetic. The sine calls
 * share one table, built on first use, and sineTurns reaches it by reducing its angle to a 32-bit
 * phase. Noise hashes lattice corners instead of drawing from Rng, so it depends only on its
 * arguments, not on call order.
 */
#include "fixed_math.h"

#include <array>
#include <vector>

namespace assetgen {
namespace {

constexpr int TableBits = 16;
constexpr uint32_t TableSize = 1u << TableBits;
constexpr uint32_t Quarter = TableSize / 4;

// sin(x) for x in [0, pi/2] by its Taylor series to the x^23 term, Horner form.
double taylorSine(double x) {
  const double x2 = x * x;
  double term = 1.0;
  // Works from the innermost term outwards; the last pass, k = 3, gives 1 - x^2/6 times the rest.
  for (int k = 23; k >= 3; k -= 2) term = 1.0 - term * x2 / (double(k) * double(k - 1));
  return x * term;
}

const std::vector<double>& sineTable() {
  static const std::vector<double> table = [] {
    std::vector<double> t(TableSize + 1);
    for (uint32_t i = 0; i <= Quarter; ++i)
      t[i] = taylorSine(double(i) * (Pi / 2.0) / double(Quarter));
    // The other quarters mirror or negate the first, so it must be filled beforehand.
    for (uint32_t i = 0; i < Quarter; ++i) {
      t[Quarter + i] = t[Quarter - i];
      t[2 * Quarter + i] = -t[i];
      t[3 * Quarter + i] = -t[Quarter - i];
    }
    // The extra entry lets interpolation read index + 1 at the last index, 65535.
    t[TableSize] = t[0];
    return t;
  }();
  return table;
}

}  // namespace

double sineTurn16(uint32_t phase16) { return sineTable()[phase16 & (TableSize - 1)]; }

double sineTurn32(uint32_t phase32) {
  const std::vector<double>& t = sineTable();
  const uint32_t index = phase32 >> (32 - TableBits);
  const double frac = double(phase32 & 0xFFFFu) / 65536.0;
  return t[index] + (t[index + 1] - t[index]) * frac;
}

double sineTurns(double turns) {
  const double wrapped = turns - double(floorToLong(turns));
  // A tiny negative angle can wrap to exactly 1.0, giving 2^32; the mask turns that into phase 0.
  // For -0.25, wrapped is 0.75 and the table index 49152.
  return sineTurn32(uint32_t(int64_t(wrapped * 4294967296.0) & 0xFFFFFFFF));
}

double cosineTurns(double turns) { return sineTurns(turns + 0.25); }

double clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

double smoothstep01(double x) {
  const double c = clamp01(x);
  return c * c * (3.0 - 2.0 * c);
}

double powInt(double x, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

long roundToLong(double x) { return x < 0.0 ? -long(-x + 0.5) : long(x + 0.5); }

long floorToLong(double x) {
  const long t = long(x);
  // The cast truncates towards zero, so -1.5 first gives -1 and is then lowered to -2.
  return (double(t) > x) ? t - 1 : t;
}

uint32_t Rng::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_ * 0x2545F491u;
}

double Rng::unit() { return double(next() >> 8) / 16777216.0; }
double Rng::bipolar() { return unit() * 2.0 - 1.0; }
// Scales by the high bits instead of taking a remainder: with n = 4, a draw of 0x80000000 gives 2.
int Rng::below(int n) { return int((uint64_t(next()) * uint64_t(n)) >> 32); }

uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double tiledValueNoise(double x, double y, int period, uint32_t seed) {
  const long x0 = floorToLong(x), y0 = floorToLong(y);
  const double fx = smoothstep01(x - double(x0)), fy = smoothstep01(y - double(y0));
  auto corner = [&](long cx, long cy) {
    // The second remainder handles negative cells: with period 64, cell -1 becomes 63.
    const int32_t wx = int32_t(((cx % period) + period) % period);
    const int32_t wy = int32_t(((cy % period) + period) % period);
    return double(hash2(wx, wy, seed) >> 8) / 16777216.0;
  };
  const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * fx;
  const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

}  // namespace assetgen
