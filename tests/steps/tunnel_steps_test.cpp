// TunnelSteps at every level against the portable entries: the trace's chunk steps on
// rays of every kind (along the axis, outside the tube, exactly on the wall, records at
// the ends of their ranges and the brightness tie at 127), chunks that fill no whole
// vector; the light conversion over cells of every size, with the standard tables and
// others; the blocks with colours using all four bytes, steep and wrapping steps, and
// blocks on both sides of the fast path's exact limit.
#include "scenes/tunnel/tunnel_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/pictures.h"
#include "pixel/light_tables.h"
#include "scenes/tunnel/tunnel_lights.h"
#include "scenes/tunnel/tunnel_renderer.h"
#include "scenes/tunnel/tunnel_scene.h"
#include "step_walk.h"

namespace {
struct Lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * (next() >> 8) * 0x1p-24; }
};

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The camera of an ordinary frame, one outside the tube, and one on its axis.
TraceCamera camera(int kind) {
  TraceCamera c{};
  const double eye[3][2] = {{0.3, -0.1}, {1.5, 0.2}, {0, 0}};
  c.ex = eye[kind][0];
  c.ey = eye[kind][1];
  c.EE = static_cast<float>(c.ex * c.ex + c.ey * c.ey);
  const double m[9] = {0.8, 0.1, 0.2, -0.3, 0.9, 0.1, 0.05, -0.2, 0.95};
  for (int i = 0; i < 9; ++i) c.m[i] = m[i];
  c.depth = 15;
  c.amplitude = 0.3;
  c.phase = 0.5;
  c.X0 = 150, c.Y0 = -50, c.Z0 = -11520;
  return c;
}

// n rays over the grid's directions, some straight along the axis (a = 0) and some with
// the waves at the ends of their range.
std::unique_ptr<ChunkRays> rays(int n, uint32_t seed) {
  auto r = std::make_unique<ChunkRays>();
  std::memset(r.get(), 0, sizeof *r);
  Lcg random{seed};
  r->n = n;
  for (int k = 0; k < n; ++k) {
    r->across[k] = k % 5 == 1 ? 0.0 : random.uniform(-19.5, 19.5);
    r->down[k] = k % 5 == 1 ? 0.0 : random.uniform(-12.5, 12.5);
    r->waves[k] = k % 7 == 0 ? 1.0 : k % 7 == 1 ? -1.0 : random.uniform(-1, 1);
    r->waves[n + k] = random.uniform(-1, 1);
  }
  return r;
}

std::vector<uint8_t> bytesOf(const ChunkRays& r) {
  std::vector<uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  return bytes;
}

// Chunk sizes at the ends of the range and between whole vectors.
constexpr int ChunkSizes[] = {1, 7, 8, 9, 100, TraceChunk};

void firstWalls() {
  for (int kind = 0; kind < 3; ++kind)
    for (int n : ChunkSizes) {
      SCOPED_TRACE(testing::Message() << "camera " << kind << ", " << n << " rays");
      expectSameAtEveryLevel([&] {
        auto r = rays(n, 5u + n);
        tunnelSteps().firstWalls(camera(kind), *r);
        return bytesOf(*r);
      });
    }
}

// After the first walls at the portable level; the waves as given.
std::unique_ptr<ChunkRays> firstHits(const TraceCamera& c, int n) {
  AtLevel portable(SimdLevel::Portable);
  auto r = rays(n, 77u + n);
  tunnelSteps().firstWalls(c, *r);
  return r;
}

void bulgedWalls() {
  for (int kind = 0; kind < 3; ++kind)
    for (int n : ChunkSizes) {
      SCOPED_TRACE(testing::Message() << "camera " << kind << ", " << n << " rays");
      const TraceCamera c = camera(kind);
      const std::unique_ptr<ChunkRays> start = firstHits(c, n);
      expectSameAtEveryLevel([&] {
        auto r = std::make_unique<ChunkRays>(*start);
        tunnelSteps().bulgedWalls(c, *r);
        return bytesOf(*r);
      });
    }
}

// Walls at every kind of distance: the brightness ratio exactly at its limit of 127 and a
// step either side, zero and negative distances, walls beyond every integer range (the
// records' truncation to its limits), NaN and infinite walls; angles at the ends of
// atan2's range and NaN.
void records() {
  const double distances[] = {8.0 / 127,
                              std::nextafter(8.0 / 127, 0.0),
                              std::nextafter(8.0 / 127, 1.0),
                              0.0,
                              -0.0,
                              -1.5,
                              1e-300,
                              1e12,
                              -1e12,
                              3e9,
                              Inf,
                              -Inf,
                              NaN,
                              0.5};
  // Angles as atan2 gives them (within -pi..pi, or NaN), the ends of that range included.
  const double angles[] = {0.0,    -0.0,    3.141592653589793, -3.141592653589793, NaN,
                           1e-300, 3.14159, -3.14159,          1.0 / TurnScale,    0.25};
  for (int n : ChunkSizes) {
    SCOPED_TRACE(testing::Message() << n << " rays");
    const TraceCamera c = camera(0);
    const std::unique_ptr<ChunkRays> start = firstHits(c, n);
    expectSameAtEveryLevel([&] {
      auto r = std::make_unique<ChunkRays>(*start);
      for (int k = 0; k < n; ++k) {
        r->t[k] = distances[k % 14];
        r->t0[k] = k % 11 == 3 ? NaN : r->t0[k];
        r->angle[k] = angles[k % 10];
        r->Dz[k] = k % 3 == 0 ? 1e9 : r->Dz[k];
        r->shadeRatio[k] = 8 / std::fabs(r->t[k]);
      }
      tunnelSteps().records(c, *r);
      // Only the records of hits are written.
      std::vector<int32_t> out;
      for (int k = 0; k < n; ++k) {
        out.push_back(r->hit[k]);
        if (r->hit[k]) out.insert(out.end(), {r->u[k], r->v[k], r->shade[k]});
      }
      return out;
    });
  }
}

