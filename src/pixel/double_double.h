// Double-double arithmetic: a value is the unevaluated sum hi + lo of two doubles, which
// carries about 106 bits. Built from IEEE-754 double +, -, x and / only (no FMA), so every
// platform with SSE2 arithmetic and no contraction computes the same bits.
#pragma once

struct DoubleDouble {
  double hi, lo;
};

// s + e == a + b exactly, for any a and b.
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// s + e == a + b exactly when |a| >= |b| (or a == 0).
inline DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// p + e == a * b exactly (Dekker's product with Veltkamp's 27-bit split), barring
// overflow of the split (|a|, |b| below about 1e300) and underflow of the error term.
inline DoubleDouble twoProduct(double a, double b) {
  constexpr double Splitter = 134217729.0;  // 2^27 + 1
  const double ca = Splitter * a, cb = Splitter * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DoubleDouble ddAdd(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = twoSum(a.hi, b.hi);
  const DoubleDouble t = twoSum(a.lo, b.lo);
  s = fastTwoSum(s.hi, s.lo + t.hi);
  return fastTwoSum(s.hi, s.lo + t.lo);
}

inline DoubleDouble ddAdd(DoubleDouble a, double b) {
  const DoubleDouble s = twoSum(a.hi, b);
  return fastTwoSum(s.hi, s.lo + a.lo);
}

inline DoubleDouble ddNegate(DoubleDouble a) { return {-a.hi, -a.lo}; }

inline DoubleDouble ddMul(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = twoProduct(a.hi, b.hi);
  return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble ddMul(DoubleDouble a, double b) {
  const DoubleDouble p = twoProduct(a.hi, b);
  return fastTwoSum(p.hi, p.lo + a.lo * b);
}

// a / b: two correction steps on the double quotient.
inline DoubleDouble ddDiv(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  DoubleDouble r = ddAdd(a, ddNegate(ddMul(b, q1)));
  const double q2 = r.hi / b.hi;
  r = ddAdd(r, ddNegate(ddMul(b, q2)));
  const double q3 = r.hi / b.hi;
  return ddAdd(fastTwoSum(q1, q2), q3);
}
