// postProcessFrame's screen rows, relaxation and ageing (post_process.h) with AVX-512: a
// few grid rows at a time, everything that does not depend on the relaxation chain (the
// pixels, the ageing, the sums of the right, below and top neighbours) sixteen cells to a
// vector first, then the rows' chains side by side, each row one cell behind the row
// above. The same integer results as the portable passes.
#include "scenes/spheres/sample_grid.h"
#include "scenes/spheres/sphere_vector_steps.h"

#if TARN_X86_SIMD
#include "base/screen.h"
#include "pixel/simd_intrinsics.h"

namespace {

constexpr int RowWords = 2 * GridStride;
constexpr int RowsAtOnce = 4;

// Per colour byte a quarter of the word, as relaxedSmooth adds them.
inline uint32_t quarter(uint32_t v) { return v >> 2 & 0x3f3f3f3f; }
TARN_AVX512 inline __m512i quarter(__m512i v) {
  return _mm512_and_si512(_mm512_srli_epi32(v, 2), _mm512_set1_epi32(0x3f3f3f3f));
}

// The chain's inputs of one row: the quarters of the neighbours other than the left one
// (and, but for the first row of a batch, the top one) and the sample's colour bits.
struct ChainRow {
  uint32_t partial[GridWidth];
  uint32_t sample[GridWidth];
};

// The words of the 32 from p that index picks (every other one).
TARN_AVX512 inline __m512i words(const uint32_t* p, __m512i index) {
  return _mm512_permutex2var_epi32(_mm512_loadu_si512(p), index, _mm512_loadu_si512(p + 16));
}

TARN_AVX512 inline __m512i aged(__m512i w, __m512i ageStep) {
  return _mm512_add_epi32(w, _mm512_andnot_si512(_mm512_srai_epi32(w, 31), ageStep));
}

// One row's work apart from the chain: its pixels from the old smooth words, the chain's
// inputs, and the ageing of its samples.
TARN_AVX512 void prepareRow(uint32_t* row, uint32_t* pixels, bool withTop, ChainRow& out) {
  const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
  const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
  const __m512i firstHalf =
      _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
  const __m512i secondHalf = _mm512_add_epi32(firstHalf, _mm512_set1_epi32(8));
  const __m512i halfMask = _mm512_set1_epi32(static_cast<int>(0xfefefefe));
  const __m512i colourMask = _mm512_set1_epi32(static_cast<int>(0xfcfcfcfc));
  const __m512i ageStep = _mm512_set1_epi32(1 << 24);
  for (int x = 0; x < GridWidth; x += 16) {
    uint32_t* const cells = row + 2 * x;
    const __m512i low = _mm512_loadu_si512(cells), high = _mm512_loadu_si512(cells + 16);
    const __m512i smooth = _mm512_permutex2var_epi32(low, odd, high);
    const __m512i sample = _mm512_permutex2var_epi32(low, even, high);
    const __m512i right = words(cells + 2, odd);
    __m512i partial = _mm512_add_epi32(quarter(words(cells + RowWords, odd)), quarter(right));
    if (withTop) partial = _mm512_add_epi32(partial, quarter(words(cells - RowWords, odd)));
    _mm512_storeu_si512(out.partial + x, partial);
    _mm512_storeu_si512(out.sample + x, _mm512_and_si512(sample, colourMask));

    const __m512i between = _mm512_srli_epi32(
        _mm512_add_epi32(_mm512_and_si512(smooth, halfMask), _mm512_and_si512(right, halfMask)), 1);
    _mm512_storeu_si512(pixels + 2 * x, _mm512_permutex2var_epi32(smooth, firstHalf, between));
    _mm512_storeu_si512(pixels + 2 * x + 16,
                        _mm512_permutex2var_epi32(smooth, secondHalf, between));

    // Ages below 128 (top bit clear) grow by one; only the sample words are written.
    _mm512_mask_storeu_epi32(cells, 0x5555, aged(low, ageStep));
    _mm512_mask_storeu_epi32(cells + 16, 0x5555, aged(high, ageStep));
  }
}

// R rows from grid row y: their prepared inputs, then their chains, row r at cell t - r
// in step t. A row's relaxed cell x is the top neighbour of the next row's cell x; the
// rows are stepped bottom first so that the value read is the one of cell x.
template <int R>
TARN_AVX512 void relaxRows(uint32_t* grid, uint32_t* screen, int y) {
  ChainRow in[R];
  for (int r = 0; r < R; ++r)
    prepareRow(grid + RowWords * (y + r), screen + ScreenWidth * (y + r), r == 0, in[r]);
  uint32_t* smooth[R];
  uint32_t quarterLeft[R];
  for (int r = 0; r < R; ++r) {
    smooth[r] = grid + RowWords * (y + r) + 1;
    quarterLeft[r] = quarter(smooth[r][-2]);  // the spare cell 163 of the row above
  }
  const auto step = [&](int r, int x) {
    const uint32_t quarters = in[r].partial[x] + quarterLeft[r] + (r ? quarterLeft[r - 1] : 0);
    const uint32_t relaxed = ((quarters & 0xfcfcfcfc) * 3 + in[r].sample[x]) >> 2;
    smooth[r][2 * x] = relaxed;
    quarterLeft[r] = quarter(relaxed);
  };
  int t = 0;
  for (; t < R - 1; ++t)
    for (int r = t; r >= 0; --r) step(r, t - r);
  for (; t < GridWidth; ++t)
    for (int r = R - 1; r >= 0; --r) step(r, t - r);
  for (; t < GridWidth + R - 1; ++t)
    for (int r = R - 1; r > t - GridWidth; --r) step(r, t - r);
}

}  // namespace

namespace sphere_avx512 {
void showAndRelaxRows(uint32_t* grid, uint32_t* screen) {
  int y = 1;
  for (; y + RowsAtOnce <= GridHeight; y += RowsAtOnce) relaxRows<RowsAtOnce>(grid, screen, y);
  for (; y < GridHeight; ++y) relaxRows<1>(grid, screen, y);
}
}  // namespace sphere_avx512
#endif
