// portableSin, portableCos and portableAtan2 over arrays through the table of steps
// (pixel_steps.h): the scalar functions one by one here, vector lanes in trig_lanes.cpp.
#include "pixel/portable_math_lanes.h"

#include "pixel/pixel_steps.h"
#include "pixel/portable_math.h"

void sinLanesPortable(const double* x, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = portableSin(x[i]);
}

void cosLanesPortable(const double* x, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = portableCos(x[i]);
}

void atan2LanesPortable(const double* y, const double* x, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = portableAtan2(y[i], x[i]);
}

void portableSinLanes(const double* x, double* out, int count) {
  pixelSteps().sinLanes(x, out, count);
}

void portableCosLanes(const double* x, double* out, int count) {
  pixelSteps().cosLanes(x, out, count);
}

void portableAtan2Lanes(const double* y, const double* x, double* out, int count) {
  pixelSteps().atan2Lanes(y, x, out, count);
}
