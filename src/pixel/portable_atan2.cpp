// atan2: the angle of the ratio t = min/max of |x|, |y| in [0, 1], from a table of
// atan(i/64) and a short series for the remainder: a fast evaluation with an error bound,
// and double-double when that bound straddles a rounding boundary. One rounding.
#include <cmath>

#include "pixel/atan_table.h"
#include "pixel/double_double.h"
#include "pixel/portable_math.h"

namespace {
using namespace portable_trig;
constexpr double QuarterPi = 0.7853981633974483, ThreeQuarterPi = 2.356194490192345;

DoubleDouble atanSmall(DoubleDouble u) {
  const DoubleDouble v = ddMul(u, u);
  double t = AtanTail[3];
  for (int i = 2; i >= 0; --i) t = t * v.hi + AtanTail[i];
  DoubleDouble p = ddAdd(AtanHead[2], t * v.hi);
  p = ddAdd(ddMul(p, v), AtanHead[1]);
  p = ddAdd(ddMul(p, v), AtanHead[0]);
  return ddAdd(u, ddMul(ddMul(p, v), u));
}

// num / den for 0 < num <= den, both finite, in double-double; tiny is set (and the
// quotient returned alone) below 2^-56, where atan t = t (1 - t^2/3) rounds as t does.
DoubleDouble ratio(double num, double den, bool& tiny) {
  const double q = num / den;
  tiny = q < 0x1p-56;
  if (tiny) return {q, 0.0};
  // Within these bounds no product, split or remainder below over- or underflows, so
  // the scaling further down (by a power of two, exact) would give the same bits.
  if (den > 0x1p-400 && den < 0x1p400) {
    const DoubleDouble p = twoProduct(q, den);
    return fastTwoSum(q, ((num - p.hi) - p.lo) / den);
  }
  // Scale both by a power of two (exactly) so that the products neither overflow nor
  // underflow.
  int exponent;
  const double d = std::frexp(den, &exponent);
  const double n = std::ldexp(num, -exponent);
  const DoubleDouble p = twoProduct(q, d);
  return fastTwoSum(q, ((n - p.hi) - p.lo) / d);
}

// atan t = atan c + atan u, u = (t - c) / (1 + t c), with c = i/64 nearest t, |u| <= 1/128.
int nearestEntry(DoubleDouble t) { return static_cast<int>(t.hi * 64 + 0.5); }

// The fast path: u in double-double, atan u - u to u^9 in double (the next term is below
// 2^-73 of u). The result carries an error below about 2^-64 of itself.
DoubleDouble atanFast(DoubleDouble t) {
  const int i = nearestEntry(t);
  const double c = i / 64.0;
  const double nh = t.hi - c;  // exact: t.hi lies within a factor 2 of c (or c = 0)
  const DoubleDouble cross = twoProduct(t.hi, c);
  const DoubleDouble dh = fastTwoSum(1.0, cross.hi);
  const double dl = dh.lo + (cross.lo + t.lo * c);
  const double uh = nh / dh.hi;
  const DoubleDouble p = twoProduct(uh, dh.hi);
  const double ul = (((nh - p.hi) - p.lo) + t.lo - uh * dl) / dh.hi;
  const double v = uh * uh;
  const double tail =
      uh * v * (AtanHead[0].hi + v * (AtanHead[1].hi + v * (AtanHead[2].hi + v * AtanTail[0])));
  const DoubleDouble& a = AtanTable[i];
  const DoubleDouble s = twoSum(a.hi, uh);
  return {s.hi, s.lo + (a.lo + ul + tail)};
}

DoubleDouble atanAccurate(DoubleDouble t) {
  const int i = nearestEntry(t);
  if (i == 0) return atanSmall(t);
  const double c = i / 64.0;
  const DoubleDouble u = ddDiv(fastTwoSum(t.hi - c, t.lo), ddAdd(ddMul(t, c), 1.0));
  return ddAdd(AtanTable[i], atanSmall(u));
}

// The angle in the first quadrant's octant to the whole of [0, pi].
DoubleDouble place(DoubleDouble angle, bool swapped, bool left) {
  if (swapped) angle = ddAdd(HalfPi, ddNegate(angle));
  if (left) angle = ddAdd(Pi, ddNegate(angle));
  return angle;
}

// Rounds v if every value within 2^-61 of it (8 times the fast path's error bound) rounds
// the same way; the rounding of hi + x is monotonic in x, so the two ends decide.
bool roundsSafely(DoubleDouble v, double& out) {
  const double margin = 0x1p-61 * v.hi;
  const double low = v.hi + (v.lo - margin), high = v.hi + (v.lo + margin);
  out = low;
  return low == high;
}
}  // namespace

double portableAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool left = std::signbit(x);
  if (y == 0) return left ? std::copysign(Pi.hi, y) : y;
  if (x == 0) return std::copysign(HalfPi.hi, y);
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (std::isinf(ay)) {
    if (std::isinf(ax)) return std::copysign(left ? ThreeQuarterPi : QuarterPi, y);
    return std::copysign(HalfPi.hi, y);
  }
  if (std::isinf(ax)) return std::copysign(left ? Pi.hi : 0.0, y);

  const bool swapped = ay > ax;
  bool tiny;
  const DoubleDouble t = swapped ? ratio(ax, ay, tiny) : ratio(ay, ax, tiny);
  double angle;
  if (tiny || !roundsSafely(place(atanFast(t), swapped, left), angle)) {
    const DoubleDouble exact = place(tiny ? t : atanAccurate(t), swapped, left);
    angle = exact.hi + exact.lo;
  }
  return std::copysign(angle, y);
}
