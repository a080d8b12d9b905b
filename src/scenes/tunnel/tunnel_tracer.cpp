#include <algorithm>
#include <cmath>

#include "pixel/portable_math_lanes.h"
#include "pixel/real_to_int.h"
#include "pixel/simd_intrinsics.h"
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

namespace {
// The grid is traced in chunks of points, each step over a whole chunk, so that the sines
// and angles go through vector lanes (and, at the AVX-512 level, the rest of the
// arithmetic too). Every point does the same operations as when traced alone.
constexpr int Chunk = 128;

// The trace's constants, in the types its expressions use.
struct TraceCamera {
  double ex, ey, EE, m[9], depth, amplitude, phase;
  int32_t X0, Y0, Z0;
};

struct ChunkRays {
  int n;
  double across[Chunk], down[Chunk];
  double Dx[Chunk], Dy[Chunk], Dz[Chunk], a[Chunk], b[Chunk], t0[Chunk], t[Chunk];
  double hitY[Chunk], hitX[Chunk], angle[Chunk], waves[2 * Chunk], shadeRatio[Chunk];
  bool hit[Chunk];  // both walls finite; u, v and shade are set only then
  int32_t u[Chunk], v[Chunk], shade[Chunk];
};

// The ray through each point, the plain tube's wall and where the ray meets it.
void findFirstWalls(const TraceCamera& c, ChunkRays& r) {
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
void findBulgedWalls(const TraceCamera& c, ChunkRays& r) {
  for (int k = 0; k < r.n; ++k) {
    const double rho = 1 + c.amplitude * r.waves[k] * r.waves[r.n + k];
    r.t[k] = wallDistance(r.a[k], r.b[k], c.EE, rho * rho);
    r.hitY[k] = c.Y0 + 506 * r.t[k] * r.Dy[k];
    r.hitX[k] = c.X0 + 506 * r.t[k] * r.Dx[k];
    r.shadeRatio[k] = 8 / std::fabs(r.t[k]);
  }
}

// The record of each point that hits the wall.
void findRecords(const TraceCamera& c, ChunkRays& r) {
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

#if TARN_X86_SIMD
TARN_AVX512 __m512d wallDistance8(__m512d a, __m512d b, __m512d EE, __m512d radiusSquared) {
  const __m512d d =
      _mm512_sub_pd(_mm512_mul_pd(b, b), _mm512_mul_pd(a, _mm512_sub_pd(EE, radiusSquared)));
  return _mm512_div_pd(_mm512_sub_pd(_mm512_maskz_sqrt_pd(0xFF, d), b), a);
}

TARN_AVX512 __mmask8 activeLanes(int left) {
  return left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
}

// across row[0] + down row[1] + depth row[2]
TARN_AVX512 __m512d direction(__m512d across, __m512d down, __m512d depth, const __m512d* row) {
  return _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(across, row[0]), _mm512_mul_pd(down, row[1])),
                       _mm512_mul_pd(depth, row[2]));
}

TARN_AVX512 void findFirstWalls512(const TraceCamera& c, ChunkRays& r) {
  __m512d m[9];
  for (int i = 0; i < 9; ++i) m[i] = _mm512_set1_pd(c.m[i]);
  const __m512d depth = _mm512_set1_pd(c.depth);
  const __m512d ex = _mm512_set1_pd(c.ex), ey = _mm512_set1_pd(c.ey), EE = _mm512_set1_pd(c.EE);
  const __m512d X0 = _mm512_set1_pd(c.X0), Y0 = _mm512_set1_pd(c.Y0);
  const __m512d one = _mm512_set1_pd(1), scale = _mm512_set1_pd(506);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    const __m512d across = _mm512_maskz_loadu_pd(on, r.across + k);
    const __m512d down = _mm512_maskz_loadu_pd(on, r.down + k);
    const __m512d Dx = direction(across, down, depth, m),
                  Dy = direction(across, down, depth, m + 3);
    const __m512d Dz = direction(across, down, depth, m + 6);
    const __m512d a = _mm512_add_pd(_mm512_mul_pd(Dx, Dx), _mm512_mul_pd(Dy, Dy));
    const __m512d b = _mm512_add_pd(_mm512_mul_pd(ex, Dx), _mm512_mul_pd(ey, Dy));
    const __m512d t0 = wallDistance8(a, b, EE, one);
    const __m512d reach = _mm512_mul_pd(scale, t0);
    _mm512_mask_storeu_pd(r.Dx + k, on, Dx);
    _mm512_mask_storeu_pd(r.Dy + k, on, Dy);
    _mm512_mask_storeu_pd(r.Dz + k, on, Dz);
    _mm512_mask_storeu_pd(r.a + k, on, a);
    _mm512_mask_storeu_pd(r.b + k, on, b);
    _mm512_mask_storeu_pd(r.t0 + k, on, t0);
    _mm512_mask_storeu_pd(r.hitY + k, on, _mm512_add_pd(Y0, _mm512_mul_pd(reach, Dy)));
    _mm512_mask_storeu_pd(r.hitX + k, on, _mm512_add_pd(X0, _mm512_mul_pd(reach, Dx)));
  }
}

