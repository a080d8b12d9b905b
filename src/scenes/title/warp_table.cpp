// Where each title pixel samples its previous image: turned about the screen centre by
// an angle that falls with the distance (0.9 rad at the centre, 0 at radius 90,
// towards -0.1 far out) and pushed slightly outwards (x by 64.7/64, y by 64.3/64).
#include <cmath>

#include "pixel/portable_math.h"
#include "pixel/real_to_int.h"
#include "scenes/title/title_scene.h"

void buildWarpTable(TitleScene& scene) {
  for (int row = 0; row < TitleHeight; ++row) {
    for (int column = 0; column < TitleWidth; ++column) {
      const double x = column - 160;
      const double y = row - 100;
      const double r = std::sqrt(x * x + y * y);
      const float a = static_cast<float>(1 / (0.1 * r + 1) - 0.1);
      const double cosA = portableCos(static_cast<double>(a));
      const double sinA = portableSin(static_cast<double>(a));
      // Every offset lies within these bounds anyway; the limits make it certain that
      // the feedback pass never samples outside its field.
      WarpEntry& entry = scene.warp[row * TitleWidth + column];
      entry.u = truncateToRange((x * cosA + y * sinA) * 64.7, -WarpLimitU, WarpLimitU);
      entry.v = truncateToRange((y * cosA - x * sinA) * 64.3, -WarpLimitV, WarpLimitV);
    }
  }
}
