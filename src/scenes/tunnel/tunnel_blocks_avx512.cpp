// The tunnel's blocks with AVX-512: the same pixels and the same zeroed light cells as
// the portable renderer.
#include "scenes/tunnel/tunnel_vector_steps.h"

#if TARN_X86_SIMD
#include "base/screen.h"
#include "pixel/byte_planes_avx512.h"
#include "pixel/simd_intrinsics.h"
#include "scenes/tunnel/tunnel_block_steps.h"
#include "scenes/tunnel/tunnel_block_texels.h"

// A block row is drawn in three passes over its 40 blocks: the vector units work out every
// pixel's texel index and shade level, scalar loads fetch the texels, and the vector units colour
// the texels and add the light. Colouring takes byte table look-ups of 64 texels at once from the
// shade table split into byte planes, one round per shade level present in the block
// (usually one to three), in place of dword gathers.
namespace {
// Per pixel of a block row: its texel index, its shade level and its texel; per block the
// set of levels present (bit L for level L). A block's pixels go pair of rows by pair of
// rows, the upper row's eight before the lower row's.
struct RowScratch {
  alignas(64) uint16_t index[BlockRowPixels];
  alignas(64) uint8_t level[BlockRowPixels];
  alignas(64) uint8_t texels[BlockRowPixels];
  uint32_t levels[TunnelBlockColumns];
};

// Byte p of every colour, level by level: bytes[L][p][t] is byte p of shades[L * 256 + t].
// Colours whose top bytes are all zero (the tunnel's own) need only the first three planes.
// A level whose 256 colours are all the same (the tunnel's level 0 is black) needs no texels:
// a block with only such levels skips the texel loads.
struct ShadePlanes {
  alignas(64) uint8_t bytes[ShadeLevels][4][256];
  int count;                     // planes to look up: 3 or 4
  uint32_t uniform;              // bit L: level L has one colour
  uint32_t single[ShadeLevels];  // that colour
};

TARN_AVX512 inline __m512i splat512(uint32_t n) { return _mm512_set1_epi32(static_cast<int>(n)); }

// The light cells of a block are zeroed once its whole block row is drawn: the next block
// to the right still reads their left column, the row below reads only its own.
TARN_AVX512 void clearCellRows(LightBuffer& light, int blockRow) {
  for (int r = 4 * blockRow; r < 4 * blockRow + 4; ++r)
    for (int c = 0; c < LightBuffer::UsedColumns; c += 16)
      _mm512_storeu_si512(&light.at(r, c), _mm512_setzero_si512());
}

// Byte n of the vector: a byte permutation's controls written as a function of position.
template <typename F>
TARN_AVX512 inline __m512i byteControl(F position) {
  alignas(64) uint8_t bytes[64];
  for (int q = 0; q < 64; ++q) bytes[q] = static_cast<uint8_t>(position(q));
  return _mm512_load_si512(bytes);
}

TARN_AVX512 void buildShadePlanes(ShadePlanes& planes, const uint32_t* shades) {
  // Position 16 p + j takes byte p of colour j: quarter p of the vector is plane p.
  const __m512i spread = byteControl([](int q) { return 4 * (q % 16) + q / 16; });
  __m512i top = _mm512_setzero_si512();
  planes.uniform = 0;
  for (int L = 0; L < ShadeLevels; ++L) {
    const uint32_t* level = shades + L * 256;
    __mmask16 differ = 0;
    for (int i = 0; i < 256; i += 16)
      differ |= _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(level + i), splat512(level[0]));
    planes.single[L] = level[0];
    if (!differ) planes.uniform |= 1u << L;
    for (int g = 0; g < 4; ++g) {  // 64 colours at a time
      __m512i x[4];
      for (int i = 0; i < 4; ++i)
        x[i] =
            _mm512_permutexvar_epi8(spread, _mm512_loadu_si512(shades + L * 256 + 64 * g + 16 * i));
      // Quarter p of the four vectors side by side: a 4x4 transpose of 128-bit quarters.
      const __m512i t0 = _mm512_shuffle_i64x2(x[0], x[1], 0x44);
      const __m512i t1 = _mm512_shuffle_i64x2(x[0], x[1], 0xEE);
      const __m512i t2 = _mm512_shuffle_i64x2(x[2], x[3], 0x44);
      const __m512i t3 = _mm512_shuffle_i64x2(x[2], x[3], 0xEE);
      _mm512_store_si512(planes.bytes[L][0] + 64 * g, _mm512_shuffle_i64x2(t0, t2, 0x88));
      _mm512_store_si512(planes.bytes[L][1] + 64 * g, _mm512_shuffle_i64x2(t0, t2, 0xDD));
      _mm512_store_si512(planes.bytes[L][2] + 64 * g, _mm512_shuffle_i64x2(t1, t3, 0x88));
      const __m512i p3 = _mm512_shuffle_i64x2(t1, t3, 0xDD);
      _mm512_store_si512(planes.bytes[L][3] + 64 * g, p3);
      top = _mm512_or_si512(top, p3);
    }
  }
  planes.count = _mm512_test_epi8_mask(top, top) ? 4 : 3;
}