TARN_AVX512 void findBulgedWalls512(const TraceCamera& c, ChunkRays& r) {
  const __m512d EE = _mm512_set1_pd(c.EE), amplitude = _mm512_set1_pd(c.amplitude);
  const __m512d X0 = _mm512_set1_pd(c.X0), Y0 = _mm512_set1_pd(c.Y0);
  const __m512d one = _mm512_set1_pd(1), scale = _mm512_set1_pd(506), eight = _mm512_set1_pd(8);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    const __m512d w0 = _mm512_maskz_loadu_pd(on, r.waves + k);
    const __m512d w1 = _mm512_maskz_loadu_pd(on, r.waves + r.n + k);
    const __m512d rho = _mm512_add_pd(one, _mm512_mul_pd(_mm512_mul_pd(amplitude, w0), w1));
    // Lanes past the end see a = 0 and give NaN; they are never stored.
    const __m512d a = _mm512_maskz_loadu_pd(on, r.a + k);
    const __m512d b = _mm512_maskz_loadu_pd(on, r.b + k);
    const __m512d t = wallDistance8(a, b, EE, _mm512_mul_pd(rho, rho));
    const __m512d reach = _mm512_mul_pd(scale, t);
    const __m512d Dx = _mm512_maskz_loadu_pd(on, r.Dx + k);
    const __m512d Dy = _mm512_maskz_loadu_pd(on, r.Dy + k);
    _mm512_mask_storeu_pd(r.t + k, on, t);
    _mm512_mask_storeu_pd(r.hitY + k, on, _mm512_add_pd(Y0, _mm512_mul_pd(reach, Dy)));
    _mm512_mask_storeu_pd(r.hitX + k, on, _mm512_add_pd(X0, _mm512_mul_pd(reach, Dx)));
    _mm512_mask_storeu_pd(r.shadeRatio + k, on, _mm512_div_pd(eight, _mm512_abs_pd(t)));
  }
}
// truncateToRange(v) in every lane: NaN gives 0, the bounds beyond them.
TARN_AVX512 __m256i truncated8(__m512d v) {
  __m256i i = _mm512_maskz_cvttpd_epi32(0xFF, v);
  i = _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, _mm512_set1_pd(INT32_MAX), _CMP_GE_OQ),
                            _mm256_set1_epi32(INT32_MAX));
  i = _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, _mm512_set1_pd(INT32_MIN), _CMP_LE_OQ),
                            _mm256_set1_epi32(INT32_MIN));
  return _mm256_mask_mov_epi32(i, _mm512_cmp_pd_mask(v, v, _CMP_UNORD_Q), _mm256_setzero_si256());
}

