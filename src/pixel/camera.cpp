/*
 * Builds a view basis from an eye, a target and a roll angle. lookAt normalizes the target-to-eye
 * direction, derives the three axes from it, and computes the offset last, because that reads the
 * axes already stored in m.
 */
#include "pixel/camera.h"

#include <cmath>

#include "pixel/portable_math.h"

void normalize3(float v[3]) {
  const double inverse =
      1.0 / std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  v[0] = static_cast<float>(v[0] * inverse);
  v[1] = static_cast<float>(v[1] * inverse);
  v[2] = static_cast<float>(v[2] * inverse);
}

void lookAt(float ex, float ey, float ez, float tx, float ty, float tz, float roll,
            CameraBasis& basis) {
  float n[3] = {static_cast<float>(double(ex) - tx), static_cast<float>(double(ey) - ty),
                static_cast<float>(double(ez) - tz)};
  normalize3(n);
  const double nx = n[0], ny = n[1], nz = n[2];
  // Horizontal length of n; right and up divide by it, so it must not be zero.
  const double L = std::sqrt(nx * nx + nz * nz);
  const double sr = portableSin(double(roll)), cr = portableCos(double(roll));

  const double right[3] = {(sr * ny * nx - cr * nz) / L, -L * sr, (sr * nz * ny + cr * nx) / L};
  const double up[3] = {(-sr * nz - cr * ny * nx) / L, L * cr, (sr * nx - cr * nz * ny) / L};
  const double forward[3] = {-nx, -ny, -nz};

  float* m = basis.m;
  for (int i = 0; i < 3; ++i) {
    m[3 * i + 0] = static_cast<float>(right[i]);
    m[3 * i + 1] = static_cast<float>(up[i]);
    m[3 * i + 2] = static_cast<float>(forward[i]);
  }
  // Minus the eye's component along axis k, so the eye itself maps to zero: eye (0, 0, 5) looking
  // at the origin gives m[11] = 5.
  for (int k = 0; k < 3; ++k)
    m[9 + k] =
        static_cast<float>(-(double(m[k]) * ex + double(m[3 + k]) * ey + double(m[6 + k]) * ez));
}