// Cells of every size, some blocks dark, with the standard tables and with others (which
// the vector entries work out instead of reading, so they must hand them on).
void convertLight() {
  auto lighting = std::make_unique<Lighting>();
  Lcg random{12345};
  LightBuffer original;
  for (int r = 0; r < LightBuffer::UsedRows; ++r)
    for (int c = 0; c < LightBuffer::UsedColumns; ++c)
      original.at(r, c) = (r / 4 + c / 4) % 3 == 0 ? 0 : random.next();
  // The ends of every channel's field, where the tables' levels begin and end.
  const LightCell edges[] = {0,
                             3 << 21 | 3 << 10 | 3,
                             4 << 21 | 4 << 10 | 4,
                             5 << 21 | 5 << 10 | 5,
                             131u << 21 | 131 << 10 | 131,
                             132u << 21 | 132 << 10 | 132,
                             0xFFFFFFFFu,
                             0x7FFFFFFFu,
                             1023,
                             2047 << 10,
                             2047u << 21};
  for (int i = 0; i < 11; ++i) original.at(99, 4 + i) = edges[i];
  for (bool standard : {true, false}) {
    SCOPED_TRACE(standard ? "standard tables" : "other tables");
    fillLightTables(lighting->tables);
    if (!standard) lighting->tables.green[1000] += 3;
    expectSameAtEveryLevel([&] {
      auto scene = std::make_unique<TunnelScene>();
      lighting->buffer = original;
      convertTunnelLight(*lighting, scene->blockLightMask);
      for (int r = 0; r < LightBuffer::UsedRows; ++r)
        for (int c = 0; c < LightBuffer::UsedColumns; ++c)
          EXPECT_EQ(lighting->buffer.at(r, c),
                    convertLightCell(lighting->tables, original.at(r, c)))
              << r << " " << c;
      return std::make_pair(lighting->buffer.cells, scene->blockLightMask);
    });
  }
}

// Colours using all four bytes, texels of both halves, blocks spanning many shade levels
// (some of one colour each, as black is), steep and wrapping steps, blocks on both paths
// and at the fast path's exact limit (2 M + the top-left shade at 255, 256 and 257); the
// light is consumed at every level.
void renderBlocks() {
  auto texture = std::make_unique<TextureBlock>();
  auto shades = std::make_unique<ShadeTable>();
  auto grid = std::make_unique<TunnelGrid>();
  BlockLightMask mask{};
  Lcg random{777};
  for (uint8_t& t : *texture) t = uint8_t(random.next() >> 24);
  for (uint32_t& colour : *shades) colour = random.next();
  for (int level : {0, 1, 7})
    for (int p = 0; p < 256; ++p) (*shades)[level * 256 + p] = 0x01020304u * uint32_t(level);
  for (GridPoint& p : *grid) {
    p.u = int32_t(random.next() % 4096);
    p.v = int32_t(random.next() % 8192) - 4096;
    const int32_t shade = int32_t(random.next() % 128);
    p.shade = &p - grid->data() < 12 * TunnelGridColumns ? shade % 8 : shade;  // levels 0, 1 above
    p.texture = texture->data();
  }
  for (uint32_t& m : mask) m = random.next() % 128;
  for (int b = 0; b < 60; ++b) {  // the limit's tie and its neighbours
    const int shade = 2 * (b % 20) + (b / 20 == 1);
    GridPoint& corner =
        (*grid)[(b / TunnelBlockColumns) * TunnelGridColumns + b % TunnelBlockColumns];
    corner.shade = shade;
    mask[b] = uint32_t((256 - shade) / 2 + (b / 20 == 2));
  }
  LightBuffer original;
  for (int r = 0; r < LightBuffer::UsedRows; ++r)
    for (int c = 0; c < LightBuffer::UsedColumns; ++c) original.at(r, c) = random.next() & 0x7F7F7F;
  // Block b's light at its mask (the renderers' precondition), all channels.
  for (int b = 0; b < 60; ++b)
    original.at(4 * (b / TunnelBlockColumns), 4 * (b % TunnelBlockColumns)) = mask[b] * 0x010101u;
  auto light = std::make_unique<LightBuffer>();
  expectSameAtEveryLevel([&] {
    std::vector<uint32_t> screen(320 * 200, 0xDEADBEEF);
    *light = original;
    renderTunnelBlocks(screen.data(), *light, *shades, *grid, mask);
    for (int r = 0; r < LightBuffer::UsedRows; ++r)
      for (int c = 0; c < LightBuffer::UsedColumns; ++c) EXPECT_EQ(light->at(r, c), 0u);
    return screen;
  });
}

const EntryCheck TunnelChecks[] = {
    {"firstWalls", firstWalls},     {"bulgedWalls", bulgedWalls},   {"records", records},
    {"convertLight", convertLight}, {"renderBlocks", renderBlocks},
};

TEST(TunnelSteps, EveryEntryGivesThePortableResultsAtEveryLevel) {
  walkEveryEntry<TunnelSteps>(TunnelChecks);
}
}  // namespace
