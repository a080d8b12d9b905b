// The title's screen image with AVX-512: the usual field words through the brightness
// table as bytes, 64 pixels a step, the rare others with computed levels
// (title_levels_avx512.h), for a finite factor of 0 or more; other factors go to the
// portable entry.
#include <cmath>

#include "scenes/title/title_levels_avx512.h"
#include "scenes/title/title_vector_steps.h"

#if TARN_X86_SIMD
namespace {

// Red, green and blue levels into one screen word each.
TARN_AVX512 inline __m512i screenWords16(__m512i red, __m512i green, __m512i blue, __m512d b) {
  return _mm512_ternarylogic_epi32(_mm512_slli_epi32(levels16(red, b), 16),
                                   _mm512_slli_epi32(levels16(green, b), 8), levels16(blue, b),
                                   0xFE);  // a | b | c
}

// The faded bytes of 64 palette indices: two 128-entry look-ups, picked by the index's top bit.
TARN_AVX512 inline __m512i fadedBytes64(const std::array<uint8_t, 256>& table, __m512i index,
                                        __mmask64 upperHalf) {
  const uint8_t* t = table.data();
  const __m512i lower =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(t), index, _mm512_loadu_si512(t + 64));
  const __m512i upper =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(t + 128), index, _mm512_loadu_si512(t + 192));
  return _mm512_mask_blend_epi8(upperHalf, lower, upper);
}

// Levels of 16 field words (plus faded bytes, 0 without a picture), computed.
TARN_AVX512 inline __m512i computedWords16(__m512i c, __m512i fr, __m512i fg, __m512i fb,
                                           __m512d b) {
  const __m512i channel = _mm512_set1_epi32(1023);
  const __m512i red = _mm512_and_si512(_mm512_add_epi32(fr, _mm512_srli_epi32(c, 20)), channel);
  const __m512i green = _mm512_and_si512(
      _mm512_add_epi32(fg, _mm512_and_si512(_mm512_srli_epi32(c, 10), channel)), channel);
  const __m512i blue =
      _mm512_and_si512(_mm512_add_epi32(fb, _mm512_and_si512(c, channel)), channel);
  return screenWords16(red, green, blue, b);
}

// The usual field word keeps each channel within 0..255 (feedbackPass masks them so): its
// channel bytes then are the whole channel values, and with a faded byte added a channel
// stays below 512. Such words go through the table itself, 16 pixels a step, as bytes:
// per pixel pair (one 64-bit lane) blue, green, red, blue, green, red, two spare bytes.
constexpr uint32_t ChannelHighBits = 0x300C0300;  // bits 8 and 9 of each channel

struct ByteLevels {
  __m512i lower[4];  // level[0..255], 64 entries a register
  __m512i upper[4];  // level[256..511]
  __m512i channelBytes, screenOrder;

  TARN_AVX512 explicit ByteLevels(const BrightnessTable& table) {
    for (int k = 0; k < 4; ++k) {
      lower[k] = _mm512_loadu_si512(table.level.data() + 64 * k);
      upper[k] = _mm512_loadu_si512(table.level.data() + 256 + 64 * k);
    }
    // The bit where each byte of a pixel pair starts.
    channelBytes = _mm512_set1_epi64(0x0000342A20140A00);  // 0, 10, 20, 32, 42, 52, 0, 0
    // Back to one word per pixel, blue in the low byte, the top byte 0.
    screenOrder = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 8, 9, 10, -128, 11, 12, 13, -128));
  }
  TARN_AVX512 static __m512i look(const __m512i* table, __m512i i) {
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(i),
                                  _mm512_permutex2var_epi8(table[0], i, table[1]),
                                  _mm512_permutex2var_epi8(table[2], i, table[3]));
  }
  TARN_AVX512 __m512i channels(__m512i c) const {
    return _mm512_multishift_epi64_epi8(channelBytes, c);
  }
  TARN_AVX512 __m512i words(__m512i levels) const {
    return _mm512_shuffle_epi8(levels, screenOrder);
  }
  // Channel bytes 0..255.
  TARN_AVX512 __m512i levels(__m512i bytes) const { return look(lower, bytes); }
  // Channel bytes plus faded bytes: their sum is below 512; a byte sum below the channel
  // byte carried past 255.
  TARN_AVX512 __m512i levels(__m512i bytes, __m512i faded) const {
    const __m512i sum = _mm512_add_epi8(bytes, faded);
    return _mm512_mask_blend_epi8(_mm512_cmplt_epu8_mask(sum, bytes), look(lower, sum),
                                  look(upper, sum));
  }
};

