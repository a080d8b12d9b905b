#include "instrument_synth.h"

#include <vector>

#include "fixed_math.h"

namespace assetgen {
namespace {

constexpr uint32_t PitchedRate = 33488;  // 128-sample period = 261.63 Hz
constexpr int Period = 128;
constexpr uint32_t DrumRate = 32000;

// Scales to a peak of 0.95 of full scale and converts to 16 bits.
std::vector<int16_t> normalise(const std::vector<double>& wave) {
  double peak = 1e-9;
  for (double v : wave) peak = (v > peak ? v : (-v > peak ? -v : peak));
  std::vector<int16_t> out;
  out.reserve(wave.size());
  for (double v : wave) out.push_back(int16_t(roundToLong(v / peak * 31128.0)));
  return out;
}

S3mSample oneShot(const char* name, const std::vector<double>& wave, uint32_t rate) {
  S3mSample s;
  s.name = name;
  s.data = normalise(wave);
  s.c4Speed = rate;
  return s;
}

S3mSample looped(const char* name, const std::vector<double>& wave, size_t loopStart) {
  S3mSample s = oneShot(name, wave, PitchedRate);
  s.loop = true;
  s.loopStart = uint32_t(loopStart);
  s.loopEnd = uint32_t(wave.size());
  return s;
}

// Exponential decay by a constant factor per sample: exp(-1) after tau seconds.
double decayFactor(double tauSeconds, double rate) { return 1.0 - 1.0 / (tauSeconds * rate); }

// Band-limited sawtooth of a whole number of cycles over loopLength samples, at sample n;
// harmonic k is weighted 1 / k^rolloff (rolloff 1 is a plain saw, 2 is much softer).
double additiveSaw(uint64_t n, uint64_t cycles, uint64_t loopLength, int harmonics, int rolloff) {
  double sum = 0.0;
  for (int k = 1; k <= harmonics; ++k) {
    const uint64_t phase = (cycles * uint64_t(k) * n * 65536u / loopLength) & 0xFFFF;
    sum += sineTurn16(uint32_t(phase)) / powInt(double(k), rolloff);
  }
  return sum;
}

// One-pole filters on a signal, for shaping noise.
struct OnePole {
  double a, y = 0.0;
  double lowPass(double x) { return y += a * (x - y); }
  double highPass(double x) { return x - lowPass(x); }
};

}  // namespace

S3mSample synthKick() {
  const double rate = DrumRate;
  std::vector<double> wave(size_t(rate * 0.45));
  double phase = 0.0, pitchEnv = 1.0, ampEnv = 1.0;
  const double pitchDecay = decayFactor(0.035, rate), ampDecay = decayFactor(0.22, rate);
  Rng rng(0x4B1C);
  for (size_t i = 0; i < wave.size(); ++i) {
    const double freq = 44.0 + 120.0 * pitchEnv;
    phase += freq / rate;
    double v = sineTurns(phase) * ampEnv;
    if (i < 60) v += 0.35 * rng.bipolar() * (1.0 - double(i) / 60.0);  // click of the beater
    // Soft saturation gives the body some punch.
    wave[i] = v * (1.5 - 0.5 * v * v);
    pitchEnv *= pitchDecay;
    ampEnv *= ampDecay;
  }
  return oneShot("kick", wave, DrumRate);
}

S3mSample synthSnare() {
  const double rate = DrumRate;
  std::vector<double> wave(size_t(rate * 0.32));
  Rng rng(0x5A4E);
  OnePole body{0.35}, air{0.08};
  double toneEnv = 1.0, noiseEnv = 1.0, phase = 0.0;
  const double toneDecay = decayFactor(0.045, rate), noiseDecay = decayFactor(0.13, rate);
  for (size_t i = 0; i < wave.size(); ++i) {
    phase += (180.0 + 40.0 * toneEnv) / rate;
    const double noise = body.lowPass(air.highPass(rng.bipolar()));
    wave[i] = 0.45 * sineTurns(phase) * toneEnv + 2.2 * noise * noiseEnv;
    toneEnv *= toneDecay;
    noiseEnv *= noiseDecay;
  }
  // Driven into a soft clipper, so the crack holds its level for longer.
  double peak = 1e-9;
  for (double v : wave) peak = v > peak ? v : (-v > peak ? -v : peak);
  for (double& v : wave) {
    double x = 3.0 * v / peak;
    x = x > 3.0 ? 3.0 : (x < -3.0 ? -3.0 : x);
    v = x * (27.0 + x * x) / (27.0 + 9.0 * x * x);  // close to tanh on [-3, 3]
  }
  return oneShot("snare", wave, DrumRate);
}

namespace {

// Metallic noise for cymbals: white noise mixed with inharmonic square partials, high-passed.
std::vector<double> cymbal(double seconds, double tau, uint32_t seed, double metal) {
  const double rate = DrumRate;
  std::vector<double> wave(size_t(rate * seconds));
  Rng rng(seed);
  OnePole hp1{0.45}, hp2{0.45};
  const double partials[] = {3215.0, 4723.0, 5911.0, 7427.0, 8353.0, 10301.0};
  double phases[6] = {0, 0, 0, 0, 0, 0};
  double env = 1.0;
  const double decay = decayFactor(tau, rate);
  for (size_t i = 0; i < wave.size(); ++i) {
    double v = rng.bipolar();
    for (int p = 0; p < 6; ++p) {
      phases[p] += partials[p] / rate;
      phases[p] -= double(floorToLong(phases[p]));
      v += metal * (phases[p] < 0.5 ? 0.25 : -0.25);
    }
    const double attack = i < 40 ? double(i) / 40.0 : 1.0;
    wave[i] = hp2.highPass(hp1.highPass(v)) * env * attack;
    env *= decay;
  }
  return wave;
}

}  // namespace

S3mSample synthClosedHat() { return oneShot("closed hat", cymbal(0.09, 0.022, 0xC105, 0.5), DrumRate); }
S3mSample synthOpenHat() { return oneShot("open hat", cymbal(0.42, 0.13, 0x09E2, 0.6), DrumRate); }
S3mSample synthCrash() { return oneShot("crash", cymbal(2.6, 0.75, 0xC2A5, 0.35), DrumRate); }

S3mSample synthRiser() {
  // Half a pattern (32 rows of 0.12 s) at 16 Hz: noise whose level and brightness swell.
  const double rate = 16000.0;
  std::vector<double> wave(size_t(rate * 3.84));
  Rng rng(0x815E);
  OnePole lp{0.02}, hp{0.02};
  for (size_t i = 0; i < wave.size(); ++i) {
    const double t = double(i) / double(wave.size());
    lp.a = 0.03 + 0.6 * t * t;
    const double level = t * t * t;
    const double fadeOut = i + 200 > wave.size() ? double(wave.size() - i) / 200.0 : 1.0;
    wave[i] = hp.highPass(lp.lowPass(rng.bipolar())) * level * fadeOut;
  }
  return oneShot("riser", wave, uint32_t(rate));
}

S3mSample synthBassPluck() {
  // Played around A1..A3, where one second is 7,000 to 28,000 samples.
  const size_t length = 12000;
  const int harmonics = 40;
  std::vector<double> wave(length);
  std::vector<double> env(size_t(harmonics) + 1), decay(size_t(harmonics) + 1);
  for (int k = 1; k <= harmonics; ++k) {
    env[size_t(k)] = 1.0 / double(k);
    decay[size_t(k)] = decayFactor(0.9 / (1.0 + 0.35 * k), 14000.0);
  }
  for (size_t n = 0; n < length; ++n) {
    double v = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
      v += sineTurn16(uint32_t((uint64_t(k) * n * 65536u / Period) & 0xFFFF)) * env[size_t(k)];
      env[size_t(k)] *= decay[size_t(k)];
    }
    // A sub sine an octave below keeps the low end steady as the harmonics fade.
    v += 0.5 * sineTurn16(uint32_t((n * 65536u / (2 * Period)) & 0xFFFF)) * env[1];
    const double release = n + 400 > length ? double(length - n) / 400.0 : 1.0;
    wave[n] = v * release;
  }
  return oneShot("bass pluck", wave, PitchedRate);
}

