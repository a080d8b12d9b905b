// The tunnel's blocks with AVX2: the same pixels and the same zeroed light cells as the
// portable renderer.
#include "scenes/tunnel/tunnel_vector_steps.h"

#if TARN_X86_SIMD
#include "base/screen.h"
#include "pixel/simd_intrinsics.h"
#include "scenes/tunnel/tunnel_block_steps.h"
#include "scenes/tunnel/tunnel_block_texels.h"

// A block row in three passes over its 40 blocks, one pixel row of a block per vector: the
// vector units work out every pixel's texel index and shade row, scalar loads fetch the
// texels, and the vector units gather the colours and add the light.
namespace {
// Per pixel of a block row: its texel index, the offset of its shade level's row in the
// shade table, and its texel. A block's pixels go pair of rows by pair of rows, the upper
// row's eight before the lower row's.
struct RowScratch {
  alignas(32) uint16_t index[BlockRowPixels];
  alignas(32) uint16_t row[BlockRowPixels];
  alignas(32) uint8_t texels[BlockRowPixels];
};

TARN_AVX2 inline __m256i splat256(uint32_t n) { return _mm256_set1_epi32(static_cast<int>(n)); }

TARN_AVX2 inline __m256i ramp256(__m256i lane, uint32_t start, uint32_t step) {
  return _mm256_add_epi32(splat256(start), _mm256_mullo_epi32(lane, splat256(step)));
}

TARN_AVX2 inline __m256i texelIndex256(__m256i U, __m256i V) {
  return _mm256_or_si256(_mm256_and_si256(V, splat256(0xFF00)),
                         _mm256_and_si256(_mm256_srli_epi32(U, 8), splat256(0xFF)));
}

// Sixteen 32-bit values below 65,536 (upper row, lower row) as sixteen 16-bit ones.
TARN_AVX2 inline void store16(uint16_t* out, __m256i upper, __m256i lower) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(upper, lower), 0xD8);
  _mm256_store_si256(reinterpret_cast<__m256i*>(out), packed);
}

TARN_AVX2 void blockWords256(uint16_t* indices, uint16_t* rows, const BlockSteps& s) {
  const __m256i x = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i m = _mm256_srli_epi32(x, 1);
  // Lane values of the pair k = 0 and their change from one pair to the next.
  __m256i U = ramp256(x, s.U0, s.dU), V = ramp256(x, s.V0, s.dV);
  const __m256i stepU = ramp256(x, 2 * s.eU, s.ddU), stepV = ramp256(x, 2 * s.eV, s.ddV);
  __m256i S = ramp256(m, uint32_t(s.S0), uint32_t(s.dS));
  const __m256i stepS = ramp256(m, uint32_t(s.eS), uint32_t(s.ddS));
  const __m256i eU = splat256(s.eU), eV = splat256(s.eV);
  for (int k = 0; k < 4; ++k) {
    const __m256i row = _mm256_and_si256(S, splat256(0x1F00));
    store16(indices + 16 * k, texelIndex256(U, V),
            texelIndex256(_mm256_add_epi32(U, eU), _mm256_add_epi32(V, eV)));
    store16(rows + 16 * k, row, row);
    U = _mm256_add_epi32(U, stepU);
    V = _mm256_add_epi32(V, stepV);
    S = _mm256_add_epi32(S, stepS);
  }
}

// A carry into bit 8, 16 or 24 fills the channel below it: 0xFF, 0xFE00, 0xFE0000.
TARN_AVX2 inline __m256i saturate256(__m256i c) {
  const __m256i carries = _mm256_and_si256(_mm256_srli_epi32(c, 8), splat256(0x010101));
  const __m256i fill = _mm256_and_si256(_mm256_sub_epi32(_mm256_slli_epi32(carries, 8), carries),
                                        splat256(CarryGuard));
  return _mm256_or_si256(c, fill);
}

TARN_AVX2 inline __m256i colours256(const uint32_t* shades, const uint8_t* texels,
                                    const uint16_t* rows) {
  const __m256i index = _mm256_or_si256(
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels))),
      _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(rows))));
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(shades), index, 4);
}

