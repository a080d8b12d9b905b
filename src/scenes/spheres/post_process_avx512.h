#pragma once
// postProcessFrame's screen rows, relaxation and ageing (post_process.h) with AVX-512: a
// few grid rows at a time, everything that does not depend on the relaxation chain (the
// pixels, the ageing, the sums of the right, below and top neighbours) sixteen cells to a
// vector first, then the rows' chains side by side, each row one cell behind the row
// above. The same integer results as the portable passes.
#include <cstdint>

#include "pixel/simd_level.h"
#include "scenes/spheres/sample_grid.h"

#if TARN_X86_SIMD
// Grid rows 1..199 of the words' grid into screen rows 1..199.
void showAndRelaxRowsAvx512(uint32_t* grid, uint32_t* screen);
#endif
