#pragma once
// A chunk of the tunnel grid's rays as the tracer's steps (tunnel_steps.h) work on it: the
// trace's constants and, per point, the ray, the walls it meets and its record.
#include <cstdint>

// 512 / 3.14159: a full turn spans 3 x 1,024 units of v, so the texture wraps three
// times around the tube and v = +-1,536 name the same texture row.
constexpr double TurnScale = 162.9747993850248;

// The grid is traced in chunks of points, each step over a whole chunk, so that the sines
// and angles go through vector lanes (and, at the AVX-512 level, the rest of the
// arithmetic too). Every point does the same operations as when traced alone.
constexpr int TraceChunk = 128;

// The trace's constants, in the types its expressions use.
struct TraceCamera {
  double ex, ey, EE, m[9], depth, amplitude, phase;
  int32_t X0, Y0, Z0;
};

struct ChunkRays {
  int n;
  double across[TraceChunk], down[TraceChunk];
  double Dx[TraceChunk], Dy[TraceChunk], Dz[TraceChunk], a[TraceChunk], b[TraceChunk],
      t0[TraceChunk], t[TraceChunk];
  double hitY[TraceChunk], hitX[TraceChunk], angle[TraceChunk], waves[2 * TraceChunk],
      shadeRatio[TraceChunk];
  bool hit[TraceChunk];  // both walls finite; u, v and shade are set only then
  int32_t u[TraceChunk], v[TraceChunk], shade[TraceChunk];
};
