// The title's feedback pass with AVX-512: the generator's draws sixteen at a time, the
// cells averaged sixteen at a time, in the in-place pass's order (title_feedback.cpp).
#include "scenes/title/title_vector_steps.h"

#if TARN_X86_SIMD
#include "pixel/simd_intrinsics.h"

namespace {

// Sixteen draws of the generator at once: lane j holds the state j + 1 draws on, and one
// step moves every lane 16 draws on (state * A^16 + C(A^15 + ... + 1), mod 2^32, the same
// numbers the draws one by one give).
struct GeneratorLanes {
  __m512i state, multiplier, increment;

  TARN_AVX512 explicit GeneratorLanes(uint32_t start) {
    alignas(64) uint32_t a[16], c[16];
    uint32_t an = 1, cn = 0;
    for (int j = 0; j < 16; ++j) {
      an *= 214013u;
      cn = cn * 214013u + 2531011u;
      a[j] = an, c[j] = cn;
    }
    state =
        _mm512_add_epi32(_mm512_mullo_epi32(_mm512_load_si512(a), _mm512_set1_epi32(int(start))),
                         _mm512_load_si512(c));
    multiplier = _mm512_set1_epi32(int(an));
    increment = _mm512_set1_epi32(int(cn));
  }
  TARN_AVX512 void step() {
    state = _mm512_add_epi32(_mm512_mullo_epi32(state, multiplier), increment);
  }
  // The state after the last of the 16 draws the lanes now hold.
  TARN_AVX512 uint32_t last() const {
    return uint32_t(_mm_extract_epi32(_mm512_extracti32x4_epi32(state, 3), 3));
  }
};

// The noise table as 256 bytes shifted into place by one common amount, when it has that
// form (refreshNoise always fills one field with 0..14); then 16 look-ups are two byte
// permutes. Any other table is read with a gather.
struct NoiseLookup {
  const NoiseTable* table;
  bool bytes = false;
  __m128i shift;
  __m512i part[4];

  TARN_AVX512 explicit NoiseLookup(const NoiseTable& noise) : table(&noise) {
    uint32_t all = 0;
    for (PackedColor entry : noise) all |= entry;
    const int lowest = all ? __builtin_ctz(all) : 0;
    bytes = (all >> lowest) < 256;
    alignas(64) uint8_t small[256];
    for (int i = 0; i < 256; ++i) small[i] = static_cast<uint8_t>(noise[i] >> lowest);
    for (int k = 0; k < 4; ++k) part[k] = _mm512_load_si512(small + 64 * k);
    shift = _mm_cvtsi32_si128(lowest);
  }
  // The entries the draws' low bytes (bits 16..23 of each state) pick.
  TARN_AVX512 __m512i operator()(__m512i state) const {
    const __m512i index = _mm512_srli_epi32(state, 16);
    if (!bytes) {
      return _mm512_i32gather_epi32(_mm512_and_si512(index, _mm512_set1_epi32(255)), table->data(),
                                    4);
    }
    const __m512i lower = _mm512_permutex2var_epi8(part[0], index, part[1]);
    const __m512i upper = _mm512_permutex2var_epi8(part[2], index, part[3]);
    const __m512i entry = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), lower, upper);
    return _mm512_sll_epi32(_mm512_and_si512(entry, _mm512_set1_epi32(255)), shift);
  }
};

// As feedbackPortable, 16 cells at a time. The row's offsets and noise words (the draws
// taken 16 at a time from the generator lanes, in the same order) come first; a chunk of
// 16 cells is then read, averaged and stored at once. That is the in-place order exactly
// unless a cell samples one that an earlier cell of the same chunk writes (its sample lies
// in the chunk, before it): such cells (in about a tenth of the chunks) are done again,
// one by one in order.
}  // namespace