// start + lane * step in every lane, plus down in the lanes of the lower pixel row.
TARN_AVX512 inline __m512i ramp512(__m512i lane, uint32_t start, uint32_t step, uint32_t down) {
  const __m512i v = _mm512_add_epi32(splat512(start), _mm512_mullo_epi32(lane, splat512(step)));
  return _mm512_mask_add_epi32(v, 0xFF00, v, splat512(down));
}

// A pair of pixel rows of a block (upper 0..7, lower 0..7) per vector. Returns the set of
// levels present.
TARN_AVX512 uint32_t blockWords512(uint16_t* indices, uint8_t* levels, const BlockSteps& s) {
  const __m512i x = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i m = _mm512_srli_epi32(x, 1);
  // Lane values of the pair k = 0 and their change from one pair to the next.
  __m512i U = ramp512(x, s.U0, s.dU, s.eU), V = ramp512(x, s.V0, s.dV, s.eV);
  const __m512i stepU = ramp512(x, 2 * s.eU, s.ddU, 0), stepV = ramp512(x, 2 * s.eV, s.ddV, 0);
  __m512i S = ramp512(m, uint32_t(s.S0), uint32_t(s.dS), 0);
  const __m512i stepS = ramp512(m, uint32_t(s.eS), uint32_t(s.ddS), 0);
  // (V & 0xFF00) | ((U >> 8) & 0xFF) in one byte permutation: lane i takes byte 4 i + 1 of
  // U, then byte 4 i + 1 of V (64 + 4 i + 1 of the pair), and zeroes its upper half.
  const __m512i pick = byteControl([](int q) { return q % 4 == 0 ? q + 1 : q + 64; });
  __m512i present = _mm512_setzero_si512();
  for (int k = 0; k < 4; ++k) {
    const __m512i index = _mm512_maskz_permutex2var_epi8(0x3333333333333333ull, U, pick, V);
    const __m512i level = _mm512_and_si512(_mm512_srli_epi32(S, 8), splat512(31));
    _mm256_store_si256(reinterpret_cast<__m256i*>(indices + 16 * k), _mm512_cvtepi32_epi16(index));
    _mm_store_si128(reinterpret_cast<__m128i*>(levels + 16 * k), _mm512_cvtepi32_epi8(level));
    present = _mm512_or_si512(present, _mm512_sllv_epi32(splat512(1), level));
    U = _mm512_add_epi32(U, stepU);
    V = _mm512_add_epi32(V, stepV);
    S = _mm512_add_epi32(S, stepS);
  }
  return static_cast<uint32_t>(_mm512_reduce_or_epi32(present));
}

// The colours of a block's 64 texels, sixteen pixels (a pair of rows) per vector.
template <int Planes>
TARN_AVX512 void colourBlock512(__m512i colours[4], const ShadePlanes& planes,
                                const uint8_t* texels, const uint8_t* levels, uint32_t present) {
  // The texels and levels in plane order, so that the colours come out in pixel order.
  const __m512i texel = inPlaneOrder(_mm512_load_si512(texels));
  const __m512i level = inPlaneOrder(_mm512_load_si512(levels));
  const __mmask64 upperHalf = _mm512_movepi8_mask(texel);  // texels 128..255
  __m512i byte[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(),
                     _mm512_setzero_si512()};
  for (uint32_t rest = present; rest; rest &= rest - 1) {
    const int L = __builtin_ctz(rest);
    const __mmask64 here = _mm512_cmpeq_epi8_mask(level, _mm512_set1_epi8(static_cast<char>(L)));
    for (int p = 0; p < Planes; ++p) {
      const uint8_t* t = planes.bytes[L][p];
      const __m512i low =
          _mm512_permutex2var_epi8(_mm512_load_si512(t), texel, _mm512_load_si512(t + 64));
      const __m512i high =
          _mm512_permutex2var_epi8(_mm512_load_si512(t + 128), texel, _mm512_load_si512(t + 192));
      byte[p] = _mm512_mask_mov_epi8(byte[p], here & ~upperHalf, low);
      byte[p] = _mm512_mask_mov_epi8(byte[p], here & upperHalf, high);
    }
  }
  wordsFromBytePlanes(byte, colours);
}

