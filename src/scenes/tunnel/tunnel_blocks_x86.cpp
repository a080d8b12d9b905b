#include "scenes/tunnel/tunnel_blocks_x86.h"

#if TARN_X86_SIMD
#include <immintrin.h>

#include <cstring>

#include "driver/screen.h"
#include "scenes/tunnel/tunnel_block_steps.h"

// GCC 12 reports the deliberately undefined vectors inside its AVX-512 intrinsics as
// possibly uninitialised once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define TARN_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))

// A block row is drawn in three passes over its 40 blocks: the vector units work out every
// pixel's texel index and shade level, scalar loads fetch the texels (a vector gather of
// bytes from the 64 KB texture was slower here), and the vector units gather the colours
// and add the light.
namespace {
constexpr int BlockPixels = 64;
constexpr int RowPixels = TunnelBlockColumns * BlockPixels;

// Per pixel of a block row: its texel index, 256 times its shade level, and the texel.
// A block's pixels go pair of rows by pair of rows, the upper row's eight before the
// lower row's.
struct RowScratch {
  alignas(64) uint16_t index[RowPixels];
  alignas(64) uint16_t level[RowPixels];
  alignas(64) uint8_t texels[RowPixels];
};

// Plain scalar loads, kept out of the vector routines so that they stay scalar.
__attribute__((noinline)) void fetchTexels(uint8_t* texels, const uint16_t* index, const uint8_t* texture) {
  for (int i = 0; i < BlockPixels; ++i) texels[i] = texture[index[i]];
}

// The light cells of a block are zeroed once its whole block row is drawn: the next block
// to the right still reads their left column, the row below reads only its own.
void clearCellRows(LightBuffer& light, int blockRow) {
  for (int r = 4 * blockRow; r < 4 * blockRow + 4; ++r)
    std::memset(&light.at(r, 0), 0, LightBuffer::UsedColumns * sizeof(LightCell));
}

// ---- AVX-512: a pair of pixel rows of a block (upper 0..7, lower 0..7) per vector ----

TARN_AVX512 inline __m512i splat512(uint32_t n) { return _mm512_set1_epi32(static_cast<int>(n)); }

// start + lane * step in every lane, plus down in the lanes of the lower pixel row.
TARN_AVX512 inline __m512i ramp512(__m512i lane, uint32_t start, uint32_t step, uint32_t down) {
  const __m512i v = _mm512_add_epi32(splat512(start), _mm512_mullo_epi32(lane, splat512(step)));
  return _mm512_mask_add_epi32(v, 0xFF00, v, splat512(down));
}

TARN_AVX512 void blockWords512(uint16_t* indices, uint16_t* levels, const BlockSteps& s) {
  const __m512i x = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i m = _mm512_srli_epi32(x, 1);
  // Lane values of the pair k = 0 and their change from one pair to the next.
  __m512i U = ramp512(x, s.U0, s.dU, s.eU), V = ramp512(x, s.V0, s.dV, s.eV);
  const __m512i stepU = ramp512(x, 2 * s.eU, s.ddU, 0), stepV = ramp512(x, 2 * s.eV, s.ddV, 0);
  __m512i S = ramp512(m, uint32_t(s.S0), uint32_t(s.dS), 0);
  const __m512i stepS = ramp512(m, uint32_t(s.eS), uint32_t(s.ddS), 0);
  // (V & 0xFF00) | ((U >> 8) & 0xFF) in one byte permutation: lane i takes byte 4 i + 1 of
  // U, then byte 4 i + 1 of V (64 + 4 i + 1 of the pair), and zeroes its upper half.
  const __m512i pick = _mm512_add_epi32(
      splat512(0x4101),
      _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         splat512(0x404)));
  const __m512i levelBits = splat512(0x1F00);
  for (int k = 0; k < 4; ++k) {
    const __m512i index = _mm512_maskz_permutex2var_epi8(0x3333333333333333ull, U, pick, V);
    _mm256_store_si256(reinterpret_cast<__m256i*>(indices + 16 * k), _mm512_cvtepi32_epi16(index));
    _mm256_store_si256(reinterpret_cast<__m256i*>(levels + 16 * k),
                       _mm512_cvtepi32_epi16(_mm512_and_si512(S, levelBits)));
    U = _mm512_add_epi32(U, stepU);
    V = _mm512_add_epi32(V, stepV);
    S = _mm512_add_epi32(S, stepS);
  }
}