namespace title_avx512 {
TARN_AVX512 void feedback(TitleScene& scene, Random15& random) {
  PackedColor* field = scene.field.data();
  const PackedColor* centre = field + FeedbackCentreCell;
  const int32_t* wobble = scene.wobble.data();
  alignas(64) int32_t columnWobble[ScreenWidth];
  for (int column = 0; column < ScreenWidth; ++column) columnWobble[column] = wobble[column & 255];
  alignas(64) int32_t offset[ScreenWidth];
  alignas(64) PackedColor noiseOf[ScreenWidth];
  GeneratorLanes draws(random.state);
  const NoiseLookup noise(scene.noise);
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i firstPairs = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512i secondPairs = _mm512_add_epi32(firstPairs, _mm512_set1_epi32(8));
  const __m512i mask = _mm512_set1_epi32(int(PackedColorMask));
  uint32_t lastState = random.state;
  for (int y = 0; y < ScreenHeight; ++y) {
    const __m512i h = _mm512_set1_epi32(wobble[y & 255]);
    const __m512i* warp = reinterpret_cast<const __m512i*>(scene.warp.data() + y * ScreenWidth);
    static_assert(sizeof(WarpEntry) == 4, "a warp entry is one 32-bit word");
    for (int column = 0; column < ScreenWidth; column += 16) {
      const __m512i entry = _mm512_loadu_si512(warp + column / 16);
      const __m512i u = _mm512_srai_epi32(_mm512_slli_epi32(entry, 16), 16);
      const __m512i v = _mm512_srai_epi32(entry, 16);
      const __m512i dy =
          _mm512_srai_epi32(_mm512_add_epi32(v, _mm512_load_si512(columnWobble + column)), 6);
      const __m512i dx = _mm512_srai_epi32(_mm512_add_epi32(u, h), 6);
      _mm512_store_si512(
          offset + column,
          _mm512_add_epi32(_mm512_mullo_epi32(dy, _mm512_set1_epi32(ScreenWidth)), dx));
    }
    for (int column = 0; column < ScreenWidth; column += 32) {
      const __m512i n = noise(draws.state);
      lastState = draws.last();
      draws.step();
      _mm512_store_si512(noiseOf + column, _mm512_permutexvar_epi32(firstPairs, n));
      _mm512_store_si512(noiseOf + column + 16, _mm512_permutexvar_epi32(secondPairs, n));
    }
    const int ownStart = (FeedbackFirstVisibleRow + y) * ScreenWidth;
    PackedColor* own = field + ownStart;
    for (int x = 0; x < ScreenWidth; x += 16) {
      const __m512i off = _mm512_load_si512(offset + x);
      // Where each sample lies from the chunk's first cell.
      const __m512i fromChunk =
          _mm512_add_epi32(off, _mm512_set1_epi32(FeedbackCentreCell - ownStart - x));
      const __mmask16 late = _mm512_cmplt_epu32_mask(fromChunk, lane);
      const int32_t* o = offset + x;
      const __m512i sample = _mm512_setr_epi32(
          int(centre[o[0]]), int(centre[o[1]]), int(centre[o[2]]), int(centre[o[3]]),
          int(centre[o[4]]), int(centre[o[5]]), int(centre[o[6]]), int(centre[o[7]]),
          int(centre[o[8]]), int(centre[o[9]]), int(centre[o[10]]), int(centre[o[11]]),
          int(centre[o[12]]), int(centre[o[13]]), int(centre[o[14]]), int(centre[o[15]]));
      const __m512i old = _mm512_loadu_si512(own + x);
      const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(sample, _mm512_load_si512(noiseOf + x)),
                                           _mm512_add_epi32(old, _mm512_add_epi32(old, old)));
      _mm512_storeu_si512(own + x, _mm512_and_si512(_mm512_srli_epi32(sum, 2), mask));
      if (late) {
        // Cells that sample one written earlier in the chunk: again, in order, from the
        // final values (every cell before them is final by then).
        alignas(64) PackedColor before[16];
        _mm512_store_si512(before, old);
        for (unsigned m = late; m; m &= m - 1) {
          const int j = __builtin_ctz(m);
          own[x + j] = packedAverage(centre[o[j]], before[j], noiseOf[x + j]);
        }
      }
    }
  }
  random.state = lastState;
}
}  // namespace title_avx512
#endif
