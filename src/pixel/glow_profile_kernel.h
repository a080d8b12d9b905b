// The glow profile's steps in vector lanes, written once over the lane operations of
// double_lanes_avx512.h (eight steps at a time: a division of eight lanes takes here
// about as long as one of four) or double_lanes_avx2.h (four): include one of those in a
// namespace, then this file (deliberately without an include guard: it is compiled once
// per width). Each lane does the scalar step's operations in its order.

// One channel of Width steps: truncateToRange(v, 0, 1024) is max(v, 0) (which gives 0
// for NaN: the second operand wins), then min(., 1024), then truncation; less the tail
// offset of 2, within 0..max.
TARN_LANES Index sampleLevels(Vec value, int max) {
  const Vec bounded = minOf(maxOf(value, zero()), set1(1024.0));
  return clamped(plus(truncated(bounded), -2), max);
}

// Steps 2 j for the lanes j of the first vector.
alignas(64) constexpr double FirstSteps[8] = {0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0};

// Ringless: every ring strength is zero and every falloff finite and at least 1 (the
// sharpness finite and not negative, the radii finite), so each ring term is a zero
// whose sign the truncation ignores: the steps skip its division.
template <bool Ringless>
TARN_LANES_TARGET void profileSteps(GlowProfile& profile, int steps, const GlowStepInputs& in) {
  alignas(64) int32_t levels[ProfileEntriesWritten + 8];
  const Vec m = set1(in.m), g = set1(in.g), one = set1(1.0);
  Vec step = load(FirstSteps);
  for (int j = 0; j < steps; j += Width) {
    const Vec f = div(one, add(mul(step, m), one));
    Index channel[3];
    for (int k = 0; k < 3; ++k) {
      const Vec core = mul(f, set1(in.peak[k]));
      Vec value = core;
      if constexpr (!Ringless) {
        const Vec d = sub(step, set1(in.radius[k]));
        const Vec falloff = add(mul(mul(d, d), g), one);
        value = add(div(set1(in.ring[k]), falloff), core);
      }
      channel[k] = sampleLevels(value, k == 2 ? 255 : 511);
    }
    storeIndex(levels + j,
               plus(plus(shiftedLeft<21>(channel[0]), shiftedLeft<10>(channel[1])), channel[2]));
    step = add(step, set1(2.0 * Width));
  }
  for (int j = 0; j < ProfileEntriesWritten; ++j)
    profile.entries[j] = j < steps ? static_cast<uint32_t>(levels[j]) : 0;
}

// The table's entry at this width (ringless(), the test of a profile without rings,
// comes from the including file).
TARN_LANES_TARGET void glowProfileSteps(GlowProfile& profile, int steps, const GlowStepInputs& in) {
  if (ringless(in))
    profileSteps<true>(profile, steps, in);
  else
    profileSteps<false>(profile, steps, in);
}
