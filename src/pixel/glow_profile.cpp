#include <algorithm>
#include <climits>
#include <cmath>

#include "pixel/glow_sprites.h"
#include "pixel/real_to_int.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/simd_level.h"


namespace {
constexpr int MaxSpriteSize = 500;
constexpr int ProfileEntriesWritten = 250;

// One channel of one profile step: truncated, less the tail offset of 2, within the
// channel's share of the LightCell headroom.
uint32_t sampleLevel(double value, int max) {
  const int level = truncateToRange(value, 0, 1024) - 2;
  return static_cast<uint32_t>(std::clamp(level, 0, max));
}

double ringFalloff(double step, double radius, float sharpness) {
  const double d = step - radius;
  return d * d * double(sharpness) + 1.0;
}

#if TARN_X86_SIMD
// The inputs of the profile steps, as the step loop uses them.
struct StepInputs {
  double m, g;       // core falloff and ring sharpness
  double ring[3];    // red, green and half the blue ring strength
  double radius[3];  // the rings' radii
  double peak[3];    // red, green and half the blue core peak
};

// Four steps at once, each lane doing the scalar step's operations in its order.
// truncateToRange(v, 0, 1024) is max(v, 0) (which gives 0 for NaN: the second operand
// wins), then min(., 1024), then truncation.
__attribute__((target("avx2,fma,bmi2"))) __m128i sampleLevelsAvx2(__m256d value, int max) {
  const __m256d bounded =
      _mm256_min_pd(_mm256_max_pd(value, _mm256_setzero_pd()), _mm256_set1_pd(1024.0));
  const __m128i level = _mm_sub_epi32(_mm256_cvttpd_epi32(bounded), _mm_set1_epi32(2));
  return _mm_min_epi32(_mm_max_epi32(level, _mm_setzero_si128()), _mm_set1_epi32(max));
}

// Ringless: every ring strength is zero and every falloff finite and at least 1 (the
// sharpness finite and not negative, the radii finite), so each ring term is a zero
// whose sign the truncation ignores: the steps skip its division.
template <bool Ringless>
__attribute__((target("avx2,fma,bmi2"))) void profileStepsAvx2(GlowProfile& profile, int steps,
                                                               const StepInputs& in) {
  alignas(16) uint32_t levels[252];
  const __m256d m = _mm256_set1_pd(in.m), g = _mm256_set1_pd(in.g), one = _mm256_set1_pd(1.0);
  __m256d step = _mm256_setr_pd(0.0, 2.0, 4.0, 6.0);
  for (int j = 0; j < steps; j += 4) {
    const __m256d f = _mm256_div_pd(one, _mm256_add_pd(_mm256_mul_pd(step, m), one));
    __m128i channel[3];
    for (int k = 0; k < 3; ++k) {
      const __m256d core = _mm256_mul_pd(f, _mm256_set1_pd(in.peak[k]));
      __m256d value = core;
      if constexpr (!Ringless) {
        const __m256d d = _mm256_sub_pd(step, _mm256_set1_pd(in.radius[k]));
        const __m256d falloff = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(d, d), g), one);
        value = _mm256_add_pd(_mm256_div_pd(_mm256_set1_pd(in.ring[k]), falloff), core);
      }
      channel[k] = sampleLevelsAvx2(value, k == 2 ? 255 : 511);
    }
    const __m128i cell = _mm_add_epi32(
        _mm_add_epi32(_mm_slli_epi32(channel[0], 21), _mm_slli_epi32(channel[1], 10)), channel[2]);
    _mm_store_si128(reinterpret_cast<__m128i*>(levels + j), cell);
    step = _mm256_add_pd(step, _mm256_set1_pd(8.0));
  }
  for (int j = 0; j < ProfileEntriesWritten; ++j) profile.entries[j] = j < steps ? levels[j] : 0;
}

// The same steps eight at a time (a division of eight lanes takes here about as long as
// one of four).
TARN_AVX512 __m256i sampleLevelsAvx512(__m512d value, int max) {
  const __m512d bounded =
      _mm512_min_pd(_mm512_max_pd(value, _mm512_setzero_pd()), _mm512_set1_pd(1024.0));
  const __m256i level = _mm256_sub_epi32(_mm512_cvttpd_epi32(bounded), _mm256_set1_epi32(2));
  return _mm256_min_epi32(_mm256_max_epi32(level, _mm256_setzero_si256()), _mm256_set1_epi32(max));
}

