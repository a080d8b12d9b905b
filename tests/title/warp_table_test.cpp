// The warp table: where each title pixel samples its previous image.
#include <gtest/gtest.h>

#include <algorithm>

#include "title_fixture.h"

TEST(WarpTable, KnownEntries) {
  auto scene = makeTitleScene();
  buildWarpTable(*scene);
  struct Case {
    int column, row;
    int32_t u, v;
  } cases[] = {
      {160, 100, 0, 0},        // centre
      {161, 100, 44, -46},     // x = 1: v = -46.5 truncates toward zero
      {160, 101, 46, 44},      // y = 1
      {159, 100, -44, 46},     // x = -1
      {170, 100, 595, -250},   // x = 10
      {160, 0, 58, -6429},     // y = -100
      {0, 0, -10018, -6932},   // top-left corner
      {319, 199, 9959, 6861},  // bottom-right corner
      {289, 59, 8425, -2376},  // cos and sin taken in float would give u = 8424
  };
  for (const Case& c : cases) {
    const WarpEntry& e = scene->warp[c.row * ScreenWidth + c.column];
    EXPECT_EQ(e.u, c.u) << "column " << c.column << " row " << c.row;
    EXPECT_EQ(e.v, c.v) << "column " << c.column << " row " << c.row;
  }
}

TEST(WarpTable, ExtremesStayWithinTheFeedbackMargins) {
  auto scene = makeTitleScene();
  buildWarpTable(*scene);
  const auto byU = [](const WarpEntry& a, const WarpEntry& b) { return a.u < b.u; };
  const auto byV = [](const WarpEntry& a, const WarpEntry& b) { return a.v < b.v; };
  const auto u = std::minmax_element(scene->warp.begin(), scene->warp.end(), byU);
  const auto v = std::minmax_element(scene->warp.begin(), scene->warp.end(), byV);
  EXPECT_EQ(u.first->u, -10656);
  EXPECT_EQ(u.second->u, 10594);
  EXPECT_EQ(v.first->v, -6932);
  EXPECT_EQ(v.second->v, 6861);
}
