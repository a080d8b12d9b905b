// atan2: the angle of the ratio t = min/max of |x|, |y| in [0, 1], from a table of
// atan(i/64) and a short series for the remainder: a fast evaluation with an error bound,
// and double-double when that bound straddles a rounding boundary. One rounding.
#include <cmath>

#include "pixel/double_double.h"
#include "pixel/portable_math.h"

namespace {
constexpr DoubleDouble Pi = {3.141592653589793, 1.2246467991473532e-16};
constexpr DoubleDouble HalfPi = {1.5707963267948966, 6.123233995736766e-17};
constexpr double QuarterPi = 0.7853981633974483, ThreeQuarterPi = 2.356194490192345;

// atan(i / 64) for i = 0..64 to 106 bits.
constexpr DoubleDouble AtanTable[65] = {
    {0.0, 0.0},
    {0.015623728620476831, -4.913600136566304e-19},
    {0.031239833430268277, -1.188442711587748e-18},
    {0.046840712915969654, -1.655677442254952e-19},
    {0.06241880999595735, -1.5490756308295046e-18},
    {0.0779666338315423, 5.804551873143357e-18},
    {0.09347678115858947, -6.2844725995420954e-18},
    {0.10894195698986579, 6.8267122072409585e-18},
    {0.12435499454676144, -3.1253241424539383e-18},
    {0.13970887428916365, -2.9579864247315813e-18},
    {0.15499674192394097, 9.585415594114324e-18},
    {0.1702119252854744, -3.541164079802125e-18},
    {0.18534794999569476, 4.180692268843079e-18},
    {0.2003985538258785, 3.1399542871844493e-18},
    {0.21535769969773805, 4.738160130078733e-19},
    {0.23021958727684372, 1.2313404529142703e-17},
    {0.24497866312686414, 1.0698755618734451e-17},
    {0.2596296294082575, 1.9238754924615304e-17},
    {0.2741674511196588, 8.261353575163773e-18},
    {0.2885873618940774, -1.428369957377257e-17},
    {0.3028848683749714, -1.1010827903001369e-17},
    {0.31705575320914703, -1.893928924292642e-17},
    {0.3310960767041321, -7.952610375793799e-18},
    {0.34500217720710513, -2.2938804755578304e-17},
    {0.35877067027057225, -2.4623815582638635e-17},
    {0.3723984466767542, 1.9612311504845653e-17},
    {0.38588266939807375, 2.378822732491941e-17},
    {0.39922076957525254, 2.246598105617042e-17},
    {0.4124104415973873, -1.587652227770689e-17},
    {0.42544963737004227, 2.3315530741892885e-17},
    {0.43833655985795783, -2.494277030626541e-17},
    {0.4510696559885235, -2.2703795229420475e-17},
    {0.4636476090008061, 2.2698777452961687e-17},
    {0.4760693303227612, 1.4654487332256713e-17},
    {0.48833395105640554, -1.1373236189329585e-17},
    {0.5004408131472942, -4.7181675085518756e-17},
    {0.5123894603107377, -2.5462781472855804e-17},
    {0.5241796287829132, 5.520094119641666e-18},
    {0.5358112379604637, -4.0637956834825575e-18},
    {0.5472843809874369, 4.923709671396255e-17},
    {0.5585993153435624, -5.4556305485916264e-18},
    {0.5697564534829784, 1.2255062085054184e-17},
    {0.5807563535676704, -1.441464378193067e-17},
    {0.5915997103351114, 4.920495453686772e-17},
    {0.6022873461349642, 2.950430737228402e-17},
    {0.6128202021652414, -3.1552061848586226e-17},
    {0.6231993299340659, 2.672403885140095e-17},
    {0.6334258829691446, -2.7290767436015276e-17},
    {0.6435011087932844, 1.5834785051444286e-17},
    {0.6534263411807619, 3.5800634857340095e-17},
    {0.6632029927060933, -3.076054864429649e-17},
    {0.6728325475937632, -1.899315009714705e-17},
    {0.6823165548747481, 6.943223671560008e-18},
    {0.6916566218531999, -8.117151192285796e-18},
    {0.7008544078844502, -1.987626234335816e-17},
    {0.7099116184635249, -4.597166450584887e-17},
    {0.7188299996216245, -2.1478388444456983e-17},
    {0.7276113326265107, 2.569325697391839e-18},
    {0.7362574289814281, 3.473937648299457e-17},
    {0.7447701257160751, 3.708315849135547e-17},
    {0.7531512809621944, -2.4256934659182068e-17},
    {0.7614027698055784, 9.850030332752822e-18},
    {0.7695264804056583, -3.704991905602721e-17},
    {0.7775243103733478, -2.6676490951944502e-17},
    {0.7853981633974483, 3.061616997868383e-17},
};

// atan u = u (1 + v (a3 + v (a5 + ...))), v = u^2, |u| <= 1/128: a3..a7 in double-double,
// a9..a15 in double (their terms are below 2^-56 of u).
constexpr DoubleDouble AtanHead[] = {{-0.3333333333333333, -1.850371707708594e-17},
                                     {0.2, -1.1102230246251566e-17},
                                     {-0.14285714285714285, -7.93016446160826e-18}};
constexpr double AtanTail[] = {0.1111111111111111, -0.09090909090909091, 0.07692307692307693,
                               -0.06666666666666667};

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
      uh * v *
      (AtanHead[0].hi + v * (AtanHead[1].hi + v * (AtanHead[2].hi + v * AtanTail[0])));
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