template <bool Ringless>
TARN_AVX512 void profileStepsAvx512(GlowProfile& profile, int steps, const StepInputs& in) {
  alignas(32) uint32_t levels[256];
  const __m512d m = _mm512_set1_pd(in.m), g = _mm512_set1_pd(in.g), one = _mm512_set1_pd(1.0);
  __m512d step = _mm512_setr_pd(0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0);
  for (int j = 0; j < steps; j += 8) {
    const __m512d f = _mm512_div_pd(one, _mm512_add_pd(_mm512_mul_pd(step, m), one));
    __m256i channel[3];
    for (int k = 0; k < 3; ++k) {
      const __m512d core = _mm512_mul_pd(f, _mm512_set1_pd(in.peak[k]));
      __m512d value = core;
      if constexpr (!Ringless) {
        const __m512d d = _mm512_sub_pd(step, _mm512_set1_pd(in.radius[k]));
        const __m512d falloff = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(d, d), g), one);
        value = _mm512_add_pd(_mm512_div_pd(_mm512_set1_pd(in.ring[k]), falloff), core);
      }
      channel[k] = sampleLevelsAvx512(value, k == 2 ? 255 : 511);
    }
    const __m256i cell = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_slli_epi32(channel[0], 21), _mm256_slli_epi32(channel[1], 10)),
        channel[2]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(levels + j), cell);
    step = _mm512_add_pd(step, _mm512_set1_pd(16.0));
  }
  for (int j = 0; j < ProfileEntriesWritten; ++j) profile.entries[j] = j < steps ? levels[j] : 0;
}

void profileSteps(GlowProfile& profile, int steps, const StepInputs& in, SimdLevel level) {
  bool ringless = std::isfinite(in.g) && in.g >= 0;
  for (int k = 0; k < 3; ++k) ringless = ringless && in.ring[k] == 0 && std::isfinite(in.radius[k]);
  if (level == SimdLevel::Avx512) {
    if (ringless)
      profileStepsAvx512<true>(profile, steps, in);
    else
      profileStepsAvx512<false>(profile, steps, in);
  } else if (ringless) {
    profileStepsAvx2<true>(profile, steps, in);
  } else {
    profileStepsAvx2<false>(profile, steps, in);
  }
}
#endif
}  // namespace

int buildGlowProfile(GlowProfile& profile, float coreRed, float coreGreen, float coreBlue,
                     float coreWidth, float ringRed, float ringGreen, float ringBlue,
                     float ringWidth, float ringRadius) {
  const double k = std::sqrt((double(coreRed) + double(coreGreen) + double(coreBlue)) * 0.002);
  const float m = static_cast<float>(k / double(coreWidth));
  const float g = static_cast<float>(1.0 / double(ringWidth));

  // The green and blue rings sit slightly further out than the red one.
  const double q = ringRadius;
  const double qGreen = q * (1.0 + std::min(q * 0.00005, 0.05));
  const double qBlue = q * (1.0 + std::min(q * 0.0001, 0.1));

  const double peakRed = k * double(coreRed);
  const double peakGreen = k * double(coreGreen);
  double peakBlue = k * double(coreBlue);

  int n = truncateToRange(((peakRed + peakGreen + peakBlue) * 0.16666667 - 1.0) / double(m),
                          INT_MIN, MaxSpriteSize);
  if (double(ringRed) + double(ringGreen) + double(ringBlue) > 6.0)
    n = std::max(n, truncateToRange(q + 10.0, INT_MIN, MaxSpriteSize));
  n = std::min(n, MaxSpriteSize);

  // Blue has 8 bits of headroom where red and green have 9.
  peakBlue *= 0.5;
  const double ringBlueHalf = double(ringBlue) * 0.5;

#if TARN_X86_SIMD
  const SimdLevel level = simdLevel();
  if (level != SimdLevel::Portable) {
    // Steps 0, 2, .., below n: entries 0 .. ceil(n / 2) - 1.
    const int steps = n > 0 ? (n + 1) / 2 : 0;
    const StepInputs in = {double(m),
                           double(g),
                           {double(ringRed), double(ringGreen), ringBlueHalf},
                           {q, qGreen, qBlue},
                           {peakRed, peakGreen, peakBlue}};
    profileSteps(profile, steps, in, level);
    return n;
  }
#endif
  int i = 0;
  for (; i < n; i += 2) {
    const double f = 1.0 / (double(i) * double(m) + 1.0);
    const uint32_t red = sampleLevel(ringRed / ringFalloff(i, q, g) + f * peakRed, 511);
    const uint32_t green = sampleLevel(ringGreen / ringFalloff(i, qGreen, g) + f * peakGreen, 511);
    const uint32_t blue = sampleLevel(ringBlueHalf / ringFalloff(i, qBlue, g) + f * peakBlue, 255);
    profile.entries[i / 2] = (red << 21) + (green << 10) + blue;
  }
  for (int j = std::max(i / 2, 0); j < ProfileEntriesWritten; ++j) profile.entries[j] = 0;
  return n;
}