// A carry into bit 8, 16 or 24 fills the channel below it: 0xFF, 0xFE00, 0xFE0000.
TARN_AVX512 inline __m512i saturate512(__m512i c) {
  const __m512i carries = _mm512_and_si512(_mm512_srli_epi32(c, 8), splat512(0x010101));
  const __m512i fill = _mm512_and_si512(_mm512_sub_epi32(_mm512_slli_epi32(carries, 8), carries),
                                        splat512(CarryGuard));
  return _mm512_or_si512(c, fill);
}

template <bool Clamping>
TARN_AVX512 void lightBlock512(uint32_t* pixels, const LightCell* cells, const uint32_t* shades,
                               const uint8_t* texels, const uint16_t* levels) {
  // Own cell: own[x / 2]; partner: own[(x + 1) / 2] above, the row below's [(x + 1) / 2].
  const __m512i ownIndex = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3);
  const __m512i partnerIndex =
      _mm512_setr_epi32(0, 1, 1, 2, 2, 3, 3, 4, 8, 9, 9, 10, 10, 11, 11, 12);
  const __mmask16 guarded = 0xFFAA;  // all but the upper pixels adding their own cell twice
  for (int k = 0; k < 4; ++k) {
    const LightCell* own = cells + k * LightBuffer::Stride;
    const __m512i rows = _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(own))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(own + LightBuffer::Stride)), 1);
    const __m512i a = _mm512_permutexvar_epi32(ownIndex, rows);
    const __m512i b = _mm512_permutexvar_epi32(partnerIndex, rows);
    const __m512i shadeIndex = _mm512_or_si512(
        _mm512_cvtepu8_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(texels + 16 * k))),
        _mm512_cvtepu16_epi32(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(levels + 16 * k))));
    const __m512i base = _mm512_i32gather_epi32(shadeIndex, shades, 4);
    __m512i out;
    if (Clamping) {
      __m512i light = _mm512_add_epi32(a, b);
      light = _mm512_mask_and_epi32(light, guarded, light, splat512(CarryGuard));
      out = saturate512(_mm512_add_epi32(base, light));
    } else {
      out = _mm512_add_epi32(_mm512_add_epi32(base, a), b);
    }
    uint32_t* upper = pixels + 2 * k * ScreenWidth;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper), _mm512_castsi512_si256(out));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + ScreenWidth),
                        _mm512_extracti64x4_epi64(out, 1));
  }
}

}  // namespace

TARN_AVX512 void renderTunnelBlocksAvx512(uint32_t* screen, LightBuffer& light,
                                          const ShadeTable& shades, const TunnelGrid& grid,
                                          const BlockLightMask& mask) {
  RowScratch scratch;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    const GridPoint* top = &grid[bi * TunnelGridColumns];
    const GridPoint* bottom = top + TunnelGridColumns;
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      blockWords512(scratch.index + bj * BlockPixels, scratch.level + bj * BlockPixels,
                    blockSteps(top[bj], top[bj + 1], bottom[bj], bottom[bj + 1]));
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      fetchTexels(scratch.texels + bj * BlockPixels, scratch.index + bj * BlockPixels,
                  top[bj].texture);
    for (int bj = 0; bj < TunnelBlockColumns; ++bj) {
      uint32_t* pixels = screen + 8 * bi * ScreenWidth + 8 * bj;
      const LightCell* cells = &light.at(4 * bi, 4 * bj);
      const uint8_t* texels = scratch.texels + bj * BlockPixels;
      const uint16_t* levels = scratch.level + bj * BlockPixels;
      if (blockTakesFastPath(mask[bi * TunnelBlockColumns + bj], top[bj].shade))
        lightBlock512<false>(pixels, cells, shades.data(), texels, levels);
      else
        lightBlock512<true>(pixels, cells, shades.data(), texels, levels);
    }
    clearCellRows(light, bi);
  }
}
#endif
