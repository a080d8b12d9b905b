// The lane operations of the vector kernels (trig_lanes_kernel.h, glow_profile_kernel.h,
// sphere_lanes_kernel.h) at 128 bits: two doubles, masks as all-ones lanes, written once for
// SSE4.1 and for WebAssembly SIMD (each operation gives the same bits on both, NaNs and
// signed zeros included). There is no fused multiply-add at this level: the exact error of
// a product is Dekker's, as in double_double.h. Included inside a namespace of its own,
// before a kernel (pixel/simd_intrinsics.h and <cstdint> included first, outside it).
// No include guard: include it once in each namespace of this width. Each inclusion sets
// the kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES

#if TARN_SIMD128_WASM
#define TARN_LANES_TARGET
using Vec = v128_t;
using Index = v128_t;  // two int32 in the low lanes
#else
#define TARN_LANES_TARGET __attribute__((target("sse4.1")))
using Vec = __m128d;
using Index = __m128i;  // two int32 in the low lanes
#endif
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int Width = 2;
struct Mask {
  Vec lanes;  // all ones where set
};

#if TARN_SIMD128_WASM
TARN_LANES Vec load(const double* p) { return wasm_v128_load(p); }
TARN_LANES void store(double* p, Vec v) { wasm_v128_store(p, v); }
TARN_LANES Vec set1(double v) { return wasm_f64x2_splat(v); }
TARN_LANES Vec zero() { return wasm_f64x2_splat(0.0); }
TARN_LANES Vec add(Vec a, Vec b) { return wasm_f64x2_add(a, b); }
TARN_LANES Vec sub(Vec a, Vec b) { return wasm_f64x2_sub(a, b); }
TARN_LANES Vec mul(Vec a, Vec b) { return wasm_f64x2_mul(a, b); }
TARN_LANES Vec div(Vec a, Vec b) { return wasm_f64x2_div(a, b); }
TARN_LANES Vec squareRoot(Vec v) { return wasm_f64x2_sqrt(v); }
// x86's rules: b where either is NaN (or both are zeros). pmin(b, a) is a < b ? a : b.
TARN_LANES Vec minOf(Vec a, Vec b) { return wasm_f64x2_pmin(b, a); }
TARN_LANES Vec maxOf(Vec a, Vec b) { return wasm_f64x2_pmax(b, a); }
TARN_LANES Vec andVec(Vec a, Vec b) { return wasm_v128_and(a, b); }
TARN_LANES Vec andNotVec(Vec a, Vec b) { return wasm_v128_andnot(b, a); }  // ~a & b
TARN_LANES Vec orVec(Vec a, Vec b) { return wasm_v128_or(a, b); }
TARN_LANES Vec xorVec(Vec a, Vec b) { return wasm_v128_xor(a, b); }
// m ? b : a, lane by lane.
TARN_LANES Vec select(Mask m, Vec a, Vec b) { return wasm_v128_bitselect(b, a, m.lanes); }
TARN_LANES Mask less(Vec a, Vec b) { return {wasm_f64x2_lt(a, b)}; }
TARN_LANES Mask greater(Vec a, Vec b) { return {wasm_f64x2_gt(a, b)}; }
TARN_LANES Mask atLeast(Vec a, Vec b) { return {wasm_f64x2_ge(a, b)}; }
TARN_LANES Mask atMost(Vec a, Vec b) { return {wasm_f64x2_le(a, b)}; }
TARN_LANES Mask equal(Vec a, Vec b) { return {wasm_f64x2_eq(a, b)}; }
// Ordered: false where either is NaN (f64x2.ne is true there).
TARN_LANES Mask unequal(Vec a, Vec b) {
  return {wasm_v128_or(wasm_f64x2_lt(a, b), wasm_f64x2_gt(a, b))};
}
TARN_LANES Mask negative(Vec v) { return {wasm_i64x2_shr(v, 63)}; }
TARN_LANES unsigned bits(Mask m) { return wasm_i64x2_bitmask(m.lanes); }

