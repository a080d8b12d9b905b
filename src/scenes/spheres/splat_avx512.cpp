// A new sample's splats (splat_table.h) in AVX-512: each grid row of the splat is one
// masked compare and store of the sample words from dx = -3 to 3. Every splatted cell is
// a different word and none is the centre, so the order of the writes does not matter.
#include "scenes/spheres/sphere_vector_steps.h"

#if TARN_X86_SIMD
#include <array>

#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/sample_grid.h"
#include "scenes/spheres/splat_table.h"

namespace {

constexpr int Reach = 5;  // rows above and below the centre
constexpr int Side = 3;   // cells left and right

// One grid row of the splat, as 16 words from the sample word of cell dx = -3: the
// sample words (the even lanes) to splat, their age limits and their new age bits.
struct SplatRow {
  uint16_t lanes = 0;
  uint32_t ageLimit[16] = {};
  uint32_t ageWord[16] = {};
};

constexpr std::array<SplatRow, 2 * Reach + 1> splatRows() {
  std::array<SplatRow, 2 * Reach + 1> rows{};
  for (const SplatEntry& s : Splats) {
    SplatRow& row = rows[s.dy + Reach];
    const int lane = 2 * (s.dx + Side);
    const uint32_t age = static_cast<uint32_t>(s.weight / 2) << 24;
    row.lanes = static_cast<uint16_t>(row.lanes | 1u << lane);
    row.ageLimit[lane] = age | 0x00FFFFFF;
    row.ageWord[lane] = age;
  }
  return rows;
}
constexpr std::array<SplatRow, 2 * Reach + 1> SplatRows = splatRows();

}  // namespace

namespace sphere_avx512 {
TARN_AVX512 void splat(uint32_t* centre, uint32_t rgb) {
  const __m512i colour = _mm512_set1_epi32(static_cast<int>(rgb));
  for (int r = 0; r < 2 * Reach + 1; ++r) {
    const SplatRow& row = SplatRows[r];
    uint32_t* const words = centre + 2 * ((r - Reach) * GridStride - Side);
    const __m512i old = _mm512_maskz_loadu_epi32(row.lanes, words);
    // A cell takes the colour when its age exceeds the splat's: word > ageLimit.
    const __mmask16 older =
        _mm512_mask_cmpgt_epu32_mask(row.lanes, old, _mm512_loadu_si512(row.ageLimit));
    _mm512_mask_storeu_epi32(words, older,
                             _mm512_or_si512(colour, _mm512_loadu_si512(row.ageWord)));
  }
}
}  // namespace sphere_avx512
#endif
