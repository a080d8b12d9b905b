// The 32-bit integer lane operations of the vector kernels (tunnel_light_kernel.h) for
// AVX2: eight lanes, four to each 128-bit half. Included inside a namespace of its own,
// before a kernel (<immintrin.h> and <cstdint> included first, outside it).
// No include guard: include it once in each namespace of this width (a kernel's two
// widths, or two kernels of one width in one namespace). Each inclusion sets the
// kernels' TARN_LANES and TARN_LANES_TARGET to this width.
#undef TARN_LANES_TARGET
#undef TARN_LANES
#define TARN_LANES_TARGET __attribute__((target("avx2,fma,bmi2")))
#define TARN_LANES TARN_LANES_TARGET __attribute__((always_inline)) inline

constexpr int IntWidth = 8;
using Ints = __m256i;

TARN_LANES Ints loadInts(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
TARN_LANES void storeInts(void* p, Ints v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
TARN_LANES Ints splat(int32_t n) { return _mm256_set1_epi32(n); }
TARN_LANES Ints noInts() { return _mm256_setzero_si256(); }
// 0, 1, ..., IntWidth - 1.
TARN_LANES Ints countUp() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
TARN_LANES Ints plus(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
TARN_LANES Ints minus(Ints a, Ints b) { return _mm256_sub_epi32(a, b); }
TARN_LANES Ints lower(Ints a, Ints b) { return _mm256_min_epi32(a, b); }
TARN_LANES Ints higher(Ints a, Ints b) { return _mm256_max_epi32(a, b); }
TARN_LANES Ints andBits(Ints a, Ints b) { return _mm256_and_si256(a, b); }
TARN_LANES Ints orBits(Ints a, Ints b) { return _mm256_or_si256(a, b); }
TARN_LANES Ints xorBits(Ints a, Ints b) { return _mm256_xor_si256(a, b); }
template <int N>
TARN_LANES Ints shiftedLeft(Ints v) {
  return _mm256_slli_epi32(v, N);
}
template <int N>
TARN_LANES Ints shiftedRight(Ints v) {  // logical
  return _mm256_srli_epi32(v, N);
}
TARN_LANES bool allZero(Ints v) { return _mm256_testz_si256(v, v); }

// In each 128-bit half: its two 64-bit halves swapped, and its neighbouring lanes (0 and
// 1, 2 and 3) swapped.
TARN_LANES Ints halvesSwapped(Ints v) { return _mm256_shuffle_epi32(v, 0x4E); }
TARN_LANES Ints neighboursSwapped(Ints v) { return _mm256_shuffle_epi32(v, 0xB1); }
// The first lane of each half to out[0..1].
TARN_LANES void storeQuarterFirsts(uint32_t* out, Ints v) {
  out[0] = static_cast<uint32_t>(_mm256_extract_epi32(v, 0));
  out[1] = static_cast<uint32_t>(_mm256_extract_epi32(v, 4));
}
TARN_LANES Ints times(Ints a, Ints b) { return _mm256_mullo_epi32(a, b); }  // the low 32 bits
template <int N>
TARN_LANES Ints shiftedRightSigned(Ints v) {  // arithmetic
  return _mm256_srai_epi32(v, N);
}
TARN_LANES Ints lessThan(Ints a, Ints b) { return _mm256_cmpgt_epi32(b, a); }  // all ones where so
// Bit j set where lane j of a mask from lessThan is set.
TARN_LANES unsigned laneBits(Ints mask) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}
TARN_LANES uint32_t lastLane(Ints v) { return static_cast<uint32_t>(_mm256_extract_epi32(v, 7)); }
// base[offset[k]] in lane k, by scalar loads (faster here than a gather, and than two
// loads and two permutes of a 16-word window where the offsets allow it).
TARN_LANES Ints loadedAt(const uint32_t* base, const int32_t* offset) {
  return _mm256_setr_epi32(int(base[offset[0]]), int(base[offset[1]]), int(base[offset[2]]),
                           int(base[offset[3]]), int(base[offset[4]]), int(base[offset[5]]),
                           int(base[offset[6]]), int(base[offset[7]]));
}