// Truncation toward zero. (Out of range and NaN lanes differ from x86's, which give
// INT32_MIN; the kernels clamp or discard such lanes.)
TARN_LANES Index truncated(Vec v) { return wasm_i32x4_trunc_sat_f64x2_zero(v); }
TARN_LANES Vec toDouble(Index i) { return wasm_f64x2_convert_low_i32x4(i); }
TARN_LANES Index clamped(Index i, int last) {
  return wasm_i32x4_min(wasm_i32x4_max(i, wasm_i32x4_splat(0)), wasm_i32x4_splat(last));
}
TARN_LANES Index plus(Index i, int n) { return wasm_i32x4_add(i, wasm_i32x4_splat(n)); }
TARN_LANES Index plus(Index i, Index j) { return wasm_i32x4_add(i, j); }
TARN_LANES void storeIndex(int32_t* p, Index i) { wasm_v128_store64_lane(p, i, 0); }
TARN_LANES Index andBits(Index i, int n) { return wasm_v128_and(i, wasm_i32x4_splat(n)); }
TARN_LANES Index xorBits(Index i, int n) { return wasm_v128_xor(i, wasm_i32x4_splat(n)); }
template <int N>
TARN_LANES Index shiftedLeft(Index i) {
  return wasm_i32x4_shl(i, N);
}
TARN_LANES Mask bitSet(Index i, int bit) {
  const v128_t set = wasm_i32x4_eq(andBits(i, bit), wasm_i32x4_splat(bit));
  return {wasm_i64x2_extend_low_i32x4(set)};
}
TARN_LANES int32_t indexLane(Index i, int lane) {
  return lane ? wasm_i32x4_extract_lane(i, 1) : wasm_i32x4_extract_lane(i, 0);
}
TARN_LANES void pairsOf(Vec p0, Vec p1, Vec& first, Vec& second) {
  first = wasm_i64x2_shuffle(p0, p1, 0, 2);
  second = wasm_i64x2_shuffle(p0, p1, 1, 3);
}
#else
TARN_LANES Vec load(const double* p) { return _mm_loadu_pd(p); }
TARN_LANES void store(double* p, Vec v) { _mm_storeu_pd(p, v); }
TARN_LANES Vec set1(double v) { return _mm_set1_pd(v); }
TARN_LANES Vec zero() { return _mm_setzero_pd(); }
TARN_LANES Vec add(Vec a, Vec b) { return _mm_add_pd(a, b); }
TARN_LANES Vec sub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
TARN_LANES Vec mul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
TARN_LANES Vec div(Vec a, Vec b) { return _mm_div_pd(a, b); }
TARN_LANES Vec squareRoot(Vec v) { return _mm_sqrt_pd(v); }
// The instructions' own rules: b where either is NaN (or both are zeros).
TARN_LANES Vec minOf(Vec a, Vec b) { return _mm_min_pd(a, b); }
TARN_LANES Vec maxOf(Vec a, Vec b) { return _mm_max_pd(a, b); }
TARN_LANES Vec andVec(Vec a, Vec b) { return _mm_and_pd(a, b); }
TARN_LANES Vec andNotVec(Vec a, Vec b) { return _mm_andnot_pd(a, b); }  // ~a & b
TARN_LANES Vec orVec(Vec a, Vec b) { return _mm_or_pd(a, b); }
TARN_LANES Vec xorVec(Vec a, Vec b) { return _mm_xor_pd(a, b); }
// m ? b : a, lane by lane.
TARN_LANES Vec select(Mask m, Vec a, Vec b) { return _mm_blendv_pd(a, b, m.lanes); }
// Ordered comparisons: false where either side is NaN.
TARN_LANES Mask less(Vec a, Vec b) { return {_mm_cmplt_pd(a, b)}; }
TARN_LANES Mask greater(Vec a, Vec b) { return {_mm_cmpgt_pd(a, b)}; }
TARN_LANES Mask atLeast(Vec a, Vec b) { return {_mm_cmpge_pd(a, b)}; }
TARN_LANES Mask atMost(Vec a, Vec b) { return {_mm_cmple_pd(a, b)}; }
TARN_LANES Mask equal(Vec a, Vec b) { return {_mm_cmpeq_pd(a, b)}; }
TARN_LANES Mask unequal(Vec a, Vec b) {
  return {_mm_or_pd(_mm_cmplt_pd(a, b), _mm_cmpgt_pd(a, b))};
}
// The sign bit spread over each lane (SSE4.1 has no 64-bit compare or shift for it).
TARN_LANES Mask negative(Vec v) {
  return {_mm_castsi128_pd(_mm_srai_epi32(_mm_shuffle_epi32(_mm_castpd_si128(v), 0xF5), 31))};
}
TARN_LANES unsigned bits(Mask m) { return static_cast<unsigned>(_mm_movemask_pd(m.lanes)); }