TARN_AVX512 void composeInRange(const TitleScene& scene, const TitlePicture& picture,
                                uint32_t* screen) {
  const PackedColor* field = scene.field.data() + FeedbackFirstVisibleRow * ScreenWidth;
  const __m512d b = _mm512_set1_pd(static_cast<double>(scene.brightness.factor));
  const __m512i highBits = _mm512_set1_epi32(int(ChannelHighBits));
  const ByteLevels bytes(scene.brightness);
  static_assert(ScreenWords % 64 == 0, "whole blocks of 64 pixels");
  if (picture.kind == TitlePictureKind::None) {
    const __m512i zero = _mm512_setzero_si512();
    for (int k = 0; k < ScreenWords; k += 16) {
      const __m512i c = _mm512_loadu_si512(field + k);
      const __m512i words = _mm512_test_epi32_mask(c, highBits)
                                ? computedWords16(c, zero, zero, zero, b)
                                : bytes.words(bytes.levels(bytes.channels(c)));
      _mm512_storeu_si512(screen + k, words);
    }
    return;
  }
  // Where each byte of a pixel pair finds its faded byte, in the blue and green bytes of 64
  // pixels (blue 0..63, green 64..127) and in the red ones, for each 16 pixels of them.
  alignas(64) uint8_t blueGreen[4][64], red[4][64];
  for (int part = 0; part < 4; ++part) {
    for (int j = 0; j < 64; ++j) {
      const int pixel = 16 * part + j / 8 * 2 + (j % 8 >= 3);
      const int channel = j % 8 < 6 ? j % 8 % 3 : 0;  // blue, green, red
      blueGreen[part][j] = static_cast<uint8_t>(channel == 1 ? 64 + pixel : pixel);
      red[part][j] = static_cast<uint8_t>(pixel);
    }
  }
  const __mmask64 redBytes = 0x2424242424242424;  // bytes 2 and 5 of each pixel pair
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
      __m512i words;
      if (_mm512_test_epi32_mask(c, highBits)) {
        // Rare: the faded bytes of these 16 pixels one to a word.
        alignas(64) uint8_t f[3][64];
        _mm512_store_si512(f[0], fadedRed);
        _mm512_store_si512(f[1], fadedGreen);
        _mm512_store_si512(f[2], fadedBlue);
        const auto* at = reinterpret_cast<const __m128i*>(&f[0][16 * part]);
        words = computedWords16(c, _mm512_cvtepu8_epi32(_mm_load_si128(at)),
                                _mm512_cvtepu8_epi32(_mm_load_si128(at + 4)),
                                _mm512_cvtepu8_epi32(_mm_load_si128(at + 8)), b);
      } else {
        const __m512i pairFaded = _mm512_mask_permutexvar_epi8(
            _mm512_permutex2var_epi8(fadedBlue, _mm512_load_si512(blueGreen[part]), fadedGreen),
            redBytes, _mm512_load_si512(red[part]), fadedRed);
        words = bytes.words(bytes.levels(bytes.channels(c), pairFaded));
      }
      _mm512_storeu_si512(screen + k + 16 * part, words);
    }
  }
}
}  // namespace

namespace title_avx512 {
void compose(const TitleScene& scene, const TitlePicture& picture, uint32_t* screen) {
  // The computed levels equal the table for every finite b >= 0; any other b keeps the table.
  const float b = scene.brightness.factor;
  if (!(b >= 0 && std::isfinite(b))) return composePortable(scene, picture, screen);
  composeInRange(scene, picture, screen);
}
}  // namespace title_avx512
#endif
