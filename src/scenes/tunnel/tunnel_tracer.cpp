#include <algorithm>
#include <cmath>

#include "pixel/portable_math_lanes.h"
#include "pixel/real_to_int.h"
#include "scenes/tunnel/tunnel_grid.h"
#include "scenes/tunnel/tunnel_steps.h"

namespace {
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

// The ray through each point, the plain tube's wall and where the ray meets it.
void firstWallsPortable(const TraceCamera& c, ChunkRays& r) {
  const double* m = c.m;
  for (int k = 0; k < r.n; ++k) {
    // D = (i - 19.5) Right + (j - 12.5) Up + depth Forward, not normalised.
    r.Dx[k] = r.across[k] * m[0] + r.down[k] * m[1] + c.depth * m[2];
    r.Dy[k] = r.across[k] * m[3] + r.down[k] * m[4] + c.depth * m[5];
    r.Dz[k] = r.across[k] * m[6] + r.down[k] * m[7] + c.depth * m[8];
    r.a[k] = r.Dx[k] * r.Dx[k] + r.Dy[k] * r.Dy[k];
    r.b[k] = c.ex * r.Dx[k] + c.ey * r.Dy[k];
    r.t0[k] = wallDistance(r.a[k], r.b[k], c.EE, 1);
    r.hitY[k] = c.Y0 + 506 * r.t0[k] * r.Dy[k];
    r.hitX[k] = c.X0 + 506 * r.t0[k] * r.Dx[k];
  }
}

// The bulged wall, from the sines of the first hit's angle and depth in waves.
void bulgedWallsPortable(const TraceCamera& c, ChunkRays& r) {
  for (int k = 0; k < r.n; ++k) {
    const double rho = 1 + c.amplitude * r.waves[k] * r.waves[r.n + k];
    r.t[k] = wallDistance(r.a[k], r.b[k], c.EE, rho * rho);
    r.hitY[k] = c.Y0 + 506 * r.t[k] * r.Dy[k];
    r.hitX[k] = c.X0 + 506 * r.t[k] * r.Dx[k];
    r.shadeRatio[k] = 8 / std::fabs(r.t[k]);
  }
}

// The record of each point that hits the wall.
void recordsPortable(const TraceCamera& c, ChunkRays& r) {
  for (int k = 0; k < r.n; ++k) {
    r.hit[k] = std::isfinite(r.t0[k]) && std::isfinite(r.t[k]);
    if (!r.hit[k]) continue;
    const int64_t along = int64_t(c.Z0) + truncateToRange(128 * r.t[k] * r.Dz[k]);
    r.u[k] = truncateToRange(1.3 * double(along));
    r.v[k] = 3 * truncateToRange(TurnScale * r.angle[k]);
    const double s = r.shadeRatio[k];
    r.shade[k] = s < 127 ? truncateToRange(s) : 127;
  }
}

void traceTunnelGrid(TunnelGrid& grid, const TunnelTextures& textures, const float eye[3],
                     const CameraBasis& view, float depth, float amplitude, float phase) {
  TraceCamera c;
  c.ex = eye[0];
  c.ey = eye[1];
  const double ez = eye[2];
  c.EE = static_cast<float>(c.ex * c.ex + c.ey * c.ey);
  c.X0 = truncateToRange(506 * c.ex);
  c.Y0 = truncateToRange(506 * c.ey);
  c.Z0 = truncateToRange(128 * ez);
  for (int i = 0; i < 9; ++i) c.m[i] = view.m[i];
  c.depth = depth;
  c.amplitude = amplitude;
  c.phase = phase;
  const TunnelSteps& steps = tunnelSteps();

  constexpr int Points = TunnelGridRows * TunnelGridColumns;
  ChunkRays r;
  for (int first = 0; first < Points; first += TraceChunk) {
    r.n = std::min(TraceChunk, Points - first);
    for (int k = 0; k < r.n; ++k) {
      r.across[k] = (first + k) % TunnelGridColumns - 19.5;
      r.down[k] = (first + k) / TunnelGridColumns - 12.5;
    }
    steps.firstWalls(c, r);
    portableAtan2Lanes(r.hitY, r.hitX, r.angle, r.n);
    for (int k = 0; k < r.n; ++k) {
      const double z0 = c.Z0 + 128 * r.t0[k] * r.Dz[k];
      r.waves[k] = 5 * r.angle[k];
      r.waves[r.n + k] = BulgeFrequency * z0 + c.phase;
    }
    portableSinLanes(r.waves, r.waves, 2 * r.n);
    steps.bulgedWalls(c, r);
    portableAtan2Lanes(r.hitY, r.hitX, r.angle, r.n);
    steps.records(c, r);
    for (int k = 0; k < r.n; ++k) {
      GridPoint& point = grid[first + k];
      if (r.hit[k]) {
        storeGridRecord(point, textures, r.u[k], r.v[k], r.shade[k]);
      } else {
        // No hit (a ray along the axis, or a wall the eye is outside of): black.
        storeBlackRecord(point, textures, 0, 0);
      }
    }
  }
}
