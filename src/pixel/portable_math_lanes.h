// portableSin, portableCos and portableAtan2 over arrays: the same bits as calling them one
// by one, faster where vector lanes are available (pixel_steps.h). Each lane runs the fast
// path with the scalar code's IEEE operations; a lane whose rounding check fails, or whose
// argument is out of the ordinary (NaN, infinities, zeros, tiny or huge values), is handed
// to the scalar function. The results are correctly rounded, so either way the bits agree.
#pragma once

// out[i] = portableSin(x[i]) for i < count; out may be x.
void portableSinLanes(const double* x, double* out, int count);
// out[i] = portableCos(x[i]) for i < count; out may be x.
void portableCosLanes(const double* x, double* out, int count);
// out[i] = portableAtan2(y[i], x[i]) for i < count; out may be y or x.
void portableAtan2Lanes(const double* y, const double* x, double* out, int count);
