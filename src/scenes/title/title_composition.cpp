// The title's screen image: each field channel (plus, when a picture is shown, its
// faded palette byte, wrapping at 1,024) through the brightness table. The picture
// only lightens the screen; it never enters the field.
#include <cmath>

#include "scenes/title/title_simd.h"
#include "scenes/title/title_steps.h"

namespace {
void composePortable(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen) {
  const PackedColor* field = scene.field.data() + FeedbackFirstVisibleRow * ScreenWidth;
  const uint8_t* level = scene.brightness.level.data();
  if (picture.kind == TitlePictureKind::None) {
    for (int k = 0; k < ScreenWords; ++k) {
      const PackedColor c = field[k];
      screen[k] = uint32_t(level[(c >> 20) & 1023]) << 16 | uint32_t(level[(c >> 10) & 1023]) << 8 |
                  level[c & 1023];
    }
    return;
  }
  const uint8_t* index = picture.picture->data();
  const FadedPalette& faded = scene.faded;
  for (int k = 0; k < ScreenWords; ++k) {
    const PackedColor c = field[k];
    const uint8_t p = index[k];
    screen[k] = uint32_t(level[(faded.red[p] + (c >> 20)) & 1023]) << 16 |
                uint32_t(level[(faded.green[p] + ((c >> 10) & 1023)) & 1023]) << 8 |
                level[(faded.blue[p] + (c & 1023)) & 1023];
  }
}

#if TARN_X86_SIMD

// The levels of 16 channel values 0..1023, computed instead of looked up. For a finite
// b >= 0 (or -0) this is the table exactly: i has 10 significant bits and b 24, so i * b
// is exact in double, the same value buildBrightnessTable computes, and not negative.
// The table gives trunc(min(x, 255)) for it either way: below 255.5 truncateToRange(x, 0,
// 255) is 0 at x = 0 (or -0), 255 from 255 on and trunc(x) between; from 255.5 on it is
// 255. Here: the same exact product, min with 255 (no NaN can occur), truncation.
TITLE_AVX512 inline __m512i levels16(__m512i i, __m512d b) {
  const __m512d top = _mm512_set1_pd(255);
  const __m512d low =
      _mm512_min_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(i)), b), top);
  const __m512d high =
      _mm512_min_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(i, 1)), b), top);
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(low)),
                            _mm512_cvttpd_epi32(high), 1);
}

// Red, green and blue levels into one screen word each.
TITLE_AVX512 inline __m512i screenWords16(__m512i red, __m512i green, __m512i blue, __m512d b) {
  return _mm512_ternarylogic_epi32(_mm512_slli_epi32(levels16(red, b), 16),
                                   _mm512_slli_epi32(levels16(green, b), 8), levels16(blue, b),
                                   0xFE);  // a | b | c
}

// The faded bytes of 64 palette indices: two 128-entry look-ups, picked by the index's top bit.
TITLE_AVX512 inline __m512i fadedBytes64(const std::array<uint8_t, 256>& table, __m512i index,
                                         __mmask64 upperHalf) {
  const uint8_t* t = table.data();
  const __m512i lower =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(t), index, _mm512_loadu_si512(t + 64));
  const __m512i upper =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(t + 128), index, _mm512_loadu_si512(t + 192));
  return _mm512_mask_blend_epi8(upperHalf, lower, upper);
}

TITLE_AVX512 void composeAvx512(const TitleScene& scene, const TitlePicture& picture,
                                uint32_t* screen) {
  const PackedColor* field = scene.field.data() + FeedbackFirstVisibleRow * ScreenWidth;
  const __m512d b = _mm512_set1_pd(static_cast<double>(scene.brightness.factor));
  const __m512i channel = _mm512_set1_epi32(1023);
  static_assert(ScreenWords % 64 == 0, "whole blocks of 64 pixels");
  if (picture.kind == TitlePictureKind::None) {
    for (int k = 0; k < ScreenWords; k += 16) {
      const __m512i c = _mm512_loadu_si512(field + k);
      const __m512i red = _mm512_and_si512(_mm512_srli_epi32(c, 20), channel);
      const __m512i green = _mm512_and_si512(_mm512_srli_epi32(c, 10), channel);
      const __m512i blue = _mm512_and_si512(c, channel);
      _mm512_storeu_si512(screen + k, screenWords16(red, green, blue, b));
    }
    return;
  }
  const uint8_t* index = picture.picture->data();
  const FadedPalette& faded = scene.faded;
  for (int k = 0; k < ScreenWords; k += 64) {
    const __m512i p = _mm512_loadu_si512(index + k);
    const __mmask64 upperHalf = _mm512_movepi8_mask(p);
    const __m512i fadedRed = fadedBytes64(faded.red, p, upperHalf);
    const __m512i fadedGreen = fadedBytes64(faded.green, p, upperHalf);
    const __m512i fadedBlue = fadedBytes64(faded.blue, p, upperHalf);
    for (int part = 0; part < 4; ++part) {
      const __m512i c = _mm512_loadu_si512(field + k + 16 * part);
      const __m512i fr = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(fadedRed, part));
      const __m512i fg = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(fadedGreen, part));
      const __m512i fb = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(fadedBlue, part));
      const __m512i red = _mm512_and_si512(_mm512_add_epi32(fr, _mm512_srli_epi32(c, 20)), channel);
      const __m512i green = _mm512_and_si512(
          _mm512_add_epi32(fg, _mm512_and_si512(_mm512_srli_epi32(c, 10), channel)), channel);
      const __m512i blue =
          _mm512_and_si512(_mm512_add_epi32(fb, _mm512_and_si512(c, channel)), channel);
      _mm512_storeu_si512(screen + k + 16 * part, screenWords16(red, green, blue, b));
    }
  }
}
#endif
}  // namespace

void composeTitle(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen) {
#if TARN_X86_SIMD
  // The computed levels equal the table for every finite b >= 0; any other b keeps the table.
  const float b = scene.brightness.factor;
  if (simdLevel() == SimdLevel::Avx512 && b >= 0 && std::isfinite(b)) {
    composeAvx512(scene, picture, screen);
    return;
  }
#endif
  composePortable(scene, picture, screen);
}
