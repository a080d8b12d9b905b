#pragma once
// The vector intrinsics for fast paths and the target attributes of their functions: for
// the levels simdLevel() calls Avx512 and Avx2 (x86-64 GCC/Clang builds outside Windows),
// and for Simd128 (SSE4.1 on x86, WebAssembly SIMD in the web build made with -msimd128).
#include "pixel/simd_level.h"

#if TARN_SIMD128_SSE
#if defined(__clang__)
#include <immintrin.h>
#else
// GCC 12 reports the intrinsics' own undefined start values as uninitialised (Clang has
// no such warning, nor the -Wmaybe-uninitialized group).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#define TARN_SSE41 __attribute__((target("sse4.1")))
#endif

#if TARN_SIMD128_WASM
#include <wasm_simd128.h>
#endif

#if TARN_X86_SIMD
#define TARN_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))
#define TARN_AVX2 __attribute__((target("avx2,fma,bmi2")))
#endif