// The colours of a block whose levels all have one colour each.
TARN_AVX512 void uniformBlock512(__m512i colours[4], const ShadePlanes& planes,
                                 const uint8_t* levels, uint32_t present) {
  for (int k = 0; k < 4; ++k) {
    const __m512i level =
        _mm512_cvtepu8_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(levels + 16 * k)));
    colours[k] = _mm512_setzero_si512();
    for (uint32_t rest = present; rest; rest &= rest - 1) {
      const int L = __builtin_ctz(rest);
      colours[k] = _mm512_mask_mov_epi32(colours[k], _mm512_cmpeq_epi32_mask(level, splat512(L)),
                                         splat512(planes.single[L]));
    }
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
TARN_AVX512 void lightBlock512(uint32_t* pixels, const LightCell* cells, const __m512i colours[4]) {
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
    __m512i out;
    if (Clamping) {
      __m512i light = _mm512_add_epi32(a, b);
      light = _mm512_mask_and_epi32(light, guarded, light, splat512(CarryGuard));
      out = saturate512(_mm512_add_epi32(colours[k], light));
    } else {
      out = _mm512_add_epi32(_mm512_add_epi32(colours[k], a), b);
    }
    uint32_t* upper = pixels + 2 * k * ScreenWidth;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper), _mm512_castsi512_si256(out));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(upper + ScreenWidth),
                        _mm512_extracti64x4_epi64(out, 1));
  }
}
}  // namespace

namespace tunnel_avx512 {
TARN_AVX512 void renderBlocks(uint32_t* screen, LightBuffer& light, const ShadeTable& shades,
                              const TunnelGrid& grid, const BlockLightMask& mask) {
  ShadePlanes planes;
  buildShadePlanes(planes, shades.data());
  RowScratch scratch;
  for (int bi = 0; bi < TunnelBlockRows; ++bi) {
    const GridPoint* top = &grid[bi * TunnelGridColumns];
    const GridPoint* bottom = top + TunnelGridColumns;
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      scratch.levels[bj] =
          blockWords512(scratch.index + bj * BlockPixels, scratch.level + bj * BlockPixels,
                        blockSteps(top[bj], top[bj + 1], bottom[bj], bottom[bj + 1]));
    for (int bj = 0; bj < TunnelBlockColumns; ++bj)
      if (scratch.levels[bj] & ~planes.uniform)
        fetchBlockTexels(scratch.texels + bj * BlockPixels, scratch.index + bj * BlockPixels,
                         top[bj].texture);
    for (int bj = 0; bj < TunnelBlockColumns; ++bj) {
      __m512i colours[4];
      const uint8_t* levels = scratch.level + bj * BlockPixels;
      if (scratch.levels[bj] & ~planes.uniform)
        (planes.count == 3 ? colourBlock512<3>
                           : colourBlock512<4>)(colours, planes, scratch.texels + bj * BlockPixels,
                                                levels, scratch.levels[bj]);
      else
        uniformBlock512(colours, planes, levels, scratch.levels[bj]);
      uint32_t* pixels = screen + 8 * bi * ScreenWidth + 8 * bj;
      const LightCell* cells = &light.at(4 * bi, 4 * bj);
      if (blockTakesFastPath(mask[bi * TunnelBlockColumns + bj], top[bj].shade))
        lightBlock512<false>(pixels, cells, colours);
      else
        lightBlock512<true>(pixels, cells, colours);
    }
    clearCellRows(light, bi);
  }
}
}  // namespace tunnel_avx512
#endif