TARN_LANES Index truncated(Vec v) { return _mm_cvttpd_epi32(v); }
TARN_LANES Vec toDouble(Index i) { return _mm_cvtepi32_pd(i); }
TARN_LANES Index clamped(Index i, int last) {
  return _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), _mm_set1_epi32(last));
}
TARN_LANES Index plus(Index i, int n) { return _mm_add_epi32(i, _mm_set1_epi32(n)); }
TARN_LANES Index plus(Index i, Index j) { return _mm_add_epi32(i, j); }
TARN_LANES void storeIndex(int32_t* p, Index i) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), i);
}
TARN_LANES Index andBits(Index i, int n) { return _mm_and_si128(i, _mm_set1_epi32(n)); }
TARN_LANES Index xorBits(Index i, int n) { return _mm_xor_si128(i, _mm_set1_epi32(n)); }
template <int N>
TARN_LANES Index shiftedLeft(Index i) {
  return _mm_slli_epi32(i, N);
}
TARN_LANES Mask bitSet(Index i, int bit) {
  const __m128i set = _mm_cmpeq_epi32(andBits(i, bit), _mm_set1_epi32(bit));
  return {_mm_castsi128_pd(_mm_cvtepi32_epi64(set))};
}
TARN_LANES int32_t indexLane(Index i, int lane) {
  return lane ? _mm_extract_epi32(i, 1) : _mm_cvtsi128_si32(i);
}
TARN_LANES void pairsOf(Vec p0, Vec p1, Vec& first, Vec& second) {
  first = _mm_unpacklo_pd(p0, p1);
  second = _mm_unpackhi_pd(p0, p1);
}
#endif

// a b - p exactly, with p = a b rounded: Dekker's product with Veltkamp's 27-bit split,
// the operations of twoProduct in double_double.h (the same value a fused operation gives
// wherever the split does not overflow, |a|, |b| below about 1e300).
TARN_LANES Vec productError(Vec a, Vec b, Vec p) {
  const Vec splitter = set1(134217729.0);  // 2^27 + 1
  const Vec ca = mul(splitter, a), cb = mul(splitter, b);
  const Vec ah = sub(ca, sub(ca, a)), al = sub(a, ah);
  const Vec bh = sub(cb, sub(cb, b)), bl = sub(b, bh);
  return add(add(add(sub(mul(ah, bh), p), mul(ah, bl)), mul(al, bh)), mul(al, bl));
}
TARN_LANES Vec neg(Vec v) { return xorVec(v, set1(-0.0)); }
TARN_LANES Vec magnitude(Vec v) { return andNotVec(set1(-0.0), v); }
// m ? v : +0, lane by lane.
TARN_LANES Vec keep(Mask m, Vec v) { return andVec(m.lanes, v); }
// The magnitude of a with the sign of s.
TARN_LANES Vec copySign(Vec a, Vec s) {
  const Vec sign = set1(-0.0);
  return orVec(andNotVec(sign, a), andVec(sign, s));
}
TARN_LANES Mask both(Mask a, Mask b) { return {andVec(a.lanes, b.lanes)}; }
TARN_LANES Mask differ(Mask a, Mask b) { return {xorVec(a.lanes, b.lanes)}; }
TARN_LANES Mask butNot(Mask a, Mask b) { return {andNotVec(b.lanes, a.lanes)}; }

// Each lane's pair table[index], table[index + 1] by one 16-byte load, split into the
// pairs' first and second elements.
TARN_LANES void loadPairs(Index index, const double* table, Vec& first, Vec& second) {
  pairsOf(load(table + indexLane(index, 0)), load(table + indexLane(index, 1)), first, second);
}

// v rounded to the nearest float (as static_cast<float>), as a double again.
TARN_LANES Vec roundedToFloat(Vec v) {
#if TARN_SIMD128_WASM
  return wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero(v));
#else
  return _mm_cvtps_pd(_mm_cvtpd_ps(v));
#endif
}
// table[i] lane by lane, for a table of 16 entries (i in 0..15).
TARN_LANES Vec lookup16(const double* table, Index i) {
  alignas(16) const double v[2] = {table[indexLane(i, 0)], table[indexLane(i, 1)]};
  return load(v);
}
// The lanes of m moved, in order, to the lowest lanes (the others +0), and back.
TARN_LANES Vec compressed(Mask m, Vec v) {
  alignas(16) double in[2], out[2] = {0, 0};
  store(in, v);
  const unsigned b = bits(m);
  if (b & 1) out[0] = in[0];
  if (b & 2) out[b & 1] = in[1];
  return load(out);
}
TARN_LANES Vec expanded(Mask m, Vec v) {
  alignas(16) double in[2], out[2] = {0, 0};
  store(in, v);
  const unsigned b = bits(m);
  if (b & 1) out[0] = in[0];
  if (b & 2) out[1] = in[b & 1];
  return load(out);
}
