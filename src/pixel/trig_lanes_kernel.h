// The vector lanes of portableSin, portableCos and portableAtan2, written once over the
// lane operations of double_lanes_avx512.h or double_lanes_avx2.h: include one of those in a
// namespace, then this file (deliberately without an include guard: it is compiled once
// per width). Every lane mirrors the scalar fast path operation by operation (see
// portable_sin_cos.cpp and portable_atan2.cpp); the only fused operation is the error term
// of a product, fma(a, b, -a b), which is the exact value Dekker's product computes there.
// Lanes that fail the rounding check or have unusual arguments are handed to the scalar
// functions.

struct Dd {
  Vec hi, lo;
};

TARN_LANES Dd twoSum(Vec a, Vec b) {
  const Vec s = add(a, b);
  const Vec bb = sub(s, a);
  return {s, add(sub(a, sub(s, bb)), sub(b, bb))};
}

TARN_LANES Dd fastTwoSum(Vec a, Vec b) {
  const Vec s = add(a, b);
  return {s, sub(b, sub(s, a))};
}

TARN_LANES Dd twoProduct(Vec a, Vec b) {
  const Vec p = mul(a, b);
  return {p, productError(a, b, p)};
}

TARN_LANES Dd ddAdd(Dd a, Vec b) {
  const Dd s = twoSum(a.hi, b);
  return fastTwoSum(s.hi, add(s.lo, a.lo));
}

TARN_LANES Dd ddAdd(Dd a, Dd b) {
  Dd s = twoSum(a.hi, b.hi);
  const Dd t = twoSum(a.lo, b.lo);
  s = fastTwoSum(s.hi, add(s.lo, t.hi));
  return fastTwoSum(s.hi, add(s.lo, t.lo));
}

TARN_LANES Dd ddNegate(Dd a) { return {neg(a.hi), neg(a.lo)}; }

TARN_LANES Dd select(Mask m, Dd a, Dd b) { return {select(m, a.hi, b.hi), select(m, a.lo, b.lo)}; }

// The rounding check of the fast paths: hi + lo rounds as every value within 2^-61 of
// `size` around it does. Sets the lanes that pass in ok.
TARN_LANES Vec roundedSafely(Dd v, Vec size, Mask& ok) {
  const Vec margin = mul(set1(0x1p-61), size);
  const Vec low = add(v.hi, sub(v.lo, margin));
  const Vec high = add(v.hi, add(v.lo, margin));
  ok = equal(low, high);
  return low;
}

// The nearest table entry to v = 64 t: truncated v + 0.5, within 0..last in every lane.
TARN_LANES Index nearestEntry(Vec t, int last) {
  return clamped(truncated(add(mul(t, set1(64)), set1(0.5))), last);
}

