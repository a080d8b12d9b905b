// The 32-bit integer lane operations of the vector kernels (tunnel_light_kernel.h) at 128
// bits: four lanes, written once for SSE4.1 and for WebAssembly SIMD. Included inside a
// namespace of its own, before a kernel (pixel/simd_intrinsics.h and <cstdint> included
// first, outside it).
// No include guard: include it once in each namespace of this width. Each inclusion sets
// the kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES

#if TARN_SIMD128_WASM
#define TARN_LANES_TARGET
using Ints = v128_t;
#else
#define TARN_LANES_TARGET __attribute__((target("sse4.1")))
using Ints = __m128i;
#endif
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int IntWidth = 4;

#if TARN_SIMD128_WASM
TARN_LANES Ints loadInts(const void* p) { return wasm_v128_load(p); }
TARN_LANES void storeInts(void* p, Ints v) { wasm_v128_store(p, v); }
TARN_LANES Ints splat(int32_t n) { return wasm_i32x4_splat(n); }
TARN_LANES Ints noInts() { return wasm_i32x4_splat(0); }
// 0, 1, ..., IntWidth - 1.
TARN_LANES Ints countUp() { return wasm_i32x4_make(0, 1, 2, 3); }
TARN_LANES Ints plus(Ints a, Ints b) { return wasm_i32x4_add(a, b); }
TARN_LANES Ints minus(Ints a, Ints b) { return wasm_i32x4_sub(a, b); }
TARN_LANES Ints lower(Ints a, Ints b) { return wasm_i32x4_min(a, b); }
TARN_LANES Ints higher(Ints a, Ints b) { return wasm_i32x4_max(a, b); }
TARN_LANES Ints andBits(Ints a, Ints b) { return wasm_v128_and(a, b); }
TARN_LANES Ints orBits(Ints a, Ints b) { return wasm_v128_or(a, b); }
TARN_LANES Ints xorBits(Ints a, Ints b) { return wasm_v128_xor(a, b); }
template <int N>
TARN_LANES Ints shiftedLeft(Ints v) {
  return wasm_i32x4_shl(v, N);
}
template <int N>
TARN_LANES Ints shiftedRight(Ints v) {  // logical
  return wasm_u32x4_shr(v, N);
}
TARN_LANES bool allZero(Ints v) { return !wasm_v128_any_true(v); }
// Its two 64-bit halves swapped, and its neighbouring lanes (0 and 1, 2 and 3) swapped.
TARN_LANES Ints halvesSwapped(Ints v) { return wasm_i32x4_shuffle(v, v, 2, 3, 0, 1); }
TARN_LANES Ints neighboursSwapped(Ints v) { return wasm_i32x4_shuffle(v, v, 1, 0, 3, 2); }
// The first lane to out[0].
TARN_LANES void storeQuarterFirsts(uint32_t* out, Ints v) {
  out[0] = static_cast<uint32_t>(wasm_i32x4_extract_lane(v, 0));
}
// The lanes a, b, c, d.
TARN_LANES Ints intsOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return wasm_u32x4_make(a, b, c, d);
}
// a0 b0 a1 b1 and a2 b2 a3 b3.
TARN_LANES Ints interleavedLow(Ints a, Ints b) { return wasm_i32x4_shuffle(a, b, 0, 4, 1, 5); }
TARN_LANES Ints interleavedHigh(Ints a, Ints b) { return wasm_i32x4_shuffle(a, b, 2, 6, 3, 7); }
// The four bytes at p, one to a lane.
TARN_LANES Ints widenedBytes(const uint8_t* p) {
  return wasm_u32x4_extend_low_u16x8(wasm_u16x8_extend_low_u8x16(wasm_v128_load32_zero(p)));
}
TARN_LANES Ints times(Ints a, Ints b) { return wasm_i32x4_mul(a, b); }  // the low 32 bits
template <int N>
TARN_LANES Ints shiftedRightSigned(Ints v) {  // arithmetic
  return wasm_i32x4_shr(v, N);
}
TARN_LANES Ints lessThan(Ints a, Ints b) { return wasm_i32x4_lt(a, b); }  // all ones where so
// Bit j set where lane j of a mask from lessThan is set.
TARN_LANES unsigned laneBits(Ints mask) { return wasm_i32x4_bitmask(mask); }
TARN_LANES uint32_t lastLane(Ints v) { return wasm_i32x4_extract_lane(v, 3); }
// base[offset[k]] in lane k.
TARN_LANES Ints loadedAt(const uint32_t* base, const int32_t* offset) {
  return wasm_u32x4_make(base[offset[0]], base[offset[1]], base[offset[2]], base[offset[3]]);
}
#else
TARN_LANES Ints loadInts(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
TARN_LANES void storeInts(void* p, Ints v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
TARN_LANES Ints splat(int32_t n) { return _mm_set1_epi32(n); }
TARN_LANES Ints noInts() { return _mm_setzero_si128(); }
// 0, 1, ..., IntWidth - 1.
TARN_LANES Ints countUp() { return _mm_setr_epi32(0, 1, 2, 3); }
TARN_LANES Ints plus(Ints a, Ints b) { return _mm_add_epi32(a, b); }
TARN_LANES Ints minus(Ints a, Ints b) { return _mm_sub_epi32(a, b); }
TARN_LANES Ints lower(Ints a, Ints b) { return _mm_min_epi32(a, b); }
TARN_LANES Ints higher(Ints a, Ints b) { return _mm_max_epi32(a, b); }
TARN_LANES Ints andBits(Ints a, Ints b) { return _mm_and_si128(a, b); }
TARN_LANES Ints orBits(Ints a, Ints b) { return _mm_or_si128(a, b); }
TARN_LANES Ints xorBits(Ints a, Ints b) { return _mm_xor_si128(a, b); }
template <int N>
TARN_LANES Ints shiftedLeft(Ints v) {
  return _mm_slli_epi32(v, N);
}
template <int N>
TARN_LANES Ints shiftedRight(Ints v) {  // logical
  return _mm_srli_epi32(v, N);
}
TARN_LANES bool allZero(Ints v) { return _mm_testz_si128(v, v); }
// Its two 64-bit halves swapped, and its neighbouring lanes (0 and 1, 2 and 3) swapped.
TARN_LANES Ints halvesSwapped(Ints v) { return _mm_shuffle_epi32(v, 0x4E); }
TARN_LANES Ints neighboursSwapped(Ints v) { return _mm_shuffle_epi32(v, 0xB1); }
// The first lane to out[0].
TARN_LANES void storeQuarterFirsts(uint32_t* out, Ints v) {
  out[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}
// The lanes a, b, c, d.
TARN_LANES Ints intsOf(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return _mm_setr_epi32(int(a), int(b), int(c), int(d));
}
// a0 b0 a1 b1 and a2 b2 a3 b3.
TARN_LANES Ints interleavedLow(Ints a, Ints b) { return _mm_unpacklo_epi32(a, b); }
TARN_LANES Ints interleavedHigh(Ints a, Ints b) { return _mm_unpackhi_epi32(a, b); }
// The four bytes at p, one to a lane.
TARN_LANES Ints widenedBytes(const uint8_t* p) {
  int32_t bytes;
  __builtin_memcpy(&bytes, p, 4);
  return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes));
}
TARN_LANES Ints times(Ints a, Ints b) { return _mm_mullo_epi32(a, b); }  // the low 32 bits
template <int N>
TARN_LANES Ints shiftedRightSigned(Ints v) {  // arithmetic
  return _mm_srai_epi32(v, N);
}
TARN_LANES Ints lessThan(Ints a, Ints b) { return _mm_cmplt_epi32(a, b); }  // all ones where so
// Bit j set where lane j of a mask from lessThan is set.
TARN_LANES unsigned laneBits(Ints mask) {
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask)));
}
TARN_LANES uint32_t lastLane(Ints v) { return static_cast<uint32_t>(_mm_extract_epi32(v, 3)); }
// base[offset[k]] in lane k.
TARN_LANES Ints loadedAt(const uint32_t* base, const int32_t* offset) {
  return _mm_setr_epi32(int(base[offset[0]]), int(base[offset[1]]), int(base[offset[2]]),
                        int(base[offset[3]]));
}
#endif
