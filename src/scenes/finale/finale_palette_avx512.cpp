// The finale palette's AVX-512 entry: the same double products and truncations, eight
// entries a step, for levels 0 to 1 (every product a byte value or less); others go to
// the portable entry.
#include "scenes/finale/finale_vector_steps.h"

#if TARN_X86_SIMD
#include "pixel/light_buffer.h"
#include "pixel/simd_intrinsics.h"

namespace {
// byte * level truncated, for eight bytes: the portable code's conversion, product and
// truncation (exact for products from 0 to below 2^31).
TARN_AVX512 inline __m256i scaled(__m128i bytes, __m512d level) {
  return _mm512_cvttpd_epi32(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(bytes)), level));
}
TARN_AVX512 void paletteInRange(FinaleScene& scene, const Palette& palette, double level) {
  // Bytes 0-7 of a step: the blues of its eight entries, 8-15 the greens, 16-23 the reds.
  alignas(32) uint8_t order[32] = {};
  for (int k = 0; k < 8; ++k)
    for (int b = 0; b < 3; ++b) order[8 * b + k] = uint8_t(3 * k + b);
  const __m256i channels = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
  const __m512d lv = _mm512_set1_pd(level);
  const __m256i guard = _mm256_set1_epi32(CarryGuard);
  for (int i = 0; i < 256; i += 8) {
    const __m256i bytes =
        _mm256_permutexvar_epi8(channels, _mm256_maskz_loadu_epi8(0xFFFFFF, &palette[3 * i]));
    const __m128i low = _mm256_castsi256_si128(bytes);
    const __m256i blue = scaled(low, lv);
    const __m256i green = scaled(_mm_srli_si128(low, 8), lv);
    const __m256i red = scaled(_mm256_extracti128_si256(bytes, 1), lv);
    const __m256i color = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)), blue);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&scene.finalePalette[i]),
                        _mm256_and_si256(color, guard));
  }
}
}  // namespace

namespace finale_avx512 {
void palette(FinaleScene& scene, const Palette& palette, double level) {
  if (level >= 0.0 && level <= 1.0) return paletteInRange(scene, palette, level);
  palettePortable(scene, palette, level);
}
}  // namespace finale_avx512
#endif
