// Where each title pixel samples its previous image: turned about the screen centre by
// an angle that falls with the distance (0.9 rad at the centre, 0 at radius 90,
// towards -0.1 far out) and pushed slightly outwards (x by 64.7/64, y by 64.3/64).
#include <cmath>
#include <cstdint>
#include <vector>

#include "pixel/portable_math_lanes.h"
#include "pixel/real_to_int.h"
#include "scenes/title/title_scene.h"

void buildWarpTable(TitleScene& scene) {
  // The angle depends on x^2 + y^2 alone, which takes only 7,555 distinct values over
  // the screen: each one's cosine and sine are computed once, all together through the
  // vector lanes.
  constexpr int Distances = 160 * 160 + 100 * 100 + 1;
  std::vector<int32_t> slot(Distances, -1);
  std::vector<double> angles;
  for (int row = 0; row < ScreenHeight; ++row) {
    for (int column = 0; column < ScreenWidth; ++column) {
      const int d = (column - 160) * (column - 160) + (row - 100) * (row - 100);
      if (slot[d] >= 0) continue;
      const double x = column - 160;
      const double y = row - 100;
      const double r = std::sqrt(x * x + y * y);
      const float a = static_cast<float>(1 / (0.1 * r + 1) - 0.1);
      slot[d] = static_cast<int32_t>(angles.size());
      angles.push_back(static_cast<double>(a));
    }
  }
  const int count = static_cast<int>(angles.size());
  std::vector<double> cosines(angles.size()), sines(angles.size());
  portableCosLanes(angles.data(), cosines.data(), count);
  portableSinLanes(angles.data(), sines.data(), count);

  for (int row = 0; row < ScreenHeight; ++row) {
    for (int column = 0; column < ScreenWidth; ++column) {
      const double x = column - 160;
      const double y = row - 100;
      const int turn = slot[(column - 160) * (column - 160) + (row - 100) * (row - 100)];
      const double cosA = cosines[turn], sinA = sines[turn];
      // Every offset lies within these bounds anyway; the limits make it certain that
      // the feedback pass never samples outside its field.
      WarpEntry& entry = scene.warp[row * ScreenWidth + column];
      entry.u = static_cast<int16_t>(
          truncateToRange((x * cosA + y * sinA) * 64.7, -WarpLimitU, WarpLimitU));
      entry.v = static_cast<int16_t>(
          truncateToRange((y * cosA - x * sinA) * 64.3, -WarpLimitV, WarpLimitV));
    }
  }
}
