// The tunnel grid tracer: texture coordinates, shade and texture choice per grid point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scenes/tunnel/tunnel_grid.h"

namespace {
constexpr int CentreRow = 12, CentreColumn = 20;

// Right along world x, up along world y, looking along world z.
CameraBasis axisView() {
  CameraBasis view;
  view.m[0] = 1;
  view.m[4] = 1;
  view.m[8] = 1;
  return view;
}

struct TracerTest : ::testing::Test {
  uint8_t first[1] = {}, second[1] = {};
  TunnelTextures textures{first, second};
  std::unique_ptr<TunnelGrid> grid = std::make_unique<TunnelGrid>();

  void trace(float ez, float amplitude = 0, float phase = 0, CameraBasis view = axisView()) {
    const float eye[3] = {0, 0, ez};
    traceTunnelGrid(*grid, textures, eye, view, 15, amplitude, phase);
  }
  const GridPoint& point(int row, int column) const {
    return (*grid)[row * TunnelGridColumns + column];
  }
};

// From the tube's axis the centre point's ray D = (0.5, -0.5, 15) meets the unit tube
// at t = sqrt(2), so trunc(128 t Dz) = 2,715; an eye depth of (n - 2,715) / 128 makes
// the sum inside u's truncation exactly n.
float eyeDepthForSum(int n) { return static_cast<float>((n - 2715) / 128.0); }
}  // namespace

TEST_F(TracerTest, AxisCoordinateAndTextureChoice) {
  struct Case {
    int sum;
    int u;
    bool secondTexture;
  } cases[] = {
      {10, 13, false},    // 1.3 as a float would give 12
      {-10, -13, false},  // truncation toward zero
      {196, 254, false},
      {197, 256, true},
      {590, 767, true},
  };
  for (const Case& c : cases) {
    trace(eyeDepthForSum(c.sum));
    const GridPoint& p = point(CentreRow, CentreColumn);
    EXPECT_EQ(p.u, c.u) << c.sum;
    EXPECT_EQ(p.shade, 5) << c.sum;  // trunc(8 / sqrt(2))
    EXPECT_EQ(p.texture, c.secondTexture ? second : first) << c.sum;
    EXPECT_EQ(p.v, 3 * int(162.9747993850248 * -M_PI / 4)) << c.sum;
  }
}

TEST_F(TracerTest, PastTheTexturesTheWallIsBlackAndKeepsItsTexture) {
  trace(eyeDepthForSum(591));  // never given a texture: the first by default
  EXPECT_EQ(point(CentreRow, CentreColumn).u, 768);
  EXPECT_EQ(point(CentreRow, CentreColumn).shade, 0);
  EXPECT_EQ(point(CentreRow, CentreColumn).texture, first);

  trace(eyeDepthForSum(300));
  ASSERT_EQ(point(CentreRow, CentreColumn).texture, second);
  trace(eyeDepthForSum(591));
  EXPECT_EQ(point(CentreRow, CentreColumn).shade, 0);
  EXPECT_EQ(point(CentreRow, CentreColumn).texture, second);
}

TEST_F(TracerTest, NearHitsHaveFullShade) {
  trace(0);
  // The corner ray (-19.5, -12.5, 15) meets the wall at t = 0.043: 8 / t is 185.
  EXPECT_EQ(point(0, 0).shade, 127);
  EXPECT_EQ(point(25, 40).shade, 127);
  for (const GridPoint& p : *grid) {
    EXPECT_GE(p.shade, 0);
    EXPECT_LE(p.shade, 127);
  }
}

TEST_F(TracerTest, BulgingWallMovesTheHit) {
  // Worked by hand for the centre ray from Z0 = -3,000: the first hit at angle -pi/4
  // and z0 = -3,000 + 1,920 sqrt(2); a phase that puts the axial sine at its peak gives
  // radius 1 + 0.3 sin(-5 pi / 4) = 1.2121, so t = 1.2121 sqrt(2).
  const float ez = -3000 / 128.0f;
  trace(ez, 0);
  EXPECT_EQ(point(CentreRow, CentreColumn).u, -370);  // trunc(1.3 * (-3,000 + 2,715))
  const double z0 = -3000 + 128 * std::sqrt(2.0) * 15;
  trace(ez, 0.3f, static_cast<float>(M_PI / 2 - 0.01227184609375 * z0));
  EXPECT_EQ(point(CentreRow, CentreColumn).u, 378);  // trunc(1.3 * (-3,000 + 3,291))
  EXPECT_EQ(point(CentreRow, CentreColumn).shade, 4);
}

TEST_F(TracerTest, SeamOfTheTube) {
  // Up tilted by a hair: row 12 looks just below the axis plane, row 13 just above;
  // column 0 looks toward negative x, so its rays meet the wall beside angle +-pi.
  CameraBasis view = axisView();
  view.m[4] = 1e-8f;
  trace(0, 0, 0, view);
  EXPECT_EQ(point(12, 0).v, -1536);
  EXPECT_EQ(point(13, 0).v, 1536);
  view.m[4] = 0;  // exactly on the plane: atan2(+0, negative) is pi
  trace(0, 0, 0, view);
  EXPECT_EQ(point(12, 0).v, 1536);
  EXPECT_EQ(point(12, 40).v, 0);
}

TEST_F(TracerTest, RayAlongTheAxisGivesABlackRecord) {
  CameraBasis view;
  view.m[8] = 1;  // no right or up axis: every ray is (0, 0, depth)
  trace(0, 0.3f, 0, view);
  for (const GridPoint& p : *grid) {
    EXPECT_EQ(p.shade, 0);
    EXPECT_EQ(p.u, 0);
    EXPECT_EQ(p.v, 0);
    EXPECT_EQ(p.texture, first);
  }
}
