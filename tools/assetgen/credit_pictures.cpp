// The four credit pictures: a role in large chrome letters, the handle of who did it,
// and the crew's name, all as grey levels over black.
#include "distance_field.h"
#include "fixed_math.h"
#include "pictures.h"

namespace assetgen {
namespace {

constexpr double RoleWeight = 0.6;
constexpr double HandleWeight = 0.5;

// Brightness of a stroke layer: flat fill scaled by coverage.
double flatStroke(const DistanceField& field, int x, int y, double radius, double level) {
  return field.coverage(x, y, radius) * level;
}

}  // namespace

IndexedPicture makeCreditPicture(const std::string& role, const std::string& handle) {
  IndexedPicture picture;
  setGreyRamp(picture);

  const double widthUnits = textWidthUnits(role, RoleWeight);
  const double roleScale = widthUnits * 10.0 > 296.0 ? 296.0 / widthUnits : 10.0;
  const double roleRadius = RoleWeight * roleScale;
  const double roleBaseline = 96.0;
  DistanceField roleField(PictureWidth, PictureHeight);
  roleField.add(layoutTextCentred(role, 160, roleBaseline, roleScale, RoleWeight), roleRadius + 24);

  const double handleScale = 4.2;
  const double handleBaseline = 156.0;
  DistanceField handleField(PictureWidth, PictureHeight);
  handleField.add(layoutTextCentred(handle, 160, handleBaseline, handleScale, HandleWeight),
                  HandleWeight * handleScale + 2);

  const double crewScale = 2.2;
  DistanceField crewField(PictureWidth, PictureHeight);
  crewField.add(layoutTextCentred("tarn crew", 160, 192, crewScale, 0.45), 3);

  // A thin rule between the handle and the crew's name, fading out towards both ends.
  const double ruleY = 175.5;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      double level = 0.0;
      const DistanceSample& s = roleField.at(x, y);
      if (s.distance < roleRadius + 0.5) {
        const double lit = 0.3 + 0.7 * clamp01(tubeLighting(s, roleRadius + 0.5) / 1.1);
        level = 255.0 * lit * roleField.coverage(x, y, roleRadius);
      }
      // The halo reaches under the letters' edges, so the rim shades into it without a gap.
      const double outside = s.distance > roleRadius ? s.distance - roleRadius : 0.0;
      const double glow = 70.0 / (1.0 + (outside / 5.0) * (outside / 5.0));
      if (glow > level) level = glow;
      const double ruleDistance = double(y) + 0.5 - ruleY;
      if (ruleDistance > -1.0 && ruleDistance < 1.0) {
        const double along = (double(x) - 160.0) / 130.0;
        const double fade = clamp01(1.0 - along * along);
        const double rule = 110.0 * fade * (1.0 - (ruleDistance < 0 ? -ruleDistance : ruleDistance));
        if (rule > level) level = rule;
      }
      const double handleLevel = flatStroke(handleField, x, y, HandleWeight * handleScale, 235.0);
      if (handleLevel > level) level = handleLevel;
      const double crewLevel = flatStroke(crewField, x, y, 0.45 * crewScale, 150.0);
      if (crewLevel > level) level = crewLevel;
      picture.at(x, y) = uint8_t(roundToLong(level > 255.0 ? 255.0 : level));
    }
  }
  return picture;
}

}  // namespace assetgen
