// The title's small tables with AVX-512: the brightness levels and the faded palette
// computed sixteen at a time (title_levels_avx512.h) for a finite factor of 0 or more; other
// factors go to the portable entries.
#include <cmath>

#include "scenes/title/title_levels_avx512.h"
#include "scenes/title/title_vector_steps.h"

#if TARN_X86_SIMD
namespace {
// The levels16 bytes of count values (the given bytes, or 0, 1, 2, ... when values is
// null); count is a multiple of 16.
TARN_AVX512 void computedLevels(uint8_t* out, const uint8_t* values, int count, float factor) {
  const __m512d b = _mm512_set1_pd(static_cast<double>(factor));
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int k = 0; k < count; k += 16) {
    const __m512i i =
        values ? _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)))
               : _mm512_add_epi32(lane, _mm512_set1_epi32(k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm512_cvtepi32_epi8(levels16(i, b)));
  }
}

// Whether computedLevels may stand in for the scalar levels with this factor.
bool computable(float factor) { return factor >= 0 && std::isfinite(factor); }
}  // namespace

namespace title_avx512 {
void brightness(BrightnessTable& table, float b) {
  if (!computable(b)) return brightnessPortable(table, b);
  table.factor = b;
  computedLevels(table.level.data(), nullptr, 1024, b);
}

void fadedPalette(FadedPalette& faded, const TitlePicture& picture) {
  // A byte value has 8 bits and the fade 24, so value * fade is exact in double too, and
  // truncateToRange(x, 0, 255) is trunc(min(x, 255)) for every x >= 0: levels16's steps.
  if (!computable(picture.fade)) return fadedPalettePortable(faded, picture);
  if (picture.kind == TitlePictureKind::Logo) {
    uint8_t bytes[768];
    computedLevels(bytes, picture.palette->data(), 768, picture.fade);
    for (int i = 0; i < 256; ++i) {
      faded.red[i] = bytes[3 * i];
      faded.green[i] = bytes[3 * i + 1];
      faded.blue[i] = bytes[3 * i + 2];
    }
  } else {
    computedLevels(faded.red.data(), nullptr, 256, picture.fade);
    faded.green = faded.blue = faded.red;
  }
}
}  // namespace title_avx512
#endif
