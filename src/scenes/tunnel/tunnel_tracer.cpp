#include <algorithm>
#include <cmath>

#include "pixel/portable_math_lanes.h"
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

// The grid is traced in chunks of points: each step runs over a whole chunk, so that the
// sines and angles go through vector lanes. Every point does the same operations as when
// traced alone.
void traceTunnelGrid(TunnelGrid& grid, const TunnelTextures& textures, const float eye[3],
                     const CameraBasis& view, float depth, float amplitude, float phase) {
  const double ex = eye[0], ey = eye[1], ez = eye[2];
  const double EE = static_cast<float>(ex * ex + ey * ey);
  const int32_t X0 = truncateToRange(506 * ex);
  const int32_t Y0 = truncateToRange(506 * ey);
  const int32_t Z0 = truncateToRange(128 * ez);
  const float* m = view.m;

  constexpr int Chunk = 128;
  constexpr int Points = TunnelGridRows * TunnelGridColumns;
  double Dx[Chunk], Dy[Chunk], Dz[Chunk], a[Chunk], b[Chunk], t0[Chunk], t[Chunk];
  double hitY[Chunk], hitX[Chunk], angle[Chunk], waves[2 * Chunk];
  for (int first = 0; first < Points; first += Chunk) {
    const int n = std::min(Chunk, Points - first);
    for (int k = 0; k < n; ++k) {
      const int i = (first + k) % TunnelGridColumns, j = (first + k) / TunnelGridColumns;
      // D = (i - 19.5) Right + (j - 12.5) Up + depth Forward, not normalised.
      const double across = i - 19.5, down = j - 12.5;
      Dx[k] = across * m[0] + down * m[1] + double(depth) * m[2];
      Dy[k] = across * m[3] + down * m[4] + double(depth) * m[5];
      Dz[k] = across * m[6] + down * m[7] + double(depth) * m[8];
      a[k] = Dx[k] * Dx[k] + Dy[k] * Dy[k];
      b[k] = ex * Dx[k] + ey * Dy[k];
      t0[k] = wallDistance(a[k], b[k], EE, 1);
      hitY[k] = Y0 + 506 * t0[k] * Dy[k];
      hitX[k] = X0 + 506 * t0[k] * Dx[k];
    }
    portableAtan2Lanes(hitY, hitX, angle, n);
    for (int k = 0; k < n; ++k) {
      const double z0 = Z0 + 128 * t0[k] * Dz[k];
      waves[k] = 5 * angle[k];
      waves[n + k] = BulgeFrequency * z0 + phase;
    }
    portableSinLanes(waves, waves, 2 * n);
    for (int k = 0; k < n; ++k) {
      const double rho = 1 + amplitude * waves[k] * waves[n + k];
      t[k] = wallDistance(a[k], b[k], EE, rho * rho);
      hitY[k] = Y0 + 506 * t[k] * Dy[k];
      hitX[k] = X0 + 506 * t[k] * Dx[k];
    }
    portableAtan2Lanes(hitY, hitX, angle, n);
    for (int k = 0; k < n; ++k) {
      GridPoint& point = grid[first + k];
      if (!std::isfinite(t0[k]) || !std::isfinite(t[k])) {
        // No hit (a ray along the axis, or a wall the eye is outside of): black.
        storeBlackRecord(point, textures, 0, 0);
        continue;
      }
      const int64_t along = int64_t(Z0) + truncateToRange(128 * t[k] * Dz[k]);
      const int32_t u = truncateToRange(1.3 * double(along));
      const int32_t v = 3 * truncateToRange(TurnScale * angle[k]);
      const double s = 8 / std::fabs(t[k]);
      const int32_t shade = s < 127 ? truncateToRange(s) : 127;
      storeGridRecord(point, textures, u, v, shade);
    }
  }
}