S3mSample synthSubBass() {
  const size_t attack = 256, loop = 16 * Period;
  std::vector<double> wave(attack + loop);
  for (size_t n = 0; n < wave.size(); ++n) {
    const double v = additiveSaw(n, 1, Period, 6, 2);
    wave[n] = v * (n < attack ? double(n) / double(attack) : 1.0);
  }
  return looped("sub bass", wave, attack);
}

S3mSample synthLead() {
  // Two saws 6.8 cents apart (256 and 257 cycles over the loop) for a slow chorus.
  const uint64_t loop = 256 * Period;
  const size_t attack = 300;
  std::vector<double> wave(attack + loop);
  for (size_t n = 0; n < wave.size(); ++n) {
    const uint64_t m = n;  // phases continue through the attack into the loop
    double v = additiveSaw(m, 256, loop, 14, 1) + 0.8 * additiveSaw(m, 257, loop, 14, 1);
    // A square-ish third voice an octave down gives the lead its hollow body.
    for (int k = 1; k <= 13; k += 2)
      v += 0.5 * sineTurn16(uint32_t((128 * uint64_t(k) * m * 65536u / loop) & 0xFFFF)) / double(k);
    wave[n] = v * (n < attack ? double(n) / double(attack) : 1.0);
  }
  return looped("lead", wave, attack);
}

S3mSample synthPad() {
  const uint64_t loop = 256 * Period;
  const size_t attack = 7000;
  std::vector<double> wave(attack + loop);
  const uint64_t voices[] = {254, 255, 256, 257, 258};
  for (size_t n = 0; n < wave.size(); ++n) {
    double v = 0.0;
    for (uint64_t cycles : voices) v += additiveSaw(n, cycles, loop, 10, 2);
    const double a = n < attack ? double(n) / double(attack) : 1.0;
    wave[n] = v * a * a;
  }
  return looped("pad", wave, attack);
}

S3mSample synthBell() {
  // FM: a carrier modulated at 3.5 times its frequency, the index falling with time.
  const size_t length = 30000;
  std::vector<double> wave(length);
  double env = 1.0, index = 1.6;
  const double envDecay = decayFactor(0.45, PitchedRate), indexDecay = decayFactor(0.12, PitchedRate);
  for (size_t n = 0; n < length; ++n) {
    const double t = double(n) / Period;  // cycles of the carrier
    const double modulator = sineTurns(t * 3.5);
    double v = sineTurns(t + index * modulator / 6.283185307179586) + 0.3 * sineTurns(t * 2.0);
    const double attack = n < 60 ? double(n) / 60.0 : 1.0;
    const double release = n + 600 > length ? double(length - n) / 600.0 : 1.0;
    wave[n] = v * env * attack * release;
    env *= envDecay;
    index *= indexDecay;
  }
  return oneShot("bell", wave, PitchedRate);
}

}  // namespace assetgen
