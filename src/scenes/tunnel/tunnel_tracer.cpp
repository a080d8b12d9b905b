#include <cmath>

#include "pixel/portable_math.h"
#include "pixel/real_to_int.h"
#include "scenes/tunnel/tunnel_grid.h"

namespace {
// 512 / 3.14159: a full turn spans 3 x 1,024 units of v, so the texture wraps three
// times around the tube and v = +-1,536 name the same texture row.
constexpr double TurnScale = 162.9747993850248;
// 3.1415926 / 256: the bulges repeat every 512 units of z (4 world units).
constexpr double BulgeFrequency = 0.01227184609375;

// The larger root of a t^2 + 2 b t + (EE - r^2) = 0: the wall in front of an eye
// inside the tube of radius r.
double wallDistance(double a, double b, double EE, double radiusSquared) {
  return (std::sqrt(b * b - a * (EE - radiusSquared)) - b) / a;
}

// A black record keeps the texture it had; one that never had any takes the first.
void storeBlackRecord(GridPoint& point, const TunnelTextures& textures, int32_t u, int32_t v) {
  point.u = u;
  point.v = v;
  point.shade = 0;
  if (!point.texture) point.texture = textures.first;
}
}  // namespace

void storeGridRecord(GridPoint& point, const TunnelTextures& textures, int32_t u, int32_t v,
                     int32_t shade) {
  if (u >= 768) {
    // Past the textured part of the tube the wall is black.
    storeBlackRecord(point, textures, u, v);
    return;
  }
  point.u = u;
  point.v = v;
  point.shade = shade;
  point.texture = u < 256 ? textures.first : textures.second;
}

void traceTunnelGrid(TunnelGrid& grid, const TunnelTextures& textures, const float eye[3],
                     const CameraBasis& view, float depth, float amplitude, float phase) {
  const double ex = eye[0], ey = eye[1], ez = eye[2];
  const double EE = static_cast<float>(ex * ex + ey * ey);
  const int32_t X0 = truncateToRange(506 * ex);
  const int32_t Y0 = truncateToRange(506 * ey);
  const int32_t Z0 = truncateToRange(128 * ez);
  const float* m = view.m;

  GridPoint* point = grid.data();
  for (int j = 0; j < TunnelGridRows; ++j) {
    for (int i = 0; i < TunnelGridColumns; ++i, ++point) {
      // D = (i - 19.5) Right + (j - 12.5) Up + depth Forward, not normalised.
      const double across = i - 19.5, down = j - 12.5;
      const double Dx = across * m[0] + down * m[1] + double(depth) * m[2];
      const double Dy = across * m[3] + down * m[4] + double(depth) * m[5];
      const double Dz = across * m[6] + down * m[7] + double(depth) * m[8];
      const double a = Dx * Dx + Dy * Dy;
      const double b = ex * Dx + ey * Dy;

      const double t0 = wallDistance(a, b, EE, 1);
      const double theta0 = portableAtan2(Y0 + 506 * t0 * Dy, X0 + 506 * t0 * Dx);
      const double z0 = Z0 + 128 * t0 * Dz;
      const double rho =
          1 + amplitude * portableSin(5 * theta0) * portableSin(BulgeFrequency * z0 + phase);
      const double t = wallDistance(a, b, EE, rho * rho);

      if (!std::isfinite(t0) || !std::isfinite(t)) {
        // No hit (a ray along the axis, or a wall the eye is outside of): black.
        storeBlackRecord(*point, textures, 0, 0);
        continue;
      }
      const int64_t along = int64_t(Z0) + truncateToRange(128 * t * Dz);
      const int32_t u = truncateToRange(1.3 * double(along));
      const int32_t v =
          3 * truncateToRange(TurnScale * portableAtan2(Y0 + 506 * t * Dy, X0 + 506 * t * Dx));
      const double s = 8 / std::fabs(t);
      const int32_t shade = s < 127 ? truncateToRange(s) : 127;
      storeGridRecord(*point, textures, u, v, shade);
    }
  }
}
