// sin and cos: reduction by pi/2 to [-pi/4, pi/4] in double-double, then a fast table-based
// evaluation with an error bound; when that bound straddles a rounding boundary, Taylor
// series in double-double decide. One rounding at the end.
#include <cmath>
#include <limits>

#include "pixel/double_double.h"
#include "pixel/portable_math.h"
#include "pixel/sin_cos_reduction.h"
#include "pixel/sin_cos_table.h"

namespace {
using namespace portable_trig;
constexpr double TwoPi = 6.283185307179586;  // 2 pi rounded to double

// (-1)^n / (2n + 1)! for n = 1..7 in double-double, n = 8..13 in double: a term below 2^-47
// of r (z <= 0.62) needs only double precision to keep the sum within 2^-100.
constexpr DoubleDouble SinHead[] = {{-0.16666666666666666, -9.25185853854297e-18},
                                    {0.008333333333333333, 1.1564823173178714e-19},
                                    {-0.0001984126984126984, -1.7209558293420705e-22},
                                    {2.7557319223985893e-06, -1.858393274046472e-22},
                                    {-2.505210838544172e-08, 1.448814070935912e-24},
                                    {1.6059043836821613e-10, 1.2585294588752098e-26},
                                    {-7.647163731819816e-13, -7.03872877733453e-30}};
constexpr double SinTail[] = {2.8114572543455206e-15, -8.22063524662433e-18,
                              1.9572941063391263e-20, -3.868170170630684e-23,
                              6.446950284384474e-26,  -9.183689863795546e-29};
// (-1)^n / (2n)! for n = 1..7 in double-double, n = 8..14 in double.
constexpr DoubleDouble CosHead[] = {{-0.5, 0.0},
                                    {0.041666666666666664, 2.3129646346357427e-18},
                                    {-0.001388888888888889, 5.300543954373577e-20},
                                    {2.48015873015873e-05, 2.1511947866775882e-23},
                                    {-2.755731922398589e-07, -2.3767714622250297e-23},
                                    {2.08767569878681e-09, -1.20734505911326e-25},
                                    {-1.1470745597729725e-11, -2.0655512752830745e-28}};
constexpr double CosTail[] = {
    4.779477332387385e-14,  -1.5619206968586225e-16, 4.110317623312165e-19, -8.896791392450574e-22,
    1.6117375710961184e-24, -2.4795962632247976e-27, 3.279889237069838e-30};

// Horner's rule: head[0] + z (head[1] + ... + z (head[last] + z tail(z))).
template <int HeadCount, int TailCount>
DoubleDouble series(const DoubleDouble (&head)[HeadCount], const double (&tail)[TailCount],
                    DoubleDouble z) {
  double t = tail[TailCount - 1];
  for (int i = TailCount - 2; i >= 0; --i) t = t * z.hi + tail[i];
  DoubleDouble p = ddAdd(head[HeadCount - 1], t * z.hi);
  for (int i = HeadCount - 2; i >= 0; --i) p = ddAdd(ddMul(p, z), head[i]);
  return p;
}

DoubleDouble sinOfReduced(DoubleDouble r) {
  const DoubleDouble z = ddMul(r, r);
  return ddAdd(r, ddMul(ddMul(series(SinHead, SinTail, z), z), r));
}

DoubleDouble cosOfReduced(DoubleDouble r) {
  const DoubleDouble z = ddMul(r, r);
  return ddAdd(ddMul(series(CosHead, CosTail, z), z), 1.0);
}

struct Reduced {
  DoubleDouble r;
  int quadrant;  // x = r + quadrant * pi/2 modulo 2 pi
};

Reduced reduce(double x) {
  if (std::fabs(x) < 0.785) return {{x, 0.0}, 0};
  // Beyond the limit, x is first replaced by fmod(x, TwoPi), which is exact: a defined
  // result, though TwoPi's error grows into the answer in proportion to x.
  if (!(std::fabs(x) < ExactReductionLimit)) x = std::fmod(x, TwoPi);
  constexpr double Round = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
  const double k = (x * TwoOverPi + Round) - Round;
  const int quadrant = static_cast<int>(k) & 3;
  DoubleDouble r = twoSum(x - k * P1, -(k * P2));
  r = ddAdd(r, -(k * P3));
  r = ddAdd(r, -(k * P4));
  return {r, quadrant};
}

double rounded(DoubleDouble v, bool negate) { return negate ? -(v.hi + v.lo) : v.hi + v.lo; }

// The fast path: r = a + b with a = i/64 from the table and |b| <= 1/128, so
// sin r = S + C b + S (cos b - 1) + C (sin b - b) and cos r = C - S b + C (cos b - 1) -
// S (sin b - b), where the last three terms are below 2^-14 of the result and double
// precision suffices for them. Their series stop at b^7 and b^6, whose successors are below
// 2^-60 of them; the result carries an error below about 2^-64 of itself.
struct FastTerms {
  SinCosEntry entry;
  double bh, bl;
  double cosMinusOne;  // cos b - 1, including the first-order effect of bl
  double sinMinusB;    // sin b - b
};

FastTerms fastTerms(DoubleDouble r) {
  const int i = static_cast<int>(r.hi * 64 + 0.5);
  const double bh = r.hi - i / 64.0;  // exact: r.hi lies within a factor 2 of i/64
  const double z = bh * bh;
  const double cosMinusOne =
      z * (-0.5 + z * (0.041666666666666664 + z * -0.001388888888888889)) - bh * r.lo;
  const double sinMinusB =
      bh * z * (-0.16666666666666666 + z * (0.008333333333333333 + z * -0.0001984126984126984));
  return {SinCosTable[i], bh, r.lo, cosMinusOne, sinMinusB};
}

DoubleDouble fastSin(const FastTerms& f) {
  const DoubleDouble& S = f.entry.sin;
  const DoubleDouble& C = f.entry.cos;
  const DoubleDouble p = twoProduct(C.hi, f.bh);
  const DoubleDouble s = twoSum(S.hi, p.hi);
  return {s.hi, s.lo + (S.lo + p.lo + C.lo * f.bh + C.hi * f.bl + S.hi * f.cosMinusOne +
                        C.hi * f.sinMinusB)};
}

DoubleDouble fastCos(const FastTerms& f) {
  const DoubleDouble& S = f.entry.sin;
  const DoubleDouble& C = f.entry.cos;
  const DoubleDouble p = twoProduct(S.hi, -f.bh);
  const DoubleDouble s = twoSum(C.hi, p.hi);
  return {s.hi, s.lo + (C.lo + p.lo - S.lo * f.bh - S.hi * f.bl + C.hi * f.cosMinusOne -
                        S.hi * f.sinMinusB)};
}

// Rounds v if every value within 2^-61 of it (16 times the error bound) rounds the same
// way; the rounding of hi + x is monotonic in x, so the two ends decide.
bool roundsSafely(DoubleDouble v, double& out) {
  const double margin = 0x1p-61 * std::fabs(v.hi);
  const double low = v.hi + (v.lo - margin), high = v.hi + (v.lo + margin);
  out = low;
  return low == high;
}

// sin (quadrant even) or cos (odd) of |r|, negated as asked.
double evaluate(DoubleDouble r, bool wantCos, bool negate) {
  if (r.hi < 0) {
    r = ddNegate(r);
    if (!wantCos) negate = !negate;  // sin is odd, cos even
  }
  const FastTerms f = fastTerms(r);
  double y;
  if (roundsSafely(wantCos ? fastCos(f) : fastSin(f), y)) return negate ? -y : y;
  return rounded(wantCos ? cosOfReduced(r) : sinOfReduced(r), negate);
}
}  // namespace

double portableSin(double x) {
  if (!(std::fabs(x) <= std::numeric_limits<double>::max())) return x - x;  // NaN
  // Below 2^-26, x^3 / 6 is under half an ulp of x: sin x rounds to x (and keeps -0).
  if (std::fabs(x) < 0x1p-26) return x;
  const Reduced red = reduce(x);
  return evaluate(red.r, red.quadrant & 1, red.quadrant >= 2);
}

double portableCos(double x) {
  if (!(std::fabs(x) <= std::numeric_limits<double>::max())) return x - x;
  // Below 2^-27, x^2 / 2 is under half an ulp of 1.
  if (std::fabs(x) < 0x1p-27) return 1.0;
  const Reduced red = reduce(x);
  return evaluate(red.r, !(red.quadrant & 1), red.quadrant == 1 || red.quadrant == 2);
}