// sin (QuadrantOffset 0) or cos (1); the lanes of `done` hold results.
template <int QuadrantOffset>
TARN_LANES Vec sinCos(Vec x, Mask& done) {
  using namespace portable_trig;
  const Vec ax = magnitude(x);
  const double tinyBelow = QuadrantOffset ? 0x1p-27 : 0x1p-26;
  const Mask usual = both(less(ax, set1(ExactReductionLimit)), atLeast(ax, set1(tinyBelow)));
  const Mask small = less(ax, set1(0.785));

  // The reduction by pi/2 (lanes below 0.785 keep x, quadrant 0).
  const Vec round = set1(6755399441055744.0);
  const Vec k = sub(add(mul(x, set1(TwoOverPi)), round), round);
  Dd r = twoSum(sub(x, mul(k, set1(P1))), neg(mul(k, set1(P2))));
  r = ddAdd(r, neg(mul(k, set1(P3))));
  r = ddAdd(r, neg(mul(k, set1(P4))));
  r = select(small, r, Dd{x, zero()});
  const Index quadrant = plus(truncated(select(small, k, zero())), QuadrantOffset);
  const Mask wantCos = bitSet(quadrant, 1);
  Mask negate = bitSet(quadrant, 2);

  // sin is odd and cos even: evaluate at |r|.
  const Mask below = less(r.hi, zero());
  r = select(below, r, ddNegate(r));
  negate = differ(negate, butNot(below, wantCos));

  // r = i/64 + b: the table's entry and short series in b.
  const Index i = nearestEntry(r.hi, 52);
  const Vec bh = sub(r.hi, mul(toDouble(i), set1(1 / 64.0)));
  const Vec z = mul(bh, bh);
  Vec c = add(set1(0.041666666666666664), mul(z, set1(-0.001388888888888889)));
  c = add(set1(-0.5), mul(z, c));
  const Vec cosMinusOne = sub(mul(z, c), mul(bh, r.lo));
  Vec s = add(set1(0.008333333333333333), mul(z, set1(-0.0001984126984126984)));
  s = add(set1(-0.16666666666666666), mul(z, s));
  const Vec sinMinusB = mul(mul(bh, z), s);

  // sin r = S + C b + ... and cos r = C + S (-b) + ...: A is the leading entry (S or C),
  // B the other, and cos takes b and the odd terms negated.
  const Index entry = shiftedLeft<2>(i);
  const Index offsetA = shiftedLeft<1>(andBits(quadrant, 1));
  Vec Ahi, Alo, Bhi, Blo;
  loadPairs(plus(entry, offsetA), &SinCosTable[0].sin.hi, Ahi, Alo);
  loadPairs(plus(entry, xorBits(offsetA, 2)), &SinCosTable[0].sin.hi, Bhi, Blo);
  const Vec sb = select(wantCos, bh, neg(bh));
  const Vec sl = select(wantCos, r.lo, neg(r.lo));
  const Vec sm = select(wantCos, sinMinusB, neg(sinMinusB));

  const Dd p = twoProduct(Bhi, sb);
  const Dd sum = twoSum(Ahi, p.hi);
  Vec lo = add(Alo, p.lo);
  lo = add(lo, mul(Blo, sb));
  lo = add(lo, mul(Bhi, sl));
  lo = add(lo, mul(Ahi, cosMinusOne));
  lo = add(lo, mul(Bhi, sm));
  const Dd v = {sum.hi, add(sum.lo, lo)};
  Mask ok;
  const Vec y = roundedSafely(v, magnitude(v.hi), ok);
  done = both(usual, ok);
  return select(negate, y, neg(y));
}

TARN_LANES Vec atan2(Vec y, Vec x, Mask& done) {
  using namespace portable_trig;
  const Vec ax = magnitude(x), ay = magnitude(y);
  const Vec inf = set1(__builtin_inf());
  // Zeros, infinities and NaNs take the scalar function's special cases.
  Mask usual =
      both(both(less(ax, inf), less(ay, inf)), both(unequal(ax, zero()), unequal(ay, zero())));
  const Mask left = negative(x);
  const Mask swapped = greater(ay, ax);
  const Vec num = select(swapped, ay, ax);
  const Vec den = select(swapped, ax, ay);

  // t = num / den in double-double; tiny ratios and extreme denominators go to the scalar
  // function, which scales them.
  const Vec q = div(num, den);
  usual = both(usual, both(atLeast(q, set1(0x1p-56)),
                           both(greater(den, set1(0x1p-400)), less(den, set1(0x1p400)))));
  const Dd qd = twoProduct(q, den);
  const Dd t = fastTwoSum(q, div(sub(sub(num, qd.hi), qd.lo), den));

  // atan t = atan c + atan u, c = i/64.
  const Index i = nearestEntry(t.hi, 64);
  const Vec c = mul(toDouble(i), set1(1 / 64.0));
  const Vec nh = sub(t.hi, c);
  const Dd cross = twoProduct(t.hi, c);
  const Dd dh = fastTwoSum(set1(1.0), cross.hi);
  const Vec dl = add(dh.lo, add(cross.lo, mul(t.lo, c)));
  const Vec uh = div(nh, dh.hi);
  const Dd p = twoProduct(uh, dh.hi);
  Vec ul = add(sub(sub(nh, p.hi), p.lo), t.lo);
  ul = div(sub(ul, mul(uh, dl)), dh.hi);
  const Vec v = mul(uh, uh);
  Vec series = add(set1(AtanHead[2].hi), mul(v, set1(AtanTail[0])));
  series = add(set1(AtanHead[1].hi), mul(v, series));
  series = add(set1(AtanHead[0].hi), mul(v, series));
  const Vec tail = mul(mul(uh, v), series);
  Vec ahi, alo;
  loadPairs(shiftedLeft<1>(i), &AtanTable[0].hi, ahi, alo);
  const Dd s = twoSum(ahi, uh);
  Dd angle = {s.hi, add(s.lo, add(add(alo, ul), tail))};

  // From the octant to [0, pi].
  const Dd halfPi = {set1(HalfPi.hi), set1(HalfPi.lo)};
  const Dd pi = {set1(Pi.hi), set1(Pi.lo)};
  angle = select(swapped, angle, ddAdd(halfPi, ddNegate(angle)));
  angle = select(left, angle, ddAdd(pi, ddNegate(angle)));
  Mask ok;
  const Vec a = roundedSafely(angle, angle.hi, ok);
  done = both(usual, ok);
  return copySign(a, y);
}

