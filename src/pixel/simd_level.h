// Which vector instructions the fast paths may use. Every fast path computes the same bits
// as the portable code beside it (the same IEEE operations lane by lane, or integer work);
// the level only picks the faster one, so frames never depend on it.
//
// Fast paths are compiled only where TARN_X86_SIMD is 1 (x86-64 with GCC or Clang, not
// Windows, whose 64-bit GCC cannot align AVX spills on the stack); other builds, the 32-bit
// Windows and the WebAssembly ones among them, run the portable code.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define TARN_X86_SIMD 1
#else
#define TARN_X86_SIMD 0
#endif

enum class SimdLevel : int {
  Portable = 0,
  Avx2 = 1,    // AVX2, FMA and BMI2
  Avx512 = 2,  // Avx2 plus AVX-512 F, BW, DQ, VL and VBMI
};

// The level in use: the best this build and processor support, unless lowered by the
// environment variable TARN_SIMD ("portable", "avx2" or "avx512", read once) or by
// setSimdLevel. Cheap, but read it once per pass rather than per pixel.
SimdLevel simdLevel();

// The best level this build and this processor support.
SimdLevel supportedSimdLevel();

// Uses the given level, or the best supported one if that is lower. Not thread-safe: for
// tests and tools, before frames are drawn.
void setSimdLevel(SimdLevel level);

// "portable", "avx2" or "avx512".
const char* simdLevelName(SimdLevel level);

// The level a TARN_SIMD value names; an unknown or empty value names the portable level,
// the one that is always safe.
SimdLevel simdLevelNamed(const char* name);
