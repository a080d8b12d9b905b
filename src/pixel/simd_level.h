// Which vector instructions the fast paths may use. Every fast path computes the same bits
// as the portable code beside it (the same IEEE operations lane by lane, or integer work);
// the level only picks the faster one, so frames never depend on it.
//
// The AVX2 and AVX-512 fast paths are compiled only where TARN_X86_SIMD is 1 (x86-64 with
// GCC or Clang, not Windows, whose 64-bit GCC cannot align AVX spills on the stack). The
// 128-bit ones where TARN_SIMD128 is 1: x86 of either width with GCC or Clang (SSE4.1,
// checked at run time), the 32-bit Windows build among them, and the WebAssembly build
// compiled with -msimd128 (WebAssembly SIMD, which a browser either runs or refuses to
// load). The plain WebAssembly build runs the portable code.
//
// The level is read in one place per scene (and one for pixel): the file that fills that
// part's table of steps (pixel/pixel_steps.h, scenes/<scene>/<scene>_steps.h). Each table
// registers its fill here; it is filled at start-up and again whenever setSimdLevel runs.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define TARN_X86_SIMD 1
#else
#define TARN_X86_SIMD 0
#endif

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define TARN_SIMD128 1
#define TARN_SIMD128_SSE 1
#define TARN_SIMD128_WASM 0
#elif defined(__wasm_simd128__)
#define TARN_SIMD128 1
#define TARN_SIMD128_SSE 0
#define TARN_SIMD128_WASM 1
#else
#define TARN_SIMD128 0
#define TARN_SIMD128_SSE 0
#define TARN_SIMD128_WASM 0
#endif

enum class SimdLevel : int {
  Portable = 0,
  Simd128 = 1,  // two doubles or four 32-bit integers: SSE4.1, or WebAssembly SIMD
  Avx2 = 2,     // Simd128 plus AVX2, FMA and BMI2
  Avx512 = 3,   // Avx2 plus AVX-512 F, BW, DQ, VL and VBMI
};

inline bool levelAtLeast(SimdLevel level, SimdLevel wanted) {
  return static_cast<int>(level) >= static_cast<int>(wanted);
}

// The processor features the levels need.
struct CpuFeatures {
  bool sse41 = false;
  bool avx2 = false, fma = false, bmi2 = false;
  bool avx512f = false, avx512bw = false, avx512dq = false, avx512vl = false, avx512vbmi = false;
};

// What this processor reports (nothing where this build has no fast paths).
CpuFeatures detectedCpuFeatures();

// The best level a processor with these features runs, in an x86 build with every fast
// path (a 32-bit one stops at Simd128).
SimdLevel levelForFeatures(const CpuFeatures& features);

// The level in use: the best this build and processor support, unless lowered by the
// environment variable TARN_SIMD ("portable", "simd128", "avx2" or "avx512", read once) or by
// setSimdLevel. Read only where the tables of steps are filled.
SimdLevel simdLevel();

// The best level this build and this processor support.
SimdLevel supportedSimdLevel();

// Uses the given level, or the best supported one if that is lower, and fills every table
// of steps again for it. Not thread-safe: for tests and tools, before frames are drawn.
void setSimdLevel(SimdLevel level);

// "portable", "simd128", "avx2" or "avx512".
const char* simdLevelName(SimdLevel level);

// The level a TARN_SIMD value names; an unknown or empty value names the portable level,
// the one that is always safe.
SimdLevel simdLevelNamed(const char* name);

// A table of steps: fill(level) rewrites it for the level. Registering fills it at once
// for the level in use; setSimdLevel fills it again. Returns true (for a namespace-scope
// initialiser).
using StepTableFill = void (*)(SimdLevel level);
bool registerStepTable(StepTableFill fill);