// One vector's results to out (size of them): the lanes done as they are, the scalar
// function's results for the rest. The scalar calls read their arguments before out is
// written, so out may alias an input.
template <typename Scalar>
TARN_LANES void finish(Vec result, Mask done, int size, double* out, Scalar scalar) {
  const unsigned rest = ~bits(done) & ((1u << size) - 1);
  if (size == Width && !rest) return store(out, result);
  alignas(64) double values[Width];
  store(values, result);
  for (unsigned r = rest; r; r &= r - 1) {
    const int lane = __builtin_ctz(r);
    values[lane] = scalar(lane);
  }
  for (int lane = 0; lane < size; ++lane) out[lane] = values[lane];
}

// Arguments for one vector at from: loaded whole, or the last few padded with zeros.
TARN_LANES Vec argumentsAt(const double* from, int size) {
  if (size == Width) return load(from);
  alignas(64) double padded[Width] = {};
  for (int lane = 0; lane < size; ++lane) padded[lane] = from[lane];
  return load(padded);
}

template <int QuadrantOffset, double (*Scalar)(double)>
TARN_LANES_TARGET void sinCosLanes(const double* x, double* out, int count) {
  for (int n = 0; n < count; n += Width) {
    const int size = count - n < Width ? count - n : Width;
    Mask done;
    const Vec result = sinCos<QuadrantOffset>(argumentsAt(x + n, size), done);
    finish(result, done, size, out + n, [&](int lane) { return Scalar(x[n + lane]); });
  }
}

TARN_LANES_TARGET void atan2LanesKernel(const double* y, const double* x, double* out, int count) {
  for (int n = 0; n < count; n += Width) {
    const int size = count - n < Width ? count - n : Width;
    Mask done;
    const Vec result = atan2(argumentsAt(y + n, size), argumentsAt(x + n, size), done);
    finish(result, done, size, out + n,
           [&](int lane) { return portableAtan2(y[n + lane], x[n + lane]); });
  }
}

// The table's entries at this width.
TARN_LANES_TARGET void sinLanes(const double* x, double* out, int count) {
  sinCosLanes<0, portableSin>(x, out, count);
}
TARN_LANES_TARGET void cosLanes(const double* x, double* out, int count) {
  sinCosLanes<1, portableCos>(x, out, count);
}
TARN_LANES_TARGET void atan2Lanes(const double* y, const double* x, double* out, int count) {
  atan2LanesKernel(y, x, out, count);
}