template <bool Clamping>
TARN_AVX2 void drawBlock256(uint32_t* pixels, const LightCell* cells, const uint32_t* shades,
                            const uint8_t* texels, const uint16_t* rows) {
  // Own cell: own[x / 2]; partner: own[(x + 1) / 2] above, the row below's [(x + 1) / 2].
  const __m256i ownIndex = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i partnerIndex = _mm256_setr_epi32(0, 1, 1, 2, 2, 3, 3, 4);
  // The upper pixels that add their own cell twice (even x) keep their sum unguarded.
  const __m256i upperGuard =
      _mm256_setr_epi32(-1, CarryGuard, -1, CarryGuard, -1, CarryGuard, -1, CarryGuard);
  for (int k = 0; k < 4; ++k) {
    const LightCell* own = cells + k * LightBuffer::Stride;
    const __m256i ownRow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(own));
    const __m256i belowRow =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(own + LightBuffer::Stride));
    const __m256i a = _mm256_permutevar8x32_epi32(ownRow, ownIndex);
    const __m256i right = _mm256_permutevar8x32_epi32(ownRow, partnerIndex);
    const __m256i down = _mm256_permutevar8x32_epi32(belowRow, partnerIndex);
    const __m256i upperBase = colours256(shades, texels + 16 * k, rows + 16 * k);
    const __m256i lowerBase = colours256(shades, texels + 16 * k + 8, rows + 16 * k + 8);
    __m256i upper, lower;
    if (Clamping) {
      upper = saturate256(
          _mm256_add_epi32(upperBase, _mm256_and_si256(_mm256_add_epi32(a, right), upperGuard)));
      lower = saturate256(_mm256_add_epi32(
          lowerBase, _mm256_and_si256(_mm256_add_epi32(a, down), splat256(CarryGuard))));
    } else {
      upper = _mm256_add_epi32(_mm256_add_epi32(upperBase, a), right);
      lower = _mm256_add_epi32(_mm256_add_epi32(lowerBase, a), down);
    }
    uint32_t* row = pixels + 2 * k * ScreenWidth;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), upper);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + ScreenWidth), lower);
  }
}

// The light cells of a block are zeroed once its whole block row is drawn: the next block
// to the right still reads their left column, the row below reads only its own.
TARN_AVX2 void clearCellRows256(LightBuffer& light, int blockRow) {
  for (int r = 4 * blockRow; r < 4 * blockRow + 4; ++r)
    for (int c = 0; c < LightBuffer::UsedColumns; c += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(&light.at(r, c)), _mm256_setzero_si256());
}
}  // namespace

namespace tunnel_avx2 {
TARN_AVX2 void renderBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                            const TunnelGrid& grid, const BlockLightMask& mask) {
  RowScratch scratch;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    const GridPoint* top = &grid[bi * TunnelGridColumns];
    const GridPoint* bottom = top + TunnelGridColumns;
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      blockWords256(scratch.index + bj * BlockPixels, scratch.row + bj * BlockPixels,
                    blockSteps(top[bj], top[bj + 1], bottom[bj], bottom[bj + 1]));
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      fetchBlockTexels(scratch.texels + bj * BlockPixels, scratch.index + bj * BlockPixels,
                       top[bj].texture);
    for (int bj = 0; bj < TunnelBlockColumns; ++bj) {
      uint32_t* pixels = screen + 8 * bi * ScreenWidth + 8 * bj;
      const LightCell* cells = &light.at(4 * bi, 4 * bj);
      const uint8_t* texels = scratch.texels + bj * BlockPixels;
      const uint16_t* rows = scratch.row + bj * BlockPixels;
      if (blockTakesFastPath(mask[bi * TunnelBlockColumns + bj], top[bj].shade))
        drawBlock256<false>(pixels, cells, shades.data(), texels, rows);
      else
        drawBlock256<true>(pixels, cells, shades.data(), texels, rows);
    }
    clearCellRows256(light, bi);
  }
}
}  // namespace tunnel_avx2
#endif
