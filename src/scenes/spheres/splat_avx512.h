#pragma once
// A new sample's splats (splat_table.h) in AVX-512: each grid row of the splat is one
// masked compare and store of the sample words from dx = -3 to 3. Every splatted cell is
// a different word and none is the centre, so the order of the writes does not matter.
#include <cstdint>

#include "pixel/simd_level.h"

#if TARN_X86_SIMD
// centre is the sample word of the new sample's cell, at least 3 cells from the left and
// right edges and 5 rows from the top and bottom; rgb its colour (age bits clear).
void splatAvx512(uint32_t* centre, uint32_t rgb);
#endif