TARN_AVX512 void findRecords512(const TraceCamera& c, ChunkRays& r) {
  const __m512d inf = _mm512_set1_pd(__builtin_inf()), Z0 = _mm512_set1_pd(c.Z0);
  const __m512d alongScale = _mm512_set1_pd(128), uScale = _mm512_set1_pd(1.3);
  const __m512d turnScale = _mm512_set1_pd(TurnScale), brightest = _mm512_set1_pd(127);
  for (int k = 0; k < r.n; k += 8) {
    const __mmask8 on = activeLanes(r.n - k);
    const __m512d t0 = _mm512_maskz_loadu_pd(on, r.t0 + k);
    const __m512d t = _mm512_maskz_loadu_pd(on, r.t + k);
    const __mmask8 hit = _mm512_cmp_pd_mask(_mm512_abs_pd(t0), inf, _CMP_LT_OQ) &
                         _mm512_cmp_pd_mask(_mm512_abs_pd(t), inf, _CMP_LT_OQ);
    _mm_mask_storeu_epi8(r.hit + k, on, _mm_maskz_set1_epi8(hit, 1));
    // Z0 plus an int32 is exact in double, as the 64-bit sum converted is.
    const __m512d Dz = _mm512_maskz_loadu_pd(on, r.Dz + k);
    const __m256i step = truncated8(_mm512_mul_pd(_mm512_mul_pd(alongScale, t), Dz));
    const __m512d along = _mm512_add_pd(Z0, _mm512_maskz_cvtepi32_pd(0xFF, step));
    _mm256_mask_storeu_epi32(r.u + k, on, truncated8(_mm512_mul_pd(uScale, along)));
    const __m256i turn =
        truncated8(_mm512_mul_pd(turnScale, _mm512_maskz_loadu_pd(on, r.angle + k)));
    _mm256_mask_storeu_epi32(r.v + k, on, _mm256_mullo_epi32(turn, _mm256_set1_epi32(3)));
    const __m512d s = _mm512_maskz_loadu_pd(on, r.shadeRatio + k);
    const __mmask8 dim = _mm512_cmp_pd_mask(s, brightest, _CMP_LT_OQ);
    _mm256_mask_storeu_epi32(r.shade + k, on,
                             _mm256_mask_mov_epi32(_mm256_set1_epi32(127), dim, truncated8(s)));
  }
}
#endif
}  // namespace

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
  using Step = void (*)(const TraceCamera&, ChunkRays&);
  Step firstWalls = findFirstWalls, bulgedWalls = findBulgedWalls, records = findRecords;
#if TARN_X86_SIMD
  if (simdLevel() == SimdLevel::Avx512) {
    firstWalls = findFirstWalls512;
    bulgedWalls = findBulgedWalls512;
    records = findRecords512;
  }
#endif

  constexpr int Points = TunnelGridRows * TunnelGridColumns;
  ChunkRays r;
  for (int first = 0; first < Points; first += Chunk) {
    r.n = std::min(Chunk, Points - first);
    for (int k = 0; k < r.n; ++k) {
      r.across[k] = (first + k) % TunnelGridColumns - 19.5;
      r.down[k] = (first + k) / TunnelGridColumns - 12.5;
    }
    firstWalls(c, r);
    portableAtan2Lanes(r.hitY, r.hitX, r.angle, r.n);
    for (int k = 0; k < r.n; ++k) {
      const double z0 = c.Z0 + 128 * r.t0[k] * r.Dz[k];
      r.waves[k] = 5 * r.angle[k];
      r.waves[r.n + k] = BulgeFrequency * z0 + c.phase;
    }
    portableSinLanes(r.waves, r.waves, 2 * r.n);
    bulgedWalls(c, r);
    portableAtan2Lanes(r.hitY, r.hitX, r.angle, r.n);
    records(c, r);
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
